#include "controls/SFPlayList.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/base/arith.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"

namespace {

constexpr int kRow = kPlayListRowHeight;
constexpr UINT kMagenta = RGB(255, 0, 255);
// Captions are shown as stored: an ampersand is a character, not a mnemonic marker.
constexpr UINT kGroupText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kItemText = DT_SINGLELINE | DT_NOPREFIX;

// Bitmap 101: glyphs, marker and cross.
constexpr int kGlyphSize = 12;
constexpr int kCollapsedX = 0, kExpandedX = 12;
constexpr int kMarkerX = 24, kMarkerY = 5, kMarkerW = 4, kMarkerH = 7;
constexpr int kCrossX = 30, kCrossY = 5, kCrossW = 8, kCrossH = 7;
// Bitmap 102: the hover band and the selected band.
constexpr int kHoverBand = 0, kSelectedBand = 28;

}  // namespace

namespace PublicData {

LRESULT PlayListWndProc(SFPlayList* instance, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return CallInstanceWindowProc(instance, hWnd, uMsg, wParam, lParam);
}

}  // namespace PublicData

SFPlayList::SFPlayList() {
  SFVScrollBar1->Change = [this] { Refresh(); };
  SFVScrollBar1->Scroll = [this] { Refresh(); };
}

SFPlayList::~SFPlayList() = default;

// ---- groups and items ----

void SFPlayList::AddNode(std::string_view strText, int dwNodeIndex) {
  if (!model_.AddNode(strText, dwNodeIndex)) return;
  UpdateScrollRange();
  Repaint();
}

void SFPlayList::RemoveNode(int dwNodeIndex) {
  if (!model_.RemoveNode(dwNodeIndex)) return;
  UpdateScrollRange();
  Repaint();
}

bool SFPlayList::IsNodeExist(const std::string& strText) const { return model_.IsNodeExist(strText); }

void SFPlayList::ClearNodes() {
  if (!model_.ClearNodes()) return;
  UpdateScrollRange();
  Repaint();
}

void SFPlayList::AddItem(int dwNodeIndex, std::string_view strText, std::string_view strURL, int dwIndex) {
  const PlayListChange change = model_.AddItem(dwNodeIndex, strText, strURL, dwIndex);
  if (change == PlayListChange::None) return;
  if (change == PlayListChange::Shown) UpdateScrollRange();
  Repaint();
}

void SFPlayList::RemoveItem(int dwNodeIndex, int dwIndex) {
  const PlayListChange change = model_.RemoveItem(dwNodeIndex, dwIndex);
  if (change == PlayListChange::None) return;
  if (change == PlayListChange::Shown) UpdateScrollRange();
  Repaint();
}

void SFPlayList::ClearItems(int dwNodeIndex) {
  if (!model_.ClearItems(dwNodeIndex)) return;
  UpdateScrollRange();
  Repaint();
}

std::string SFPlayList::NodeText(int dwNodeIndex) const { return model_.NodeText(dwNodeIndex); }

void SFPlayList::NodeText(int dwNodeIndex, const std::string& strText) {
  model_.SetNodeText(dwNodeIndex, strText);
  Repaint();
}

std::string SFPlayList::ItemURL(int dwNodeIndex, int dwItemIndex) const {
  return model_.ItemURL(dwNodeIndex, dwItemIndex);
}

void SFPlayList::ItemURL(int dwNodeIndex, int dwItemIndex, const std::string& strURL) {
  model_.SetItemURL(dwNodeIndex, dwItemIndex, strURL);
}

std::string SFPlayList::ItemName(int dwNodeIndex, int dwItemIndex) const {
  return model_.ItemName(dwNodeIndex, dwItemIndex);
}

void SFPlayList::ItemName(int dwNodeIndex, int dwItemIndex, const std::string& StrName) {
  model_.SetItemName(dwNodeIndex, dwItemIndex, StrName);
  Repaint();
}

int SFPlayList::NodesCount() const { return model_.NodesCount(); }
int SFPlayList::ItemsCount(int dwNodeIndex) const { return model_.ItemsCount(dwNodeIndex); }
int SFPlayList::SelNodeIndex() const { return model_.SelNode(); }
int SFPlayList::SelItemIndex() const { return model_.SelItem(); }

