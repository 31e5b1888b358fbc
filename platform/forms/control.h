#pragma once
// What every control and container of the forms runtime shares.
//
// Conventions of the whole runtime:
// - Properties are pairs of methods: `Visible()` reads, `Visible(false)` writes.
// - A class's own events are virtual methods named as the runtime names them
//   (Form_Load, UserControl_Resize): a window or user control overrides them.
// - Events of a contained object (a control on a form, a timer, a menu item, a user
//   control raising events to its container) are std::function members named after the
//   event, bound by the container in its constructor:
//       T4.Timer = [this] { T4_Timer(); };
//       Image1.MouseDown = [this](int Button, int Shift, float X, float Y) { ... };
//   An unbound event does nothing.
// - Positions and sizes of a control are in its container's scale (ScaleMode: twips or
//   pixels), as doubles; they are rounded to whole pixels (halves to even) only when
//   placed. Mouse X/Y arrive in the receiver's scale (for a windowless control, relative
//   to the control, in its container's scale). Forms and picture boxes start in twips,
//   user controls in pixels.
// - Design state is what a constructor sets; no event is raised while it runs. Events
//   start when the form loads (user controls: once sited) and stop for good after End.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/back_buffer.h"
#include "platform/gdi/gdi.h"
#include "platform/forms/picture.h"
#include "platform/forms/runtime.h"
#include "platform/forms/stdfont.h"

namespace forms {

class Container;
class Control;
class Form;

// Something a container owns and must let go of when its form unloads.
class Component {
 public:
  Component(Container* parent, std::string name);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  Container& Parent() const { return *parent_; }

  // The form is unloading: release platform resources (timers, user controls) before
  // the windows go. Called once, children in reverse order of creation.
  virtual void Teardown() {}
  // The container went live (its form loads, or the user control holding it is sited):
  // windows not made yet are made now and user controls are sited.
  virtual void Realize() {}

 private:
  Container* parent_;
  std::string name_;
};

// A window that holds controls: a form, a picture box or a user control. It routes the
// mouse to its windowless controls (topmost hit first), paints them over what its own
// Paint event drew, and converts between its scale and pixels.
class Container {
 public:
  Container();
  virtual ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The window that receives this container's messages (null until it exists).
  HWND ContainerWindow() const { return window_; }
  // The form this container is, or lies on (null for a user control not yet sited).
  virtual Form* ParentForm() = 0;

  int ScaleMode() const { return scaleMode_; }
  void ScaleMode(int mode) { scaleMode_ = mode; }
  double ScaleWidth() const;   // client width in this container's scale
  double ScaleHeight() const;
  // Conversions between this container's scale and its client pixels.
  double ScaleToPixels(double v) const;
  double PixelsToScale(double px) const;

  const StdFont& Font() const { return font_; }
  void Font(const StdFont& font) { font_ = font; }
  OLE_COLOR BackColor() const { return backColor_; }
  void BackColor(OLE_COLOR c);
  OLE_COLOR ForeColor() const { return foreColor_; }
  void ForeColor(OLE_COLOR c) { foreColor_ = c; }
  // The background picture, drawn 1:1 at the top left under everything else.
  ::forms::Picture Picture() const { return picture_; }
  void Picture(::forms::Picture p);

  // AutoRedraw: graphics go to a persistent image that repaints the window; otherwise
  // straight onto the window surface, where the next repaint erases them.
  bool AutoRedraw() const { return autoRedraw_; }
  void AutoRedraw(bool on);
  // The DC to draw on: the persistent image with AutoRedraw, else the window's surface.
  // Take it afresh for each use: the window's DC is remade after a resize or repaint.
  HDC hDC();

