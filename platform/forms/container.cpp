// Containers and the controls they hold: geometry, z-order, painting of windowless
// controls, and the routing of a container window's mouse messages.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/base/arith.h"
#include "platform/forms/control.h"
#include "platform/forms/detail.h"
#include "platform/forms/form.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace forms {
namespace detail {
namespace {
// Maps each attached window to its container. Entries come from AttachWindow and go in
// DetachWindow, on WM_DESTROY or destruction.
std::unordered_map<HWND, Container*>& Windows() {
  static std::unordered_map<HWND, Container*> windows;
  return windows;
}
}  // namespace

void RegisterWindow(HWND hWnd, Container* container) { Windows()[hWnd] = container; }
void UnregisterWindow(HWND hWnd) { Windows().erase(hWnd); }
Container* ContainerOf(HWND hWnd) {
  auto it = Windows().find(hWnd);
  return it == Windows().end() ? nullptr : it->second;
}

LRESULT ContainerWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Container* c = ContainerOf(hWnd);
  // Messages arriving before AttachWindow or after WM_DESTROY unregistered the window get default
  // handling.
  if (!c) return DefWindowProcA(hWnd, msg, wParam, lParam);
  // The container stays alive for the whole message even if a handler unloads its form.
  LRESULT result = 0;
  RunHandler([&] {
    // The returned reference is held until HandleMessage returns. It is null unless the container
    // overrides KeepAlive.
    auto keep = c->KeepAlive();
    result = c->HandleMessage(hWnd, msg, wParam, lParam);
  });
  return result;
}
}  // namespace detail

namespace {
// Halves round to even: 22.5 gives 22, 23.5 gives 24.
int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

int ButtonsHeld(WPARAM wParam) {
  return ((wParam & MK_LBUTTON) ? vbLeftButton : 0) | ((wParam & MK_RBUTTON) ? vbRightButton : 0) |
         ((wParam & MK_MBUTTON) ? vbMiddleButton : 0);
}

int ShiftOf(WPARAM wParam) {
  return ((wParam & MK_SHIFT) ? vbShiftMask : 0) | ((wParam & MK_CONTROL) ? vbCtrlMask : 0);
}

// The brush exists only for this fill and is deleted right after.
void FillWith(HDC dc, const RECT& r, OLE_COLOR color) {
  HBRUSH brush = CreateSolidBrush(TranslateColor(color));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}
}  // namespace

// ---- Component ----

Component::Component(Container* parent, std::string name) : parent_(parent), name_(std::move(name)) {
  // The component registers itself and unregisters in its destructor, so the parent must outlive
  // it.
  parent_->AddComponent(this);
}

Component::~Component() { parent_->RemoveComponent(this); }

// ---- Container ----

Container::Container() { detail::EnsureRuntime(); }

// Releases the DCs and unregisters the window, so the window map keeps no pointer to a destroyed
// container.
Container::~Container() { DetachWindow(); }

void Container::AttachWindow(HWND hWnd) {
  window_ = hWnd;
  detail::RegisterWindow(hWnd, this);
}

void Container::DetachWindow() {
  ReleaseDcs();
  if (window_) detail::UnregisterWindow(window_);
  window_ = nullptr;
}

void Container::ReleaseDcs() {
  if (windowDc_) {
    ReleaseDC(window_, windowDc_);
    windowDc_ = nullptr;
  }
  // Discards the AutoRedraw image and everything drawn on it.
  image_.Release();
}

// In twips, 15 make a pixel: 1440 twips is 96 pixels. Any other ScaleMode is taken as pixels.
double Container::ScaleToPixels(double v) const { return scaleMode_ == vbTwips ? v / 15.0 : v; }
double Container::PixelsToScale(double px) const { return scaleMode_ == vbTwips ? px * 15.0 : px; }

double Container::ScaleWidth() const {
  RECT r{};
  GetClientRect(window_, &r);
  return PixelsToScale(r.right - r.left);
}

double Container::ScaleHeight() const {
  RECT r{};
  GetClientRect(window_, &r);
  return PixelsToScale(r.bottom - r.top);
}