void SFPlayList::ToggleNode(int index) {
  if (!model_.ToggleNode(index)) return;
  UpdateScrollRange();
  Repaint();
}

void SFPlayList::UpdateScrollRange() {
  if (!hWnd_) return;
  if (batchDepth_ > 0) {
    if (!batchClientHeight_) {
      RECT client{};
      GetClientRect(hWnd_, &client);
      batchClientHeight_ = client.bottom - client.top;
    }
    const PlayListScrollRange range = ComputeScrollRange(model_.TotalHeight(), *batchClientHeight_);
    pendingRange_ = true;
    if (!range.visible) {
      pendingZero_ = true;
    } else {
      const LONG max = static_cast<LONG>(std::min<std::int64_t>(range.max, std::numeric_limits<LONG>::max()));
      pendingLowestMax_ = std::min(pendingLowestMax_.value_or(max), max);
    }
    return;
  }
  GetClientRect(hWnd_, &m_ListRect);
  const PlayListScrollRange range = ComputeScrollRange(model_.TotalHeight(), m_ListRect.bottom - m_ListRect.top);
  if (!range.visible) {
    SFVScrollBar1->ValueLong(0);
    SFVScrollBar1.Visible(false);
    return;
  }
  m_ListRect.right -= kBarWidth;
  SFVScrollBar1.Visible(true);
  // The bar's range is 32-bit, so any list that fits in memory scrolls to its last row.
  SFVScrollBar1->MaxLong(static_cast<LONG>(std::min<std::int64_t>(range.max, std::numeric_limits<LONG>::max())));
}

void SFPlayList::Repaint() {
  if (batchDepth_ > 0) {
    pendingRepaint_ = true;
    return;
  }
  Refresh();
}

void SFPlayList::FlushBatch() {
  const bool range = std::exchange(pendingRange_, false);
  const bool zero = std::exchange(pendingZero_, false);
  const std::optional<LONG> lowestMax = std::exchange(pendingLowestMax_, std::nullopt);
  const bool repaint = std::exchange(pendingRepaint_, false);
  batchClientHeight_.reset();
  if (range) {
    // The position the one-by-one updates would have left: 0 once the content fitted,
    // else no more than the smallest range it had.
    if (zero) {
      SFVScrollBar1->ValueLong(0);
    } else if (lowestMax && SFVScrollBar1->ValueLong() > *lowestMax) {
      SFVScrollBar1->ValueLong(*lowestMax);
    }
    UpdateScrollRange();
  }
  if (repaint) Refresh();
}

std::int64_t SFPlayList::ScrollTop() const { return SFVScrollBar1->ValueLong(); }

// ---- appearance ----

COLORREF SFPlayList::TranslateColor(forms::OLE_COLOR color) { return ::TranslateColor(color); }

void SFPlayList::MakeBackBrush() {
  if (m_BackBrush) DeleteObject(m_BackBrush);
  m_BackBrush = CreateSolidBrush(TranslateColor(backColor_));
}

void SFPlayList::BackColor(forms::OLE_COLOR New_BackColor) {
  backColor_ = New_BackColor;
  MakeBackBrush();
  Refresh();
  PropertyChanged("BackColor");
}

void SFPlayList::ForeColor(forms::OLE_COLOR New_ForeColor) {
  foreColor_ = New_ForeColor;
  Refresh();
  PropertyChanged("ForeColor");
}

void SFPlayList::SelColor(forms::OLE_COLOR New_SelColor) {
  selColor_ = New_SelColor;
  Refresh();
  PropertyChanged("SelColor");
}

void SFPlayList::Font(const std::optional<forms::StdFont>& New_Font) {
  // The list draws with its font at every paint; without one it could draw nothing.
  if (!New_Font) return;
  m_StdFont = *New_Font;
  CreateListFont();
  Refresh();
  PropertyChanged("Font");
}

void SFPlayList::FontName(const std::string& New_FontName) {
  m_StdFont.Name = New_FontName;
  m_StdFont_FontChanged("Name");
  PropertyChanged("FontName");
}

int SFPlayList::FontSize() const { return platform::CLng(m_StdFont.Size); }

void SFPlayList::FontSize(int New_FontSize) {
  m_StdFont.Size = New_FontSize;
  m_StdFont_FontChanged("Size");
  PropertyChanged("FontSize");
}

