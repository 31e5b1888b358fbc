// User controls and their hosts (the container's extender).
#include "platform/forms/user_control.h"

#include <algorithm>

#include "platform/base/arith.h"
#include "platform/forms/detail.h"
#include "platform/forms/form.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {
// Turns a pixel count worked out from twips into a whole number through platform::RoundHalfEven
// before it reaches the window calls.
int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }
}  // namespace

// ---- UserControl ----

UserControl::UserControl() { ScaleMode(vbPixels); }

// The handle is read before DetachWindow lets go of the window, and the window is destroyed only
// afterwards. IsWindow skips a window that is already gone, as it is after Unsite, which takes the
// same steps.
UserControl::~UserControl() {
  HWND h = hWnd();
  DetachWindow();
  if (h && IsWindow(h)) DestroyWindow(h);
}

Form* UserControl::ParentForm() { return host_ ? host_->Parent().ParentForm() : nullptr; }

// Events reach the control only once SiteNow has run Initialize and the property handler, and they
// stop when Unsite begins Terminate or the runtime has ended.
bool UserControl::EventsEnabled() { return initialized_ && !terminated_ && !Ended(); }

// The window's pixel extent times 15 twips per pixel: a window 273 pixels wide reads as 4095
// twips.
double UserControl::Width() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return (r.right - r.left) * 15.0;
}

double UserControl::Height() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return (r.bottom - r.top) * 15.0;
}

// Only one dimension changes; the other is the window's current one turned back into pixels.
// Width(3000) on a control 150 twips high asks for 200 x 10 pixels.
void UserControl::Width(double twips) { Resize(Px(twips / 15.0), Px(Height() / 15.0)); }
void UserControl::Height(double twips) { Resize(Px(Width() / 15.0), Px(twips / 15.0)); }

// Nothing happens before siting. The window keeps the host's position, and a negative size is
// taken as zero. The host then adopts the new window size as its own extent.
void UserControl::Resize(int widthPx, int heightPx) {
  HWND h = hWnd();
  if (!h || !host_) return;
  const RECT at = host_->PixelRect();
  MoveWindow(h, at.left, at.top, std::max(widthPx, 0), std::max(heightPx, 0), TRUE);
  host_->ExtentFromWindow();
}

// changedNames_ holds each name once and is emptied by SaveProperties. propertyChanges_ keeps
// every call, duplicates included, but only while recording.
void UserControl::PropertyChanged(const std::string& PropertyName) {
  if (std::find(changedNames_.begin(), changedNames_.end(), PropertyName) == changedNames_.end())
    changedNames_.push_back(PropertyName);
  if (recording_) propertyChanges_.push_back(PropertyName);
}

// Without a host, the defaults of AmbientProperties are returned unchanged.
AmbientProperties UserControl::Ambient() const {
  AmbientProperties a;
  if (host_) {
    const Container& c = host_->Parent();
    a.Font = c.Font();
    a.BackColor = c.BackColor();
    a.ForeColor = c.ForeColor();
  }
  return a;
}

Control& UserControl::Extender() const { return *host_; }

void UserControl::SizeChanged(WPARAM sizeType) { (void)sizeType; }

// The window starts at the host's top-left corner with no size; Placed gives it its extent at the
// end of SiteNow, after the properties are read. Constituent controls are realized only once this
// window exists to be their parent.
void UserControl::Site(UserControlHostBase* host, HWND parentWindow) {
  host_ = host;
  const RECT r = host->PixelRect();
  HWND h = CreateWindowExA(0, "ZephUserControl", "", WS_CHILD | (host->Visible() ? WS_VISIBLE : 0), r.left, r.top, 0,
                           0, parentWindow, detail::ContainerWndProc, CS_DBLCLKS);
  AttachWindow(h);
  RealizeComponents();
}