void Container::BackColor(OLE_COLOR c) {
  backColor_ = c;
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void Container::Picture(::forms::Picture p) {
  picture_ = std::move(p);
  // Repainting the background into the image covers whatever had been drawn on it.
  if (autoRedraw_ && image_) PaintBackground(image_.Dc());
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void Container::AutoRedraw(bool on) {
  if (on == autoRedraw_) return;
  autoRedraw_ = on;
  // Turning AutoRedraw off loses the image's drawings; turning it on builds a fresh image with
  // only the background.
  if (!on) image_.Release();
  if (on) ResizeAutoRedrawImage();
}

void Container::ResizeAutoRedrawImage() {
  if (!autoRedraw_ || !window_) return;
  RECT r{};
  GetClientRect(window_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = WindowDc();
  // The image is at least 1×1, even for a minimized or empty client area.
  platform::BackBuffer image(screen, std::max(w, 1), std::max(h, 1));
  PaintBackground(image.Dc());
  // Old drawings are copied to the top left, over the fresh background. When the window grows, the
  // new area shows only the background; when it shrinks, drawings beyond the edge are lost.
  if (image_) BitBlt(image.Dc(), 0, 0, w, h, image_.Dc(), 0, 0, SRCCOPY);
  image_ = std::move(image);
}

// The kept window DC is clipped to the region the window had when it was made; a size
// change or a repaint (after which the region may differ) makes the next one afresh.
void Container::DropWindowDc() {
  if (windowDc_) ReleaseDC(window_, windowDc_);
  windowDc_ = nullptr;
}

HDC Container::WindowDc() {
  // The DC is taken lazily and kept until DropWindowDc or ReleaseDcs.
  if (!windowDc_ && window_) windowDc_ = GetDC(window_);
  return windowDc_;
}

HDC Container::hDC() {
  if (autoRedraw_) {
    // The image is built on first use when AutoRedraw was on before a window existed.
    if (!image_) ResizeAutoRedrawImage();
    return image_.Dc();
  }
  return WindowDc();
}

void Container::PaintBackground(HDC dc) {
  RECT r{};
  GetClientRect(window_, &r);
  FillWith(dc, r, backColor_);
  if (picture_) {
    const SIZE s = PicturePixels(picture_);
    // The picture is drawn at its own pixel size, unscaled, at the top left, over the BackColor
    // fill.
    DrawPicture(dc, picture_, 0, 0, s.cx, s.cy, 0, 0, s.cx, s.cy, SRCCOPY);
  }
}

void Container::PaintPicture(const ::forms::Picture& picture, double x1, double y1, std::optional<double> width1,
                             std::optional<double> height1, std::optional<double> x2, std::optional<double> y2,
                             std::optional<double> width2, std::optional<double> height2, DWORD opcode) {
  if (!picture || !window_) return;
  const SIZE s = PicturePixels(picture);
  // Every coordinate, source ones included, is converted from the container's scale. In twips, x1
  // = 1500 and y1 = 300 give dx = 100, dy = 20.
  const int dx = Px(ScaleToPixels(x1)), dy = Px(ScaleToPixels(y1));
  const int dw = width1 ? Px(ScaleToPixels(*width1)) : s.cx;
  const int dh = height1 ? Px(ScaleToPixels(*height1)) : s.cy;
  const int sx = x2 ? Px(ScaleToPixels(*x2)) : 0;
  const int sy = y2 ? Px(ScaleToPixels(*y2)) : 0;
  const int sw = width2 ? Px(ScaleToPixels(*width2)) : s.cx;
  const int sh = height2 ? Px(ScaleToPixels(*height2)) : s.cy;
  if (autoRedraw_) {
    DrawPicture(hDC(), picture, dx, dy, dw, dh, sx, sy, sw, sh, opcode);
    // The drawing lives in the image, so the window is only invalidated without erasing, and the
    // next paint copies the image.
    InvalidateRect(window_, nullptr, FALSE);
  } else {
    // A fresh DC: the window's region may have changed since the last one.
    HDC dc = GetDC(window_);
    DrawPicture(dc, picture, dx, dy, dw, dh, sx, sy, sw, sh, opcode);
    ReleaseDC(window_, dc);
  }
}

void Container::Refresh() {
  if (!window_) return;
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
}

void Container::AddComponent(Component* c) { components_.push_back(c); }

void Container::RemoveComponent(Component* c) {
  // Removes every occurrence, so duplicate registration cannot leave a stale pointer.
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

void Container::AddControl(Control* c) { controls_.push_back(c); }

void Container::RemoveControl(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  // Clearing the mouse receiver keeps OnMouse from calling a removed control.
  if (pressed_ == c) pressed_ = nullptr;
}

void Container::BringToFront(Control* c) {
  // controls_ runs back to front, so the end is the top.
  RemoveControlOnly(c);
  controls_.push_back(c);
}

void Container::SendToBack(Control* c) {
  RemoveControlOnly(c);
  controls_.insert(controls_.begin(), c);
}

void Container::PlaceAbove(Control* c, Control* below) {
  RemoveControlOnly(c);
  auto it = std::find(controls_.begin(), controls_.end(), below);
  // When below is not in the list, c goes to the very back.
  controls_.insert(it == controls_.end() ? controls_.begin() : it + 1, c);
}

void Container::RemoveControlOnly(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

void Container::TeardownComponents() {
  // A second call does nothing.
  if (tornDown_) return;
  tornDown_ = true;
  // A copy is walked, since a Teardown may remove components. Each one is checked as still
  // registered before it is called.
  auto list = components_;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (std::find(components_.begin(), components_.end(), *it) != components_.end()) (*it)->Teardown();
  }
}

void Container::RealizeComponents() {
  // A copy is walked because Realize may add or remove components. Only those still registered are
  // realized.
  auto list = components_;
  for (Component* c : list) {
    if (std::find(components_.begin(), components_.end(), c) != components_.end()) c->Realize();
  }
}

bool Container::EventsEnabled() { return !Ended(); }

LRESULT Container::HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      // Painting may change the window's visible region, so the kept DC is dropped first.
      DropWindowDc();
      OnPaint(hWnd);
      return 0;
    case WM_SIZE:
      // Order on a resize: the stale DC goes, the image is resized, SizeChanged runs, then Resize
      // is raised.
      DropWindowDc();
      if (autoRedraw_) ResizeAutoRedrawImage();
      SizeChanged(wParam);
      if (EventsEnabled()) RunHandler([&] { RaiseResize(); });
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // With events disabled, mouse messages are swallowed, so no receiver state changes.
      if (EventsEnabled()) OnMouse(msg, wParam, lParam);
      return 0;
    case WM_DESTROY:
      // Unregistering here sends later messages for this window to DefWindowProcA.
      DetachWindow();
      return 0;
    default:
      return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
}

void Container::OnPaint(HWND hWnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hWnd, &ps);
  // As the runtime's ClipControls has it: the container paints around its visible windowed
  // controls, which paint themselves.
  for (Control* c : controls_) {
    // Windowed controls, or invisible ones, are skipped here and in the later windowless pass.
    if (c->Windowless() || !c->Visible()) continue;
    const auto* windowed = dynamic_cast<const WindowedControl*>(c);
    // Controls that are not WindowedControls are clipped by their PixelRect.
    const RECT r = windowed ? windowed->WindowRect() : c->PixelRect();
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  // With an image, the image stands in for the Paint event, which is not raised.
  if (autoRedraw_ && image_) {
    RECT r{};
    GetClientRect(hWnd, &r);
    BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, image_.Dc(), 0, 0, SRCCOPY);
  } else {
    PaintBackground(dc);
    if (EventsEnabled()) RunHandler([&] { RaisePaint(); });
  }
  // Windowless controls lie over the container's own drawing.
  auto list = controls_;
  for (Control* c : list) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
    if (c->Windowless() && c->Visible()) c->PaintWindowless(dc);
  }
  EndPaint(hWnd, &ps);
}

Control* Container::HitControl(POINT px) const {
  // Walks front to back, so the topmost windowless control that is hit-testable, visible, enabled
  // and under the point wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control* c = *it;
    if (c->Windowless() && c->HitTestable() && c->Visible() && c->Enabled() && PtInRect(c->PixelRect(), px))
      return c;
  }
  return nullptr;
}