void SFPlayList::FontBold(bool New_FontBold) {
  m_StdFont.SetBold(New_FontBold);
  m_StdFont_FontChanged("Bold");
  PropertyChanged("FontBold");
}

void SFPlayList::FontItalic(bool New_FontItalic) {
  m_StdFont.Italic = New_FontItalic;
  m_StdFont_FontChanged("Italic");
  PropertyChanged("FontItalic");
}

void SFPlayList::FontUnderline(bool New_FontUnderline) {
  m_StdFont.Underline = New_FontUnderline;
  m_StdFont_FontChanged("Underline");
  PropertyChanged("FontUnderline");
}

void SFPlayList::FontStrikethru(bool New_FontStrikethru) {
  m_StdFont.Strikethrough = New_FontStrikethru;
  m_StdFont_FontChanged("Strikethrough");
  PropertyChanged("FontStrikethru");
}

void SFPlayList::m_StdFont_FontChanged(const std::string& PropertyName) {
  (void)PropertyName;
  CreateListFont();
  Refresh();
}

void SFPlayList::CreateListFont() {
  if (!m_BackDC) return;
  const int height = ListFontHeight(m_StdFont.Size, GetDeviceCaps(m_WindowDC, LOGPIXELSY));
  HFONT font = CreateFontA(height, 0, 0, 0, m_StdFont.Weight, m_StdFont.Italic, m_StdFont.Underline,
                           m_StdFont.Strikethrough, static_cast<DWORD>(m_StdFont.Charset), 0, 0, 0, 0,
                           m_StdFont.Name.c_str());
  m_BackDC.SelectFont(font);
  if (m_Font) DeleteObject(m_Font);
  m_Font = font;
  ++fontBuilds_;
}

// ---- lifecycle ----

void SFPlayList::UserControl_Initialize() {
  hWnd_ = hWnd();
  PublicData::SubclassWindow(subclass_, hWnd_, this, &PublicData::PlayListWndProc);
  m_WindowDC = GetDC(hWnd_);
  m_BackDC = platform::BackBuffer(m_WindowDC);
  SetBkMode(m_BackDC.Dc(), TRANSPARENT);
  m_SkinDC = CreateCompatibleDC(m_WindowDC);
  m_Glyphs = platform::LoadResPicture(101);
  m_RowSkins = platform::LoadResPicture(102);
  SFVScrollBar1->SmallChange(kRow);
  SFVScrollBar1->LargeChange(kRow);
  m_Track.cbSize = sizeof(TRACKMOUSEEVENT);
  m_Track.dwFlags = TME_LEAVE;
  m_Track.hwndTrack = hWnd_;
  m_Track.dwHoverTime = 0;
}

void SFPlayList::UserControl_InitProperties() {
  backColor_ = kDefBackColor;
  MakeBackBrush();
  foreColor_ = kDefForeColor;
  selColor_ = kDefSelColor;
  m_StdFont = Ambient().Font;
  CreateListFont();
}

void SFPlayList::UserControl_ReadProperties(forms::PropertyBag& PropBag) {
  backColor_ = PropBag.ReadProperty<forms::OLE_COLOR>("BackColor", kDefBackColor);
  foreColor_ = PropBag.ReadProperty<forms::OLE_COLOR>("ForeColor", kDefForeColor);
  selColor_ = PropBag.ReadProperty<forms::OLE_COLOR>("SelColor", kDefSelColor);
  m_StdFont = PropBag.ReadProperty<forms::StdFont>("Font", Ambient().Font);
  MakeBackBrush();
  CreateListFont();
}

void SFPlayList::UserControl_WriteProperties(forms::PropertyBag& PropBag) {
  PropBag.WriteProperty<forms::OLE_COLOR>("BackColor", backColor_, kDefBackColor);
  PropBag.WriteProperty<forms::OLE_COLOR>("ForeColor", foreColor_, kDefForeColor);
  PropBag.WriteProperty<forms::OLE_COLOR>("SelColor", selColor_, kDefSelColor);
  PropBag.WriteProperty<forms::StdFont>("Font", m_StdFont, Ambient().Font);
}

