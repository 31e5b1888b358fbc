// The intrinsic controls: Label, Image, Line, TextBox and PictureBox.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/arith.h"
#include "platform/base/text.h"
#include "platform/forms/caption_wrap.h"
#include "platform/forms/controls.h"
#include "platform/forms/detail.h"
#include "platform/forms/form.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {
int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

constexpr UINT kLineFormat = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
// No label is that wide: a longer line is taken as not fitting without drawing it.
constexpr std::size_t kMaxLineChars = 1024;

// Lays a caption out in a font on a scratch DC of its own, so that the label's DC sees
// only the drawing. A line fits a width when drawing it leaves no ink beyond that width.
class CaptionMeter {
 public:
  explicit CaptionMeter(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
    oldFont_ = SelectObject(dc_, font);
    RECT nowhere{};
    lineHeight_ = DrawTextA(dc_, "X", 1, &nowhere, kLineFormat);
    SetTextColor(dc_, RGB(255, 255, 255));
    SetBkMode(dc_, TRANSPARENT);
  }
  ~CaptionMeter() {
    DropBitmap();
    SelectObject(dc_, oldFont_);
    DeleteDC(dc_);
  }
  CaptionMeter(const CaptionMeter&) = delete;
  CaptionMeter& operator=(const CaptionMeter&) = delete;

  int LineHeight() const { return lineHeight_; }

  bool Fits(std::string_view line, int width) {
    const std::size_t chars = platform::Len(line);
    if (chars > kMaxLineChars) return false;
    // No glyph is wider than a line is high, so all of the line's ink lies within reach.
    const int reach = (static_cast<int>(chars) + 1) * lineHeight_;
    if (width >= reach) return true;
    const int room = std::max(width, 0) + reach;
    platform::Surface* s = Canvas(room);
    if (!s) return false;
    for (int y = 0; y < s->Height(); ++y) std::fill(s->Row(y), s->Row(y) + room, COLORREF{0});
    RECT r{0, 0, room, lineHeight_};
    DrawTextA(dc_, std::string(line).c_str(), -1, &r, kLineFormat);
    for (int y = 0; y < s->Height(); ++y) {
      const COLORREF* row = s->Row(y);
      if (std::any_of(row + std::max(width, 0), row + room, [](COLORREF c) { return c != 0; })) return false;
    }
    return true;
  }

 private:
  // A surface at least room pixels wide, selected into the scratch DC; null when the
  // platform cannot make one that large.
  platform::Surface* Canvas(int room) {
    if (!bitmap_ || platform::SurfaceOf(dc_)->Width() < room) {
      DropBitmap();
      bitmap_ = CreateCompatibleBitmap(dc_, room, lineHeight_);
      if (!bitmap_) return nullptr;
      oldBitmap_ = SelectObject(dc_, bitmap_);
    }
    return platform::SurfaceOf(dc_).get();
  }
  void DropBitmap() {
    if (bitmap_) DeleteObject(SelectObject(dc_, oldBitmap_));
    bitmap_ = nullptr;
  }

  HDC dc_;
  HFONT oldFont_ = nullptr;
  HBITMAP bitmap_ = nullptr, oldBitmap_ = nullptr;
  int lineHeight_ = 0;
};

// A label taller than one line wraps its caption within its width, line under line.
void DrawCaption(HDC dc, HFONT font, const std::string& caption, RECT r, UINT align) {
  CaptionMeter meter(font);
  const int lineHeight = meter.LineHeight();
  if (lineHeight <= 0 || r.bottom - r.top <= lineHeight) {
    DrawTextA(dc, caption.c_str(), -1, &r, align | DT_NOPREFIX);
    return;
  }
  const int width = r.right - r.left;
  const std::vector<std::string> lines =
      WrapCaption(caption, [&](std::string_view line) { return meter.Fits(line, width); });
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int top = r.top + static_cast<int>(i) * lineHeight;
    if (top >= r.bottom) break;
    RECT line{r.left, top, r.right, std::min<int>(r.bottom, top + lineHeight)};
    DrawTextA(dc, lines[i].c_str(), -1, &line, align | DT_SINGLELINE | DT_NOPREFIX);
  }
}
}  // namespace

// ---- Label ----

