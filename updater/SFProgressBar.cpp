#include "updater/SFProgressBar.h"

#include <utility>
#include <vector>

#include "platform/pictures/pictures.h"
#include "updater/bar_layout.h"

namespace Update {
namespace {

constexpr int kResParts = 101;
constexpr int kPartsHeight = 10;

}  // namespace

SFProgressBar::SFProgressBar() : parts_(platform::LoadResPicture(kResParts, vbResBitmap)) {
  ScaleMode(forms::vbPixels);
}

void SFProgressBar::Min(std::int32_t New_Min) {
  if (New_Min >= 0 && New_Min < max_) {
    min_ = New_Min;
    if (value_ < New_Min) value_ = New_Min;
    DrawBar();
  }
  PropertyChanged("Min");
}

void SFProgressBar::Max(std::int32_t New_Max) {
  if (New_Max > min_) {
    max_ = New_Max;
    if (value_ > New_Max) value_ = New_Max;
    DrawBar();
  }
  PropertyChanged("Max");
}

void SFProgressBar::Value(std::int32_t New_Value) {
  if (New_Value >= min_ && New_Value <= max_) {
    value_ = New_Value;
    DrawBar();
  }
  PropertyChanged("Value");
}

void SFProgressBar::UserControl_InitProperties() {
  min_ = kDefMin;
  max_ = kDefMax;
  value_ = kDefValue;
  DrawBar(true);
}

void SFProgressBar::UserControl_ReadProperties(forms::PropertyBag& PropBag) {
  // A bag is outside data: what it holds is made drawable before use.
  const BarRange r = NormaliseBarRange(PropBag.ReadProperty<std::int32_t>("Min", kDefMin),
                                       PropBag.ReadProperty<std::int32_t>("Max", kDefMax),
                                       PropBag.ReadProperty<std::int32_t>("Value", kDefValue));
  min_ = r.min;
  max_ = r.max;
  value_ = r.value;
  DrawBar(true);
}

void SFProgressBar::UserControl_WriteProperties(forms::PropertyBag& PropBag) {
  PropBag.WriteProperty<std::int32_t>("Min", min_, kDefMin);
  PropBag.WriteProperty<std::int32_t>("Max", max_, kDefMax);
  PropBag.WriteProperty<std::int32_t>("Value", value_, kDefValue);
}

void SFProgressBar::UserControl_Resize() {
  // The container's own record of the height counts too: a height it holds that rounds
  // to the right number of pixels would otherwise stay as it was set.
  const bool containerOff =
      Sited() && Extender().Parent().ScaleToPixels(Extender().Height()) != kHeightTwips / 15.0;
  if (Height() != kHeightTwips || containerOff) Height(kHeightTwips);
  if (max_ != 0) DrawBar(true);
}

void SFProgressBar::UserControl_Paint() {
  if (max_ != 0) DrawBar(true);
}

void SFProgressBar::DrawBar(bool always) {
  if (!hWnd() || !parts_) return;
  const int width = static_cast<int>(ScaleWidth());
  std::vector<BarCopy> layout = LayoutBar(width, min_, max_, value_);
  // A download sets the value after every block, while the picture changes only when the
  // boundary moves by a pixel: the same layout over the same pixels is left as it is.
  if (!always && layout == drawn_) return;
  for (const BarCopy& c : layout) {
    PaintPicture(parts_, c.dstX, 0, c.dstWidth, kPartsHeight, c.srcX, 0, c.srcWidth, kPartsHeight);
  }
  drawn_ = std::move(layout);
}

}  // namespace Update
