#pragma once
// The runtime's intrinsic controls: Label, Image, Line, TextBox (windowless), PictureBox
// (a child window), Timer, Menu, and control arrays. Each is a member of its form (or of
// a picture box / user control), constructed with its container and name:
//
//   forms::Label dizhi{this, "dizhi"};
//   forms::PictureBox Picture5{&Picture2, "Picture5"};
//   forms::Timer T4{this, "T4"};
//   forms::ControlArray<forms::Label> Button2{this, "Button2"};
//
// and given its design state in the form's constructor.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/forms/control.h"
#include "platform/forms/picture.h"
#include "platform/forms/stdfont.h"

namespace forms {

class Form;

// A windowless caption. With BackStyle 0 (transparent) and no caption it is a hot zone:
// it draws nothing and takes the mouse over its rectangle. Visible labels are drawn over
// their container's own drawing, in z-order.
class Label : public Control {
 public:
  Label(Container* parent, std::string name, int index = -1);

  const std::string& Caption() const { return caption_; }
  void Caption(std::string text);
  int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void BackStyle(int v);
  OLE_COLOR BackColor() const { return backColor_; }
  void BackColor(OLE_COLOR c);
  OLE_COLOR ForeColor() const { return foreColor_; }
  void ForeColor(OLE_COLOR c);
  const StdFont& Font() const { return font_; }
  void Font(const StdFont& f);
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  void Alignment(int a);

  bool HitTestable() const override { return true; }
  void PaintWindowless(HDC dc) override;
  bool PaintsSomething() const override { return backStyle_ != 0 || !caption_.empty(); }

 private:
  std::string caption_;
  int backStyle_ = 1;
  OLE_COLOR backColor_ = 0x8000000F;
  OLE_COLOR foreColor_ = 0x80000012;
  StdFont font_;
  int alignment_ = 0;
};

// A windowless picture holder. Without Stretch, assigning a picture sizes the control to
// the picture; with Stretch the picture is scaled to the control when drawn.
class Image : public Control {
 public:
  Image(Container* parent, std::string name, int index = -1);

  ::forms::Picture Picture() const { return picture_; }
  void Picture(::forms::Picture p);
  bool Stretch() const { return stretch_; }
  void Stretch(bool s);

  bool HitTestable() const override { return true; }
  void PaintWindowless(HDC dc) override;
  bool PaintsSomething() const override { return picture_ != nullptr; }

 private:
  ::forms::Picture picture_;
  bool stretch_ = false;
};

// A windowless line from (X1, Y1) to (X2, Y2) in the container's scale. Like a GDI line,
// the end point itself is not drawn.
class Line : public Control {
 public:
  Line(Container* parent, std::string name, int index = -1);

  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void X1(double v);
  void Y1(double v);
  void X2(double v);
  void Y2(double v);
  OLE_COLOR BorderColor() const { return color_; }
  void BorderColor(OLE_COLOR c);

  void PaintWindowless(HDC dc) override;
  bool PaintsSomething() const override { return true; }

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  OLE_COLOR color_ = 0x80000008;  // window text
};

// A text holder. The programs use text boxes only as hidden settings holders, so a
// text box draws nothing and takes no input here.
class TextBox : public Control {
 public:
  TextBox(Container* parent, std::string name, int index = -1);
  const std::string& Text() const { return text_; }
  void Text(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
};

// A child window that is itself a container, with its own events. Its mouse events and
// Paint/Resize come from its own window's messages. Assigning its size raises Resize
// before the assignment returns.
class PictureBox : public WindowedControl, public Container {
 public:
  PictureBox(Container* parent, std::string name, int index = -1);
  ~PictureBox() override;

  using WindowedControl::hWnd;
  Form* ParentForm() override;
  bool EventsEnabled() override;
  bool Live() override { return Parent().Live(); }
  void Realize() override;
  int BorderStyle() const { return borderStyle_; }  // kept as designed; panes are flat
  void BorderStyle(int b) { borderStyle_ = b; }
  // The cursor over the box, as a form's.
  int MousePointer() const { return mousePointer_; }
  void MousePointer(int pointer);
  ::forms::Picture MouseIcon() const { return mouseIcon_; }
  void MouseIcon(::forms::Picture icon);

  std::function<void()> Paint;
  std::function<void()> Resize;

 protected:
  void Created() override;
  void Teardown() override;
  void RaisePaint() override;
  void RaiseResize() override;
  void RaiseClick() override;
  void RaiseDblClick() override;
  void RaiseMouseDown(int Button, int Shift, float X, float Y) override;
  void RaiseMouseUp(int Button, int Shift, float X, float Y) override;
  void RaiseMouseMove(int Button, int Shift, float X, float Y) override;