Label::Label(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

void Label::Caption(std::string text) {
  caption_ = std::move(text);
  Invalidate();
}

void Label::BackStyle(int v) {
  backStyle_ = v;
  Invalidate();
}

void Label::BackColor(OLE_COLOR c) {
  backColor_ = c;
  Invalidate();
}

void Label::ForeColor(OLE_COLOR c) {
  foreColor_ = c;
  Invalidate();
}

void Label::Font(const StdFont& f) {
  font_ = f;
  Invalidate();
}

void Label::Alignment(int a) {
  alignment_ = a;
  Invalidate();
}

void Label::PaintWindowless(HDC dc) {
  RECT r = PixelRect();
  if (backStyle_ != 0) {
    HBRUSH brush = CreateSolidBrush(TranslateColor(backColor_));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  if (caption_.empty()) return;
  HFONT font = CreateFontA(-Px(font_.Size * 96.0 / 72.0), 0, 0, 0, font_.Weight, font_.Italic, font_.Underline,
                           font_.Strikethrough, static_cast<DWORD>(font_.Charset), 0, 0, 0, 0, font_.Name.c_str());
  HFONT oldFont = SelectObject(dc, font);
  SetTextColor(dc, TranslateColor(foreColor_));
  SetBkMode(dc, TRANSPARENT);
  const UINT align = alignment_ == 1 ? DT_RIGHT : alignment_ == 2 ? DT_CENTER : DT_LEFT;
  DrawCaption(dc, font, caption_, r, align);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// ---- Image ----

Image::Image(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

void Image::Picture(::forms::Picture p) {
  picture_ = std::move(p);
  if (picture_ && !stretch_) {
    // Without Stretch the control takes the picture's size.
    const SIZE s = PicturePixels(picture_);
    Move(Left(), Top(), Parent().PixelsToScale(s.cx), Parent().PixelsToScale(s.cy));
  } else {
    Invalidate();
  }
}

void Image::Stretch(bool s) {
  stretch_ = s;
  Invalidate();
}

void Image::PaintWindowless(HDC dc) {
  if (!picture_) return;
  const RECT r = PixelRect();
  const SIZE s = PicturePixels(picture_);
  if (stretch_) {
    DrawPicture(dc, picture_, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, s.cx, s.cy, SRCCOPY);
  } else {
    const int w = std::min<int>(s.cx, r.right - r.left), h = std::min<int>(s.cy, r.bottom - r.top);
    DrawPicture(dc, picture_, r.left, r.top, w, h, 0, 0, w, h, SRCCOPY);
  }
}

// ---- Line ----

Line::Line(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

void Line::X1(double v) {
  Invalidate();
  x1_ = v;
  Invalidate();
}
void Line::Y1(double v) {
  Invalidate();
  y1_ = v;
  Invalidate();
}
void Line::X2(double v) {
  Invalidate();
  x2_ = v;
  Invalidate();
}
void Line::Y2(double v) {
  Invalidate();
  y2_ = v;
  Invalidate();
}
void Line::BorderColor(OLE_COLOR c) {
  color_ = c;
  Invalidate();
}

void Line::PaintWindowless(HDC dc) {
  const Container& c = Parent();
  int x = Px(c.ScaleToPixels(x1_)), y = Px(c.ScaleToPixels(y1_));
  const int xe = Px(c.ScaleToPixels(x2_)), ye = Px(c.ScaleToPixels(y2_));
  const COLORREF color = TranslateColor(color_);
  // Bresenham, stopping before the end point as a GDI line does.
  const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
  const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
  int err = dx + dy;
  while (x != xe || y != ye) {
    SetPixel(dc, x, y, color);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// ---- TextBox ----

TextBox::TextBox(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

// ---- PictureBox ----

PictureBox::PictureBox(Container* parent, std::string name, int index)
    : WindowedControl(parent, std::move(name), "ZephPictureBox", detail::ContainerWndProc, index) {
  if (hWnd()) Created();
}

PictureBox::~PictureBox() { DetachWindow(); }

Form* PictureBox::ParentForm() { return Parent().ParentForm(); }

bool PictureBox::EventsEnabled() { return Parent().EventsEnabled(); }

void PictureBox::Created() { AttachWindow(hWnd()); }

void PictureBox::Realize() {
  WindowedControl::Realize();
  RealizeComponents();
}

void PictureBox::Teardown() {
  TeardownComponents();
  WindowedControl::Teardown();
}

void PictureBox::RaisePaint() { Raise(Paint); }
void PictureBox::RaiseResize() { Raise(Resize); }
void PictureBox::RaiseClick() { Raise(Click); }
void PictureBox::RaiseDblClick() { Raise(DblClick); }
void PictureBox::RaiseMouseDown(int Button, int Shift, float X, float Y) { Raise(MouseDown, Button, Shift, X, Y); }
void PictureBox::RaiseMouseUp(int Button, int Shift, float X, float Y) { Raise(MouseUp, Button, Shift, X, Y); }
void PictureBox::RaiseMouseMove(int Button, int Shift, float X, float Y) { Raise(MouseMove, Button, Shift, X, Y); }

}  // namespace forms