  // PaintPicture picture, x1, y1, [width1], [height1], [x2], [y2], [width2], [height2]:
  // draws the source rectangle (x2, y2, width2, height2; picture pixels converted from
  // this container's scale) into the destination (x1, y1, width1, height1), stretched
  // when the sizes differ. Omitted sizes are the whole picture. No picture draws nothing.
  void PaintPicture(const ::forms::Picture& picture, double x1, double y1, std::optional<double> width1 = {},
                    std::optional<double> height1 = {}, std::optional<double> x2 = {}, std::optional<double> y2 = {},
                    std::optional<double> width2 = {}, std::optional<double> height2 = {}, DWORD opcode = SRCCOPY);

  // One synchronous repaint (the Paint event, then the windowless controls).
  void Refresh();

  // Controls in z-order, back to front (windowless controls paint and hit in this order).
  const std::vector<Control*>& Controls() const { return controls_; }
  // The topmost windowless control that takes the mouse at a point of the client area
  // (pixels), or null.
  Control* ControlAt(POINT px) const { return HitControl(px); }

  // ---- for the runtime's units and for control authors ----
  void AddComponent(Component* c);
  void RemoveComponent(Component* c);
  void AddControl(Control* c);
  void RemoveControl(Control* c);
  void BringToFront(Control* c);
  void SendToBack(Control* c);
  void PlaceAbove(Control* c, Control* below);  // c directly above below
  // Releases timers and user controls (reverse creation order), once.
  void TeardownComponents();
  // Creates the windows of components registered before this container had one.
  void RealizeComponents();
  // The whole message handling of a container window; unknown messages go to
  // DefWindowProcA.
  virtual LRESULT HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Whether events are raised now: not while a form is still being designed (its
  // constructor) and not after End.
  virtual bool EventsEnabled();
  // Whether the container is past its design state: a loaded form, a sited user control.
  // User controls placed on a container that is not live yet are sited when it goes live
  // (a form when it loads, before Form_Load).
  virtual bool Live() { return true; }
  // A counted reference that keeps this container alive while one of its messages is
  // handled (user controls are shared objects; forms wait in the runtime instead).
  virtual std::shared_ptr<void> KeepAlive() { return nullptr; }

 protected:
  // Attaches the window whose messages this container handles (routes them here).
  void AttachWindow(HWND hWnd);
  void DetachWindow();

  // The container's own events.
  virtual void RaisePaint() {}
  virtual void RaiseResize() {}
  virtual void RaiseClick() {}
  virtual void RaiseDblClick() {}
  virtual void RaiseMouseDown(int, int, float, float) {}
  virtual void RaiseMouseUp(int, int, float, float) {}
  virtual void RaiseMouseMove(int, int, float, float) {}
  // Called on WM_SIZE (wParam: SIZE_RESTORED, SIZE_MINIMIZED, SIZE_MAXIMIZED) before
  // Resize is raised.
  virtual void SizeChanged(WPARAM sizeType) { (void)sizeType; }

 private:
  void OnPaint(HWND hWnd);
  void PaintBackground(HDC dc);
  void OnMouse(UINT msg, WPARAM wParam, LPARAM lParam);
  Control* HitControl(POINT px) const;
  void ResizeAutoRedrawImage();
  void ReleaseDcs();
  HDC WindowDc();
  void DropWindowDc();
  void RemoveControlOnly(Control* c);

  HWND window_ = nullptr;
  int scaleMode_ = 1;  // vbTwips
  StdFont font_;
  OLE_COLOR backColor_ = 0x8000000F;  // button face
  OLE_COLOR foreColor_ = 0x80000012;  // button text
  ::forms::Picture picture_;
  bool autoRedraw_ = false;
  HDC windowDc_ = nullptr;
  platform::BackBuffer image_;  // the AutoRedraw image

  std::vector<Component*> components_;  // creation order
  std::vector<Control*> controls_;      // z-order, back to front
  bool tornDown_ = false;

  // The mouse: the receiver of the press keeps the mouse until every button is up.
  Control* pressed_ = nullptr;
  bool pressedSelf_ = false;
  bool afterDblClick_ = false;
};

// A control placed in a container: a name, an index when it belongs to a control array,
// a position and size in the container's scale, visibility and z-order.
class Control : public Component {
 public:
  Control(Container* parent, std::string name, int index = -1);
  ~Control() override;