void Container::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const int shift = ShiftOf(wParam);
  int button = 0;
  bool down = false, up = false, dbl = false;
  switch (msg) {
    case WM_LBUTTONDOWN: button = vbLeftButton, down = true; break;
    case WM_RBUTTONDOWN: button = vbRightButton, down = true; break;
    case WM_MBUTTONDOWN: button = vbMiddleButton, down = true; break;
    case WM_LBUTTONUP: button = vbLeftButton, up = true; break;
    case WM_RBUTTONUP: button = vbRightButton, up = true; break;
    case WM_MBUTTONUP: button = vbMiddleButton, up = true; break;
    case WM_LBUTTONDBLCLK: button = vbLeftButton, dbl = true; break;
    default: break;
  }

  // While a button is held, the receiver of the press keeps the mouse. The held buttons
  // come from the message itself: a move loop or another window may have taken a release.
  const int heldNow = ButtonsHeld(wParam);
  // A move with no button held ends any earlier press, even if its release never arrived here.
  if (msg == WM_MOUSEMOVE && heldNow == 0) {
    pressed_ = nullptr;
    pressedSelf_ = false;
  }
  // A press picks a new receiver only when no other button is held. A right press during a left
  // drag stays with the left press's receiver.
  if ((down || dbl) && (heldNow & ~button) == 0) {
    pressed_ = HitControl(p);
    // No control hit means the container itself is the receiver.
    pressedSelf_ = pressed_ == nullptr;
    afterDblClick_ = dbl;
  }
  const bool held = pressed_ || pressedSelf_;
  // While held, the receiver gets every event, even outside its rectangle. Otherwise the control
  // under the pointer does, or the container.
  Control* target = held ? pressed_ : HitControl(p);

  // Coordinates are in the container's scale, made relative to the target control when there is
  // one.
  const float x = static_cast<float>(PixelsToScale(p.x) - (target ? target->Left() : 0));
  const float y = static_cast<float>(PixelsToScale(p.y) - (target ? target->Top() : 0));
  auto raise = [&](auto&& onControl, auto&& onSelf) {
    if (target) {
      onControl(*target);
    } else {
      RunHandler(onSelf);
    }
  };

  if (msg == WM_MOUSEMOVE) {
    // MouseMove passes every held button as Button, not a single one.
    raise([&](Control& c) { Raise(c.MouseMove, heldNow, shift, x, y); },
          [&] { RaiseMouseMove(heldNow, shift, x, y); });
  } else if (down) {
    raise([&](Control& c) { Raise(c.MouseDown, button, shift, x, y); },
          [&] { RaiseMouseDown(button, shift, x, y); });
  } else if (dbl) {
    raise([&](Control& c) { Raise(c.DblClick); }, [&] { RaiseDblClick(); });
  } else if (up) {
    const bool wasDbl = afterDblClick_;
    raise([&](Control& c) { Raise(c.MouseUp, button, shift, x, y); }, [&] { RaiseMouseUp(button, shift, x, y); });
    // A click is a left press and release on the same receiver; the release that ends a
    // double click is not one.
    const bool stillThere = target ? (pressed_ == target && HitControl(p) == target) : (pressedSelf_ && !HitControl(p));
    if (button == vbLeftButton && !wasDbl && stillThere) {
      raise([&](Control& c) { Raise(c.Click); }, [&] { RaiseClick(); });
    }
    // State is kept until the last button is up, so a release of one button among several keeps
    // the receiver.
    if (heldNow == 0) {
      pressed_ = nullptr;
      pressedSelf_ = false;
      afterDblClick_ = false;
    }
  }
}

