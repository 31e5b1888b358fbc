// The intrinsic controls: Label, Image, Line, TextBox and PictureBox.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/base/arith.h"
#include "platform/forms/controls.h"
#include "platform/forms/detail.h"
#include "platform/forms/form.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {
// Rounds through platform::RoundHalfEven first, so the cast only drops a fraction already removed.
int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

// A label taller than one line wraps its caption within its width; a one-line label
// clips it.
void DrawCaption(HDC dc, const std::string& caption, RECT r, UINT align) {
  SIZE line{};
  // Measuring an empty string gives the selected font's line height, so the font must already be
  // in the DC. With a 16-pixel line, a 16-pixel rect clips and a 17-pixel one wraps; a failed
  // measure or a zero height also clips.
  const bool tall = GetTextExtentPoint32A(dc, "", 0, &line) && line.cy > 0 && r.bottom - r.top > line.cy;
  // DT_NOPREFIX shows an ampersand as itself; r is a copy, so DrawTextA may change it freely.
  DrawTextA(dc, caption.c_str(), -1, &r, align | DT_NOPREFIX | (tall ? DT_WORDBREAK : 0));
}
}  // namespace

// ---- Label ----

Label::Label(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

// Each setter stores its value and invalidates; the change shows on the next paint.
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
  // BackStyle 0 skips the fill, leaving the container's drawing underneath the caption.
  if (backStyle_ != 0) {
    HBRUSH brush = CreateSolidBrush(TranslateColor(backColor_));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  if (caption_.empty()) return;
  // A negative height asks for that character height; points become pixels at 96 per inch, so Size
  // 9 gives 12 and a height of -12.
  HFONT font = CreateFontA(-Px(font_.Size * 96.0 / 72.0), 0, 0, 0, font_.Weight, font_.Italic, font_.Underline,
                           font_.Strikethrough, static_cast<DWORD>(font_.Charset), 0, 0, 0, 0, font_.Name.c_str());
  HFONT oldFont = SelectObject(dc, font);
  SetTextColor(dc, TranslateColor(foreColor_));
  SetBkMode(dc, TRANSPARENT);
  const UINT align = alignment_ == 1 ? DT_RIGHT : alignment_ == 2 ? DT_CENTER : DT_LEFT;
  DrawCaption(dc, caption_, r, align);
  // The old font goes back in before the new one is deleted, so the DC is never left holding a
  // deleted font.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// ---- Image ----

Image::Image(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

void Image::Picture(::forms::Picture p) {
  picture_ = std::move(p);
  // A null picture, or Stretch on, keeps the control's size and only repaints.
  if (picture_ && !stretch_) {
    // Without Stretch the control takes the picture's size.
    const SIZE s = PicturePixels(picture_);
    // Move takes container scale units, so the picture's pixel size is converted first; the
    // position is kept.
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
    // Unstretched, drawing is 1:1 and clipped to the control: a 100×50 picture in an 80×60 control
    // draws its top-left 80×50.
    const int w = std::min<int>(s.cx, r.right - r.left), h = std::min<int>(s.cy, r.bottom - r.top);
    DrawPicture(dc, picture_, r.left, r.top, w, h, 0, 0, w, h, SRCCOPY);
  }
}

// ---- Line ----

Line::Line(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

// Invalidate runs once with the old value and once with the new, before and after the store.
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
  // A straight line (a window's border, drawn on every paint) is one rectangle: the same
  // pixels, without the end point, filled at once instead of one call per pixel.
  if ((x == xe) != (y == ye)) {
    // Exactly one coordinate matches here; a zero-length line goes to the loop instead, which
    // draws nothing. The rect excludes the end point and shifts by one when drawn backwards: y=10
    // to ye=5 fills rows 6 to 10.
    const RECT r = x == xe ? RECT{x, std::min(y, ye) + (y > ye), x + 1, std::max(y, ye) + (y > ye)}
                           : RECT{std::min(x, xe) + (x > xe), y, std::max(x, xe) + (x > xe), y + 1};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    return;
  }
  // Bresenham, stopping before the end point as a GDI line does.
  const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
  const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
  // dy stays negative, so one error term covers every direction; the loop stops on the end point,
  // leaving it unset.
  int err = dx + dy;
  while (x != xe || y != ye) {
    SetPixel(dc, x, y, color);
    // Doubled error against dy and dx picks a step in x, in y, or both for a diagonal pixel.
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
  // If window creation failed, nothing is attached and no cursor is set.
  if (hWnd()) Created();
}

PictureBox::~PictureBox() { DetachWindow(); }

Form* PictureBox::ParentForm() { return Parent().ParentForm(); }

// Events follow the enclosing container, so the box raises none when its container's events are
// off.
bool PictureBox::EventsEnabled() { return Parent().EventsEnabled(); }

void PictureBox::Created() {
  AttachWindow(hWnd());
  ShowCursorOf(hWnd(), mousePointer_, mouseIcon_);
}

void PictureBox::MousePointer(int pointer) {
  mousePointer_ = pointer;
  ShowCursorOf(hWnd(), mousePointer_, mouseIcon_);
}

void PictureBox::MouseIcon(::forms::Picture icon) {
  mouseIcon_ = std::move(icon);
  ShowCursorOf(hWnd(), mousePointer_, mouseIcon_);
}

// The window is realized before its components; Teardown undoes them in reverse, components first.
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