void SFPlayList::UserControl_Terminate() {
  if (m_SkinDC) {
    SelectObject(m_SkinDC, skinInitialBitmap_);
    skinSelected_ = nullptr;
    DeleteDC(m_SkinDC);
    m_SkinDC = nullptr;
  }
  m_Glyphs.reset();
  m_RowSkins.reset();
  m_BackDC.Release();
  if (m_Font) DeleteObject(m_Font);
  if (m_BackBrush) DeleteObject(m_BackBrush);
  m_Font = nullptr;
  m_BackBrush = nullptr;
  if (m_WindowDC) ReleaseDC(hWnd_, m_WindowDC);
  m_WindowDC = nullptr;
  PublicData::UnsubclassWindow(subclass_, hWnd_);
}

void SFPlayList::UserControl_Resize() {
  SFVScrollBar1.Move(ScaleWidth() - kBarWidth, 0, kBarWidth, ScaleHeight());
  // A list that shrank would otherwise keep a range that hides its last rows.
  UpdateScrollRange();
  Refresh();
}

void SFPlayList::UserControl_Click() { forms::Raise(Click); }
void SFPlayList::UserControl_DblClick() { forms::Raise(DblClick); }
void SFPlayList::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
  forms::Raise(MouseMove, Button, Shift, X, Y);
}

// ---- window procedure ----

LRESULT SFPlayList::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (uMsg) {
    case WM_SIZE:
      OnSize();
      break;
    case WM_PAINT: {
      OnPaint();
      // The runtime's paint cycle fills the window with its background, so the finished
      // list is copied after it, in one piece.
      const LRESULT result = CallWindowProcA(subclass_.OldWndProc, hWnd, uMsg, wParam, lParam);
      if (m_BackDC.Bitmap()) BitBlt(m_WindowDC, 0, 0, m_ListRect.right, m_ListRect.bottom, m_BackDC.Dc(), 0, 0, SRCCOPY);
      return result;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(pt);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(pt);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(pt);
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    default:
      break;
  }
  return CallWindowProcA(subclass_.OldWndProc, hWnd, uMsg, wParam, lParam);
}

void SFPlayList::OnSize() {
  batchClientHeight_.reset();
  GetClientRect(hWnd_, &m_ListRect);
  const int w = m_ListRect.right - m_ListRect.left, h = m_ListRect.bottom - m_ListRect.top;
  m_BackDC.Resize(m_WindowDC, w, h);
}

bool SFPlayList::HitRow(int y, PlayListRow* row) const {
  return model_.RowAt(RowIndexAtY(ScrollTop(), y), row);
}

void SFPlayList::OnMouseMove(POINT pt) {
  PlayListRow row;
  const bool over = HitRow(pt.y, &row);
  if (model_.SetHoverRow(over ? &row : nullptr)) TrackMouseEvent(&m_Track);
  Refresh();
}

void SFPlayList::OnLButtonDown(POINT pt) {
  PlayListRow row;
  if (HitRow(pt.y, &row)) {
    if (row.Item < 0) {
      if (PressTogglesNode(pt.x, ListRight())) {
        model_.ClearSelectionIndexes();
        ToggleNode(row.Node);
      }
    } else {
      model_.SelectItem(row.Node, row.Item);
      // The handler may change the list; nothing below reads the row again.
      forms::Raise(MouseDown, forms::vbLeftButton);
    }
  }
  Refresh();
}

void SFPlayList::OnLButtonUp(POINT pt) {
  PlayListRow row;
  if (!HitRow(pt.y, &row)) return;
  if (row.Item < 0) {
    if (ReleaseRemovesNode(pt.x, ListRight())) RemoveNode(row.Node);
  } else {
    forms::Raise(MouseUp, forms::vbLeftButton);
  }
}

void SFPlayList::OnMouseWheel(WPARAM wParam) {
  if (!SFVScrollBar1.Visible()) return;
  const std::int64_t top = ScrollTop();
  const std::int64_t next = static_cast<std::int32_t>(wParam) > 0 ? top - kRow : top + kRow;
  const std::int64_t clamped = std::clamp<std::int64_t>(next, std::numeric_limits<LONG>::min(),
                                                        std::numeric_limits<LONG>::max());
  SFVScrollBar1->ValueLong(static_cast<LONG>(clamped));
  Refresh();
}