ToolTipZone ToolTipZoneAtCursor() {
  POINT pt{};
  GetCursorPos(&pt);
  // During capture, the capturing window is asked, not the one under the pointer.
  const HWND hWnd = GetCapture() ? GetCapture() : WindowFromPoint(pt);
  Container* c = detail::ContainerOf(hWnd);
  if (!c) return {};
  POINT client = pt;
  ScreenToClient(hWnd, &client);
  if (const Control* hit = c->ControlAt(client)) {
    const RECT r = hit->PixelRect();
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    // The control's client rectangle is shifted by the client origin's screen position.
    return {hit->ToolTipText(), RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y}};
  }
  // A container that is also a Control, such as a picture box, offers its own tooltip over its
  // whole window rectangle.
  if (const auto* box = dynamic_cast<const Control*>(c)) {
    RECT r{};
    GetWindowRect(hWnd, &r);
    return {box->ToolTipText(), r};
  }
  return {};
}

std::string ToolTipAtCursor() { return ToolTipZoneAtCursor().text; }

// ---- Control ----

Control::Control(Container* parent, std::string name, int index) : Component(parent, std::move(name)), index_(index) {
  // A new control joins at the top of its container's z-order.
  parent->AddControl(this);
}

Control::~Control() { Parent().RemoveControl(this); }

