#pragma once
// User controls: reusable controls with their own child window, properties kept in the
// container's property bag, and events raised to the container.
//
// A user control derives from forms::UserControl, overrides the lifecycle events it needs
// and declares its events to the container as std::function members:
//
//   class SFProgressBar : public forms::UserControl {
//    public:
//     void UserControl_InitProperties() override;
//     void UserControl_ReadProperties(forms::PropertyBag& PropBag) override;
//     void UserControl_WriteProperties(forms::PropertyBag& PropBag) override;
//   };
//
// A container places it with a host member, which is also the control's extender (name,
// Left/Top/Width/Height in the container's scale, Visible, Move, ZOrder):
//
//   forms::UserControlHost<SFProgressBar> SFProgressBar1{this, "SFProgressBar1"};
//   SFProgressBar1.Move(360, 1320, 4095, 150);      // extender
//   SFProgressBar1->Max(100);                        // the control's own members
//
// Lifecycle, run by the host: the control object is constructed (with its constituent
// controls) with the host, then sited when the container is live: on a form, when the
// form loads, after the form's constructor (its design state, Font included) and before
// Form_Load; on a live container at once. Siting creates its window as a child of the
// container's window (0 x 0 until the extent is set), its constituent windows follow, then
// UserControl_Initialize, then exactly one of UserControl_InitProperties (no bag: a new
// instance) or UserControl_ReadProperties (placed from a bag), then the extent is applied
// (WM_SIZE, so Resize). UserControl_WriteProperties runs when the host saves the bag.
// UserControl_Terminate runs when the form unloads (or the host is destroyed), before the
// control's window is destroyed.
//
// The host owns the control through std::shared_ptr; code that must keep the control alive
// across a call that may unload its form (a window procedure) takes a counted reference:
// shared_from_this() / WeakSelf().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/forms/control.h"
#include "platform/forms/picture.h"
#include "platform/forms/property_bag.h"
#include "platform/forms/runtime.h"
#include "platform/forms/stdfont.h"

namespace forms {

class UserControlHostBase;

// What the container tells its controls about itself.
struct AmbientProperties {
  StdFont Font;
  OLE_COLOR BackColor = 0x8000000F;
  OLE_COLOR ForeColor = 0x80000012;
  bool UserMode = true;
};

class UserControl : public Container, public std::enable_shared_from_this<UserControl> {
 public:
  UserControl();
  ~UserControl() override;

  HWND hWnd() const { return ContainerWindow(); }
  Form* ParentForm() override;

  // The control's size, in twips. Setting it resizes the control's window (and so its
  // extender) at once.
  double Width() const;
  double Height() const;
  void Width(double twips);
  void Height(double twips);
  // ScaleWidth / ScaleHeight come from Container; a user control's scale is pixels.

  int MousePointer() const { return mousePointer_; }
  void MousePointer(int pointer) { mousePointer_ = pointer; }
  ::forms::Picture MouseIcon() const { return mouseIcon_; }
  void MouseIcon(::forms::Picture icon) { mouseIcon_ = std::move(icon); }

  // Tells the container that a property's stored state is out of date. The control keeps
  // the names changed since its properties were last saved, each once, so that what it
  // holds does not grow with how long it runs.
  void PropertyChanged(const std::string& PropertyName);
  const std::vector<std::string>& ChangedProperties() const { return changedNames_; }
  // Every call in order, kept only from RecordPropertyChanges() on (for tests).
  void RecordPropertyChanges() {
    recording_ = true;
    propertyChanges_.clear();
  }
  const std::vector<std::string>& PropertyChanges() const { return propertyChanges_; }

  // The container's ambient properties (a copy: changing it changes nothing outside).
  AmbientProperties Ambient() const;
  // The extender: the host through which the container sees this control. Only valid
  // once sited.
  Control& Extender() const;
  bool Sited() const { return host_ != nullptr; }

  std::weak_ptr<UserControl> WeakSelf() { return weak_from_this(); }
  bool EventsEnabled() override;
  bool Live() override { return initialized_; }
  std::shared_ptr<void> KeepAlive() override { return weak_from_this().lock(); }

  // Lifecycle and own events.
  virtual void UserControl_Initialize() {}
  virtual void UserControl_InitProperties() {}
  virtual void UserControl_ReadProperties(PropertyBag& PropBag) { (void)PropBag; }
  virtual void UserControl_WriteProperties(PropertyBag& PropBag) { (void)PropBag; }
  virtual void UserControl_Terminate() {}
  virtual void UserControl_Resize() {}
  virtual void UserControl_Paint() {}
  virtual void UserControl_Click() {}
  virtual void UserControl_DblClick() {}
  virtual void UserControl_MouseDown(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void UserControl_MouseUp(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void UserControl_MouseMove(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }

 protected:
  void RaisePaint() override { UserControl_Paint(); }
  void RaiseResize() override { UserControl_Resize(); }
  void RaiseClick() override { UserControl_Click(); }
  void RaiseDblClick() override { UserControl_DblClick(); }
  void RaiseMouseDown(int b, int s, float x, float y) override { UserControl_MouseDown(b, s, x, y); }
  void RaiseMouseUp(int b, int s, float x, float y) override { UserControl_MouseUp(b, s, x, y); }
  void RaiseMouseMove(int b, int s, float x, float y) override { UserControl_MouseMove(b, s, x, y); }
  void SizeChanged(WPARAM sizeType) override;

 private:
  friend class UserControlHostBase;
  void Site(UserControlHostBase* host, HWND parentWindow);
  void Unsite();
  void Resize(int widthPx, int heightPx);

  UserControlHostBase* host_ = nullptr;
  int mousePointer_ = 0;
  ::forms::Picture mouseIcon_;
  std::vector<std::string> changedNames_;
  std::vector<std::string> propertyChanges_;
  bool recording_ = false;
  bool initialized_ = false;
  bool terminated_ = false;
};

// The container's side of a user control: its extender and owner.
class UserControlHostBase : public Control {
 public:
  ~UserControlHostBase() override;

  HWND hWnd() const;
  bool Windowless() const override { return false; }
  void Realize() override;
  void Teardown() override;

  // Saves the control's properties (UserControl_WriteProperties) into a fresh bag.
  PropertyBag SaveProperties();
  std::shared_ptr<UserControl> Base() const { return control_; }

 protected:
  UserControlHostBase(Container* parent, std::string name, std::shared_ptr<UserControl> control,
                      std::optional<PropertyBag> bag, int index);
  void Placed() override;
  void ZOrderChanged(int position) override;

 private:
  friend class UserControl;
  void SiteNow();
  void ExtentFromWindow();  // the control sized its own window

  std::shared_ptr<UserControl> control_;
  std::optional<PropertyBag> bag_;
  bool sited_ = false;
  bool placing_ = false;
  double placedWidth_ = 0, placedHeight_ = 0;  // the extent last placed
};

template <class T>
class UserControlHost : public UserControlHostBase {
 public:
  // bag: the stored properties the control is placed from (ReadProperties); without one
  // it is a new instance (InitProperties).
  UserControlHost(Container* parent, std::string name, std::optional<PropertyBag> bag = std::nullopt,
                  int index = -1)
      : UserControlHostBase(parent, std::move(name), std::make_shared<T>(), std::move(bag), index) {}

  T* operator->() const { return static_cast<T*>(Base().get()); }
  T& operator*() const { return static_cast<T&>(*Base()); }
  std::shared_ptr<T> Object() const { return std::static_pointer_cast<T>(Base()); }
};

}  // namespace forms
