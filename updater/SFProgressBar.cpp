#include "updater/SFProgressBar.h"

#include "platform/pictures/pictures.h"
#include "updater/bar_layout.h"

namespace Update {
namespace {

constexpr int kResParts = 101;
constexpr int kPartsHeight = 10;

}  // namespace

SFProgressBar::SFProgressBar() : m_Parts(platform::LoadResPicture(kResParts, vbResBitmap)) {
  ScaleMode(forms::vbPixels);
}

void SFProgressBar::Min(std::int32_t New_Min) {
  if (New_Min >= 0 && New_Min < m_Max) {
    m_Min = New_Min;
    if (m_Value < New_Min) m_Value = New_Min;
    DrawBar();
  }
  PropertyChanged("Min");
}

void SFProgressBar::Max(std::int32_t New_Max) {
  if (New_Max > m_Min) {
    m_Max = New_Max;
    if (m_Value > New_Max) m_Value = New_Max;
    DrawBar();
  }
  PropertyChanged("Max");
}

void SFProgressBar::Value(std::int32_t New_Value) {
  if (New_Value >= m_Min && New_Value <= m_Max) {
    m_Value = New_Value;
    DrawBar();
  }
  PropertyChanged("Value");
}

void SFProgressBar::UserControl_InitProperties() {
  m_Min = kDefMin;
  m_Max = kDefMax;
  m_Value = kDefValue;
  DrawBar();
}

void SFProgressBar::UserControl_ReadProperties(forms::PropertyBag& PropBag) {
  // A bag is outside data: what it holds is made drawable before use.
  const BarRange r = NormaliseBarRange(PropBag.ReadProperty<std::int32_t>("Min", kDefMin),
                                       PropBag.ReadProperty<std::int32_t>("Max", kDefMax),
                                       PropBag.ReadProperty<std::int32_t>("Value", kDefValue));
  m_Min = r.min;
  m_Max = r.max;
  m_Value = r.value;
  DrawBar();
}

void SFProgressBar::UserControl_WriteProperties(forms::PropertyBag& PropBag) {
  PropBag.WriteProperty<std::int32_t>("Min", m_Min, kDefMin);
  PropBag.WriteProperty<std::int32_t>("Max", m_Max, kDefMax);
  PropBag.WriteProperty<std::int32_t>("Value", m_Value, kDefValue);
}

void SFProgressBar::UserControl_Resize() {
  // The container's own record of the height counts too: a height it holds that rounds
  // to the right number of pixels would otherwise stay as it was set.
  const bool containerOff =
      Sited() && Extender().Parent().ScaleToPixels(Extender().Height()) != kHeightTwips / 15.0;
  if (Height() != kHeightTwips || containerOff) Height(kHeightTwips);
  if (m_Max != 0) DrawBar();
}

void SFProgressBar::UserControl_Paint() {
  if (m_Max != 0) DrawBar();
}

void SFProgressBar::DrawBar() {
  if (!hWnd() || !m_Parts) return;
  const int width = static_cast<int>(ScaleWidth());
  for (const BarCopy& c : LayoutBar(width, m_Min, m_Max, m_Value)) {
    PaintPicture(m_Parts, c.dstX, 0, c.dstWidth, kPartsHeight, c.srcX, 0, c.srcWidth, kPartsHeight);
  }
}

}  // namespace Update