void Control::Move(double left, std::optional<double> top, std::optional<double> width, std::optional<double> height) {
  // Invalidating before and after the change repaints both the old and the new area.
  if (PaintsSomething()) Invalidate();
  left_ = left;
  if (top) top_ = *top;
  if (width) width_ = *width;
  if (height) height_ = *height;
  Placed();
  if (PaintsSomething()) Invalidate();
}

void Control::Visible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Placed();
  // Placed runs for every control, but only a windowless one needs its area repainted.
  if (Windowless() && PaintsSomething()) Invalidate();
}

void Control::ZOrder(int position) {
  // Position 0 brings the control to the front; any other value sends it to the back.
  if (position == 0) {
    Parent().BringToFront(this);
  } else {
    Parent().SendToBack(this);
  }
  ZOrderChanged(position);
  if (Windowless() && PaintsSomething()) Invalidate();
}

RECT Control::PixelRect() const {
  const Container& c = Parent();
  const int l = Px(c.ScaleToPixels(left_)), t = Px(c.ScaleToPixels(top_));
  // Edge and size are rounded separately. Left 22.5 px rounds to 22 and width 1.5 px to 2, so
  // right is 24.
  return RECT{l, t, l + Px(c.ScaleToPixels(width_)), t + Px(c.ScaleToPixels(height_))};
}

RECT CoveringPixels(double left, double top, double width, double height) {
  const auto down = [](double v) { return static_cast<LONG>(std::floor(v)); };
  const auto up = [](double v) { return static_cast<LONG>(std::ceil(v)); };
  // For left 1.5 and width 2, the result spans 1 to 4. The max keeps right and bottom from falling
  // before left and top when the size is negative.
  return RECT{down(left), down(top), std::max(down(left), up(left + width)), std::max(down(top), up(top + height))};
}

RECT Control::CoveredPixelRect() const {
  const Container& c = Parent();
  return CoveringPixels(c.ScaleToPixels(left_), c.ScaleToPixels(top_), c.ScaleToPixels(width_),
                        c.ScaleToPixels(height_));
}

void Control::Invalidate() {
  HWND w = Parent().ContainerWindow();
  // A windowed control paints itself, and without a container window there is nothing to
  // invalidate.
  if (!w || !Windowless()) return;
  const RECT r = PixelRect();
  InvalidateRect(w, &r, TRUE);
}

// ---- WindowedControl ----

WindowedControl::WindowedControl(Container* parent, std::string name, std::string className, WNDPROC proc, int index)
    : Control(parent, std::move(name), index), className_(std::move(className)), proc_(proc) {
  // Without a container window yet, the child window is made later by Realize.
  if (Parent().ContainerWindow()) CreateChildWindow();
}

WindowedControl::~WindowedControl() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void WindowedControl::CreateChildWindow() {
  const RECT r = WindowRect();
  hwnd_ = CreateWindowExA(0, className_.c_str(), "", WS_CHILD | (Visible() ? WS_VISIBLE : 0), r.left, r.top,
                          r.right - r.left, r.bottom - r.top, Parent().ContainerWindow(), proc_, CS_DBLCLKS);
}

void WindowedControl::Realize() {
  // Realize does nothing when the window exists or the container has none. Created runs only if
  // creation succeeded.
  if (hwnd_ || !Parent().ContainerWindow()) return;
  CreateChildWindow();
  if (hwnd_) Created();
}

void WindowedControl::Teardown() {}

void WindowedControl::Placed() {
  if (!hwnd_) return;
  const RECT r = WindowRect();
  MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  // The visibility is synced only when the window's WS_VISIBLE style differs from Visible().
  if (IsWindow(hwnd_) && ((GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0) != Visible())
    ShowWindow(hwnd_, Visible() ? SW_SHOW : SW_HIDE);
}

void WindowedControl::ZOrderChanged(int position) {
  // Only position 0 moves the child window; sending to the back changes only the container's list.
  if (hwnd_ && position == 0) BringWindowToTop(hwnd_);
}

}  // namespace forms