  int Index() const { return index_; }  // -1: not in a control array

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void Left(double v) { Move(v, top_, width_, height_); }
  void Top(double v) { Move(left_, v, width_, height_); }
  void Width(double v) { Move(left_, top_, v, height_); }
  void Height(double v) { Move(left_, top_, width_, v); }
  // Omitted values stay as they are.
  void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
            std::optional<double> height = {});

  bool Visible() const { return visible_; }
  void Visible(bool v);
  bool Enabled() const { return enabled_; }
  void Enabled(bool v) { enabled_ = v; }
  // 0: to the front of its siblings; 1: to the back.
  void ZOrder(int position = 0);
  const std::string& ToolTipText() const { return toolTip_; }
  void ToolTipText(std::string text) { toolTip_ = std::move(text); }

  // Mouse events, raised by the controls that take the mouse (Label, Image, PictureBox).
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
  std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
  std::function<void(int Button, int Shift, float X, float Y)> MouseMove;

  // The control's rectangle in its container's client pixels.
  RECT PixelRect() const;
  // The pixels a control covers at all: from the pixel its left and top edges lie in to the
  // one its right and bottom edges reach into.
  RECT CoveredPixelRect() const;

  // ---- for the runtime and control authors ----
  virtual bool Windowless() const { return true; }
  // A windowless control that the container's mouse can hit.
  virtual bool HitTestable() const { return false; }
  // Draws a visible windowless control onto its container's surface.
  virtual void PaintWindowless(HDC) {}
  // Whether a windowless control draws anything (moving one that does not repaints
  // nothing).
  virtual bool PaintsSomething() const { return false; }

 protected:
  // Position, size or visibility changed (windowed controls move their window).
  virtual void Placed() {}
  virtual void ZOrderChanged(int position) { (void)position; }
  // Sets the stored geometry without placing anything (a control whose window was sized
  // from inside keeps its extent in step).
  void SetExtent(double width, double height) {
    width_ = width;
    height_ = height;
  }
  void Invalidate();  // asks the container to repaint this control's area

 private:
  int index_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string toolTip_;
};

// A control with a child window of its own inside its container's window.
class WindowedControl : public Control {
 public:
  // className names the window class; proc handles its messages (null: DefWindowProcA).
  WindowedControl(Container* parent, std::string name, std::string className, WNDPROC proc = nullptr,
                  int index = -1);
  ~WindowedControl() override;

  HWND hWnd() const { return hwnd_; }
  bool Windowless() const override { return false; }
  // Where the window goes: the control's rectangle rounded to whole pixels.
  virtual RECT WindowRect() const { return PixelRect(); }
  void Realize() override;
  void Teardown() override;

 protected:
  void Placed() override;
  void ZOrderChanged(int position) override;
  // The window was just created.
  virtual void Created() {}

 private:
  void CreateChildWindow();
  std::string className_;
  WNDPROC proc_;
  HWND hwnd_ = nullptr;
};

// The whole pixels that a rectangle given in fractional pixels touches: its left and top
// edges round down, its right and bottom edges up.
RECT CoveringPixels(double left, double top, double width, double height);

// The tooltip a display shows at the pointer: that of the topmost windowless control under
// it, else that of the picture box under it; "" when there is none.
std::string ToolTipAtCursor();
// The same with the zone it belongs to, the control's rectangle in screen pixels (empty
// when nothing is under the pointer): a display shows the tooltip at that zone, and again
// at the next one when the pointer moves on.
struct ToolTipZone {
  std::string text;
  RECT rect{};
};
ToolTipZone ToolTipZoneAtCursor();

}  // namespace forms