void UserControl::Unsite() {
  // terminated_ makes this run once, and an unsited control has nothing to undo. Terminate runs
  // while the constituent controls and the window still exist.
  if (terminated_ || !host_) return;
  terminated_ = true;
  RunHandler([&] { UserControl_Terminate(); });
  TeardownComponents();
  HWND h = hWnd();
  DetachWindow();
  if (h && IsWindow(h)) DestroyWindow(h);
}

// ---- UserControlHostBase ----

UserControlHostBase::UserControlHostBase(Container* parent, std::string name, std::shared_ptr<UserControl> control,
                                         std::optional<PropertyBag> bag, int index)
    : Control(parent, std::move(name), index), control_(std::move(control)), bag_(std::move(bag)) {
  // When the container has no window yet or is not live, siting waits for Realize.
  if (Parent().ContainerWindow() && Parent().Live()) SiteNow();
}

UserControlHostBase::~UserControlHostBase() { Teardown(); }

HWND UserControlHostBase::hWnd() const { return control_->hWnd(); }

void UserControlHostBase::Realize() {
  if (!sited_ && Parent().ContainerWindow()) SiteNow();
}

// sited_ is set first so that a later Realize does not site again and so that Placed, which needs
// it, does its work at the end. initialized_ is set after the property handler, so events wait
// until then, and before Placed, so the Resize from the first extent reaches the control.
void UserControlHostBase::SiteNow() {
  sited_ = true;
  UserControl& c = *control_;
  c.Site(this, Parent().ContainerWindow());
  RunHandler([&] { c.UserControl_Initialize(); });
  if (bag_) {
    RunHandler([&] { c.UserControl_ReadProperties(*bag_); });
  } else {
    RunHandler([&] { c.UserControl_InitProperties(); });
  }
  c.initialized_ = true;
  Placed();
}

void UserControlHostBase::Teardown() {
  if (sited_) control_->Unsite();
}

PropertyBag UserControlHostBase::SaveProperties() {
  PropertyBag bag;
  RunHandler([&] { control_->UserControl_WriteProperties(bag); });
  // Saving brings the stored state up to date, so the list of changed names starts over.
  control_->changedNames_.clear();
  return bag;
}

void UserControlHostBase::Placed() {
  HWND h = control_->hWnd();
  // placing_ refuses a nested call made while MoveWindow or ShowWindow sends their messages.
  if (!sited_ || !h || placing_) return;
  placing_ = true;
  const RECT r = PixelRect();
  RECT before{};
  GetWindowRect(h, &before);
  const bool extentChanged = Width() != placedWidth_ || Height() != placedHeight_;
  placedWidth_ = Width();
  placedHeight_ = Height();
  MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  if (IsWindow(h) && ((GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0) != Visible())
    ShowWindow(h, Visible() ? SW_SHOW : SW_HIDE);
  placing_ = false;
  // A new extent that rounds to the same pixels sends the window no size message; the
  // control still hears of it, as it hears of every new extent.
  const bool samePixels = before.right - before.left == r.right - r.left && before.bottom - before.top == r.bottom - r.top;
  // For example, when two widths give the same pixel rectangle, MoveWindow changes nothing and
  // sends no size message, so Resize is raised here instead. When the pixels did change, the size
  // message already brings Resize.
  if (extentChanged && samePixels && IsWindow(h) && control_->EventsEnabled()) {
    RunHandler([&] { control_->RaiseResize(); });
  }
}

void UserControlHostBase::ZOrderChanged(int position) {
  if (position == 0 && control_->hWnd()) BringWindowToTop(control_->hWnd());
}

// Recording the placed extent too means the next Placed sees no change and raises no second
// Resize.
void UserControlHostBase::ExtentFromWindow() {
  RECT r{};
  GetWindowRect(control_->hWnd(), &r);
  SetExtent(Parent().PixelsToScale(r.right - r.left), Parent().PixelsToScale(r.bottom - r.top));
  placedWidth_ = Width();
  placedHeight_ = Height();
}

}  // namespace forms