void SFPlayList::OnMouseLeave() {
  model_.ClearHover();
  Refresh();
}

// ---- painting ----

void SFPlayList::UseSkin(const forms::Picture& picture) {
  HBITMAP bitmap = forms::PictureHandle(picture);
  if (bitmap == skinSelected_) return;
  HBITMAP previous = SelectObject(m_SkinDC, bitmap);
  if (!skinInitialBitmap_) skinInitialBitmap_ = previous;
  skinSelected_ = bitmap;
}

void SFPlayList::PaintBand(int y, int bandTop) {
  UseSkin(m_RowSkins);
  PlayListSlice slices[3];
  BandSlices(ListRight(), y, bandTop, slices);
  BitBlt(m_BackDC.Dc(), slices[0].dstX, slices[0].dstY, slices[0].dstW, slices[0].dstH, m_SkinDC, slices[0].srcX,
         slices[0].srcY, SRCCOPY);
  StretchBlt(m_BackDC.Dc(), slices[1].dstX, slices[1].dstY, slices[1].dstW, slices[1].dstH, m_SkinDC, slices[1].srcX,
             slices[1].srcY, slices[1].srcW, slices[1].srcH, SRCCOPY);
  BitBlt(m_BackDC.Dc(), slices[2].dstX, slices[2].dstY, slices[2].dstW, slices[2].dstH, m_SkinDC, slices[2].srcX,
         slices[2].srcY, SRCCOPY);
}

void SFPlayList::PaintGroupRow(int index, int y) {
  const PlayListNode& node = model_.Node(index);
  if (node.Hover) {
    PaintBand(y, kHoverBand);
    UseSkin(m_Glyphs);
    TransparentBlt(m_BackDC.Dc(), ListRight() - 20, y + 8, kCrossW, kCrossH, m_SkinDC, kCrossX, kCrossY, kCrossW, kCrossH,
                   kMagenta);
  }
  UseSkin(m_Glyphs);
  const int glyphX = model_.Expanded(index) ? kExpandedX : kCollapsedX;
  TransparentBlt(m_BackDC.Dc(), 15, y + 8, kGlyphSize, kGlyphSize, m_SkinDC, glyphX, 0, kGlyphSize, kGlyphSize, kMagenta);
  SetTextColor(m_BackDC.Dc(), TranslateColor(foreColor_));
  RECT caption{32, y, ListRight(), y + kRow};
  DrawTextA(m_BackDC.Dc(), node.Text.empty() ? "" : node.Text.data(), -1, &caption, kGroupText);
}

void SFPlayList::PaintItemRow(const PlayListItem& item, int y) {
  if (item.Selected) {
    PaintBand(y, kSelectedBand);
    UseSkin(m_Glyphs);
    TransparentBlt(m_BackDC.Dc(), 15, y + 10, kMarkerW, kMarkerH, m_SkinDC, kMarkerX, kMarkerY, kMarkerW, kMarkerH,
                   kMagenta);
  } else if (item.Hover) {
    PaintBand(y, kHoverBand);
  }
  SetTextColor(m_BackDC.Dc(), TranslateColor(item.Selected ? selColor_ : foreColor_));
  RECT caption{40, y + 8, ListRight(), y + kRow};
  DrawTextA(m_BackDC.Dc(), item.Name.empty() ? "" : item.Name.data(), -1, &caption, kItemText);
}

void SFPlayList::OnPaint() {
  if (!m_BackDC.Bitmap() || !m_BackBrush) return;
  FillRect(m_BackDC.Dc(), &m_ListRect, m_BackBrush);
  const std::int64_t top = ScrollTop();
  const int height = m_ListRect.bottom;
  // Only rows that reach into the view are drawn, however long the list: from the first
  // row whose top is at -28 or below it.
  for (std::int64_t r = std::max<std::int64_t>(0, (top - 1) / kRow);; ++r) {
    const std::int64_t y = r * kRow - top;
    if (y >= height) break;
    PlayListRow row;
    if (!model_.RowAt(r, &row)) break;
    if (row.Item < 0) {
      PaintGroupRow(row.Node, static_cast<int>(y));
    } else {
      PaintItemRow(model_.Node(row.Node).Items[static_cast<std::size_t>(row.Item)], static_cast<int>(y));
    }
  }
}