 private:
  int borderStyle_ = 0;
  int mousePointer_ = 0;
  ::forms::Picture mouseIcon_;
};

// A timer: raises Timer every Interval milliseconds while Enabled. Interval 0 or
// disabled means off. Setting either property restarts the period from now. Ticks are
// WM_TIMER messages of a hidden window of the runtime, so they arrive on the virtual clock
// in tests (platform::AdvanceTime).
class TimerControl : public Component {
 public:
  TimerControl(Container* parent, std::string name);
  ~TimerControl() override;

  int Interval() const { return interval_; }
  void Interval(int ms);
  bool Enabled() const { return enabled_; }
  void Enabled(bool on);

  std::function<void()> Timer;

  void Teardown() override;
  // The runtime's hidden window delivers a tick.
  void Tick();

 private:
  void Rearm();
  int interval_ = 0;
  bool enabled_ = true;
  UINT_PTR id_ = 0;
  bool armed_ = false;
  bool dead_ = false;
};
using Timer = TimerControl;

// A menu or menu item of a form. An item whose caption is "-" is a separator. A form pops
// a menu up with PopupMenu: its visible items are shown and the chosen one's Click runs
// before PopupMenu returns.
class Menu {
 public:
  Menu(Form* form, std::string name, std::string caption);  // a top-level menu
  Menu(Menu* parent, std::string name, std::string caption);  // an item of a menu
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void Caption(std::string c) { caption_ = std::move(c); }
  bool Enabled() const { return enabled_; }
  void Enabled(bool e) { enabled_ = e; }
  bool Visible() const { return visible_; }
  void Visible(bool v) { visible_ = v; }
  bool Checked() const { return checked_; }
  void Checked(bool c) { checked_ = c; }
  bool IsSeparator() const { return caption_ == "-"; }

  const std::vector<Menu*>& Items() const { return items_; }
  Menu* Parent() const { return parent_; }
  Form* OwnerForm() const { return form_; }

  std::function<void()> Click;

 private:
  std::string name_, caption_;
  bool enabled_ = true, visible_ = true, checked_ = false;
  Form* form_ = nullptr;
  Menu* parent_ = nullptr;
  std::vector<Menu*> items_;
};

// A control array: elements share a name and are told apart by Index. Its events carry
// the element's index first. Elements are loaded in the form's constructor (design) or
// later; within the array a higher index lies on top of a lower one.
//
//   Button1.Load(0); Button1.Load(7);
//   Button1.Click = [this](int Index) { Button1_Click(Index); };
//   Button1(1).ToolTipText("最大化");
template <class T>
class ControlArray {
 public:
  ControlArray(Container* parent, std::string name) : parent_(parent), name_(std::move(name)) {}
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  const std::string& Name() const { return name_; }

  // Creates the element at index (VB's Load statement); an existing one is returned as is.
  T& Load(int index) {
    auto it = elements_.find(index);
    if (it != elements_.end()) return *it->second;
    auto element = std::make_unique<T>(parent_, name_, index);
    T& e = *element;
    Bind(e, index);
    elements_.emplace(index, std::move(element));
    // Keep the elements together in index order, higher above lower.
    Control* below = nullptr;
    for (auto& [i, other] : elements_) {
      if (below) parent_->PlaceAbove(other.get(), below);
      below = other.get();
    }
    return e;
  }
  void Unload(int index) { elements_.erase(index); }

  bool Exists(int index) const { return elements_.count(index) != 0; }
  // The element at index; a missing index is a program error, as in the runtime.
  T& operator()(int index) { return *elements_.at(index); }
  const T& operator()(int index) const { return *elements_.at(index); }
  int Count() const { return static_cast<int>(elements_.size()); }
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (auto& [i, e] : elements_) out.push_back(i);
    return out;
  }

  std::function<void(int Index)> Click;
  std::function<void(int Index)> DblClick;
  std::function<void(int Index, int Button, int Shift, float X, float Y)> MouseDown;
  std::function<void(int Index, int Button, int Shift, float X, float Y)> MouseUp;
  std::function<void(int Index, int Button, int Shift, float X, float Y)> MouseMove;

 private:
  void Bind(T& e, int index) {
    e.Click = [this, index] {
      if (Click) Click(index);
    };
    e.DblClick = [this, index] {
      if (DblClick) DblClick(index);
    };
    e.MouseDown = [this, index](int b, int s, float x, float y) {
      if (MouseDown) MouseDown(index, b, s, x, y);
    };
    e.MouseUp = [this, index](int b, int s, float x, float y) {
      if (MouseUp) MouseUp(index, b, s, x, y);
    };
    e.MouseMove = [this, index](int b, int s, float x, float y) {
      if (MouseMove) MouseMove(index, b, s, x, y);
    };
  }
  Container* parent_;
  std::string name_;
  std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace forms
