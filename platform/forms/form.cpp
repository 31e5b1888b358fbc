// Forms: their window, properties, single instances, loading and unloading.
#include "platform/forms/form.h"

#include <algorithm>
#include <utility>

#include "platform/base/arith.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/program_folder.h"
#include "platform/forms/detail.h"
#include "platform/windows/session_end.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {

int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

// The type recorded at load lets FindLoaded return the loaded instance of a form class; the entry
// owns the form.
struct LoadedForm {
  std::type_index type;
  std::unique_ptr<Form> form;
};

struct FormsState {
  std::vector<LoadedForm> loaded;               // in load order
  std::vector<std::unique_ptr<Form>> graveyard;  // unloaded, waiting for their handlers to return
  bool reaping = false;
  bool quitWhenNoneLoaded = false;
};

// Never destroyed: forms must not outlive the windows module's state at exit.
FormsState& Forms() {
  static FormsState* state = new FormsState;
  return *state;
}

// Style 0 has no frame; 3 and 4 get the same bits and differ only in the tool-window style
// ApplyStyles gives 4 and 5; 2 and any unlisted value get the full sizable frame with both boxes.
LONG_PTR StyleFor(int borderStyle) {
  switch (borderStyle) {
    case 0: return 0;
    case 1: return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case 3: return WS_CAPTION | WS_SYSMENU;
    case 4: return WS_CAPTION | WS_SYSMENU;
    case 5: return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    default: return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  }
}

}  // namespace

// ---- Form ----

Form::Form(std::string name) : name_(std::move(name)) {
  // The window starts at 320×240 pixels with the default border style and the container procedure
  // shared with picture boxes and user controls.
  HWND h = CreateWindowExA(WS_EX_APPWINDOW, "ZephForm", "", StyleFor(borderStyle_), 0, 0, 320, 240, nullptr,
                           detail::ContainerWndProc, CS_DBLCLKS);
  AttachWindow(h);
}

Form::~Form() {
  HWND h = hWnd();
  DetachWindow();
  if (h && IsWindow(h)) DestroyWindow(h);
}

LRESULT Form::HandleMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_CLOSE never reaches the default handling: the form goes through Unload, so Form_Unload can
  // cancel, and while events are off the close is ignored.
  if (msg == WM_CLOSE) {
    if (EventsEnabled()) forms::Unload(*this);
    return 0;
  }
  return Container::HandleMessage(h, msg, wParam, lParam);
}

bool Form::EventsEnabled() { return loaded_ && !Ended() && !detail::Reaping(); }

std::string Form::Caption() const { return GetWindowTextA(hWnd()); }
void Form::Caption(const std::string& text) { SetWindowTextA(hWnd(), text.c_str()); }

// A size set in twips reads back as set, not as the whole pixels it was placed at, until
// the window is placed otherwise (the user, the system, a maximise).
double Form::Kept(int index, LONG pixels) const {
  // Twips are 15 per pixel. Setting Width to 1000 places 67 pixels; while the window stays 67 wide
  // Width reads 1000, but at 80 wide it reads 1200.
  return setByTwips_ && setPixels_[index] == pixels ? setTwips_[index] : pixels * 15.0;
}

double Form::Left() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return Kept(0, r.left);
}
double Form::Top() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return Kept(1, r.top);
}
double Form::Width() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return Kept(2, r.right - r.left);
}
double Form::Height() const {
  RECT r{};
  GetWindowRect(hWnd(), &r);
  return Kept(3, r.bottom - r.top);
}
// Each setter fills the other values from current readings, which come through Kept, so untouched
// values keep their set twips.
void Form::Left(double twips) { Move(twips); }
void Form::Top(double twips) { Move(Left(), twips); }
void Form::Width(double twips) { Move(Left(), Top(), twips); }
void Form::Height(double twips) { Move(Left(), Top(), Width(), twips); }

void Form::Move(double left, std::optional<double> top, std::optional<double> width, std::optional<double> height) {
  const double t = top.value_or(Top()), w = width.value_or(Width()), h = height.value_or(Height());
  const double twips[4] = {left, t, w, h};
  for (int i = 0; i < 4; ++i) {
    setPixels_[i] = Px(twips[i] / 15.0);
    setTwips_[i] = twips[i];
  }
  // A negative size is placed as none, and reads back as none.
  for (int i = 2; i < 4; ++i) {
    // Only width and height are clamped; a negative left or top is placed as given.
    if (setPixels_[i] < 0) {
      setPixels_[i] = 0;
      setTwips_[i] = 0;
    }
  }
  setByTwips_ = true;
  Place(setPixels_[0], setPixels_[1], setPixels_[2], setPixels_[3]);
}

// Place does not update setPixels_, so placing at a size other than the one set makes Kept fall
// back to pixels × 15.
void Form::Place(int x, int y, int w, int h) { MoveWindow(hWnd(), x, y, std::max(w, 0), std::max(h, 0), TRUE); }

bool Form::Visible() const { return IsWindowVisible(hWnd()) != FALSE; }

void Form::Visible(bool v) {
  if (v) {
    Show();
  } else {
    Hide();
  }
}

// The modal argument is not used, so Show returns at once. An owner, once given, is kept by later
// calls that pass none.
void Form::Show(int modal, Form* owner) {
  (void)modal;
  HWND h = hWnd();
  if (!h) return;
  if (owner) owner_ = owner;
  const bool first = !shownOnce_;
  shownOnce_ = true;
  // Centred on the owner it is first shown with; without one it stays centred on the screen.
  if (first && startUpPosition_ == vbStartUpOwner && owner_ && owner_->hWnd()) {
    // Centred only on first show: an owner spanning x 100 to 500 and a form 200 wide gives left
    // 100 + (400 - 200) / 2 = 200.
    RECT o{}, r{};
    GetWindowRect(owner_->hWnd(), &o);
    GetWindowRect(h, &r);
    const int w = r.right - r.left, ht = r.bottom - r.top;
    Place(o.left + (o.right - o.left - w) / 2, o.top + (o.bottom - o.top - ht) / 2, w, ht);
  }
  // resizes_ counts Resize events, so if showing already raised one, the first show adds none;
  // otherwise it raises exactly one.
  const int before = resizes_;
  int cmd = SW_SHOW;
  // A state command is chosen only when the window's actual state differs from windowState_;
  // otherwise plain SW_SHOW keeps it.
  if (windowState_ == vbMinimized && !IsIconic(h)) cmd = SW_SHOWMINIMIZED;
  if (windowState_ == vbMaximized && !IsZoomed(h)) cmd = SW_SHOWMAXIMIZED;
  if (windowState_ == vbNormal && (IsZoomed(h) || IsIconic(h))) cmd = SW_SHOWNORMAL;
  ShowWindow(h, cmd);
  InvalidateRect(h, nullptr, TRUE);
  if (first && resizes_ == before && EventsEnabled()) RunHandler([&] { RaiseResize(); });
}

void Form::Hide() {
  if (hWnd()) ShowWindow(hWnd(), SW_HIDE);
}

void Form::WindowState(int state) {
  if (state < vbNormal || state > vbMaximized) return;
  windowState_ = state;
  // A hidden form only records the state; Show applies it.
  if (!Visible()) return;  // applied when shown
  HWND h = hWnd();
  switch (state) {
    case vbMinimized: ShowWindow(h, SW_MINIMIZE); break;
    case vbMaximized: ShowWindow(h, SW_SHOWMAXIMIZED); break;
    default: ShowWindow(h, SW_SHOWNORMAL); break;
  }
}

void Form::RaiseResize() {
  ++resizes_;
  Form_Resize();
}

void Form::SizeChanged(WPARAM sizeType) {
  (void)sizeType;
  HWND h = hWnd();
  if (!Visible()) return;  // a hidden form keeps the state it was given
  // The state is read back from the window, so a user's minimise or maximise shows in WindowState.
  windowState_ = IsIconic(h) ? vbMinimized : IsZoomed(h) ? vbMaximized : vbNormal;
}

void Form::BorderStyle(int style) {
  borderStyle_ = style;
  ApplyStyles();
}

void Form::ShowInTaskbar(bool show) {
  showInTaskbar_ = show;
  showInTaskbarSet_ = true;
  ApplyStyles();
}

// All frame bits are cleared before the style's own are set, so a change never keeps old buttons.
// Styles 4 and 5 become tool windows and stay off the taskbar unless ShowInTaskbar was set, which
// wins either way.
void Form::ApplyStyles() {
  HWND h = hWnd();
  const LONG_PTR frame = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  const LONG_PTR style = (GetWindowLongA(h, GWL_STYLE) & ~frame) | StyleFor(borderStyle_);
  SetWindowLongA(h, GWL_STYLE, style);
  const bool tool = borderStyle_ == 4 || borderStyle_ == 5;
  const bool taskbar = showInTaskbarSet_ ? showInTaskbar_ : !tool;
  LONG_PTR ex = GetWindowLongA(h, GWL_EXSTYLE) & ~(WS_EX_TOOLWINDOW | WS_EX_APPWINDOW);
  if (tool) ex |= WS_EX_TOOLWINDOW;
  if (taskbar) ex |= WS_EX_APPWINDOW;
  SetWindowLongA(h, GWL_EXSTYLE, ex);
}

void Form::MousePointer(int pointer) {
  mousePointer_ = pointer;
  ShowCursorOf(hWnd(), mousePointer_, mouseIcon_);
}

void Form::MouseIcon(::forms::Picture icon) {
  mouseIcon_ = std::move(icon);
  ShowCursorOf(hWnd(), mousePointer_, mouseIcon_);
}

void Form::ZOrder(int position) {
  if (position == 0 && hWnd()) BringWindowToTop(hWnd());
}

void Form::RunLoad() {
  // Set first, so EventsEnabled is true during Form_Load.
  loaded_ = true;
  // Owner start-up is centred on the screen here too, then on the owner at first Show if one is
  // given; a 400-wide form on a 1920-wide screen gets left 760.
  if (startUpPosition_ == vbStartUpScreen || startUpPosition_ == vbStartUpOwner) {
    RECT r{};
    GetWindowRect(hWnd(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    Place((GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h);
  }
  RealizeComponents();  // user controls: Initialize and their properties, before Load
  RunHandler([&] { Form_Load(); });
}

bool Form::RunUnload(bool raiseEvents) {
  // Returns true at once when not loaded or already unloading, so unloading the same form from
  // inside Form_Unload does not run it twice.
  if (unloading_ || !loaded_) return true;
  unloading_ = true;
  if (raiseEvents) {
    int cancel = 0;
    RunHandler([&] { Form_Unload(cancel); });
    // A nonzero cancel leaves the form loaded as it was and reports failure.
    if (cancel != 0) {
      unloading_ = false;
      return false;
    }
  }
  // Components are torn down while the window still exists.
  TeardownComponents();
  loaded_ = false;
  HWND h = hWnd();
  DetachWindow();
  if (h && IsWindow(h)) DestroyWindow(h);
  return true;
}

// ---- single instances ----

namespace detail {

Form* FindLoaded(std::type_index type) {
  for (auto& f : Forms().loaded) {
    if (f.type == type) return f.form.get();
  }
  return nullptr;
}

// The form is listed before RunLoad, so code in Form_Load already finds it through FindLoaded.
Form& AdoptAndLoad(std::type_index type, std::unique_ptr<Form> form) {
  Form& f = *form;
  Forms().loaded.push_back({type, std::move(form)});
  f.RunLoad();
  return f;
}

void Bury(std::unique_ptr<Form> form) { Forms().graveyard.push_back(std::move(form)); }

void PurgeGraveyard() {
  auto& s = Forms();
  if (s.reaping) return;
  s.reaping = true;
  // Destroying a form may tear down user controls whose code unloads still others.
  while (!s.graveyard.empty()) {
    // The list is moved out and the member cleared before destroying, so forms buried by
    // destructors land in a fresh list and the loop repeats until none are added.
    auto dead = std::move(s.graveyard);
    s.graveyard.clear();
    dead.clear();
  }
  s.reaping = false;
}

bool Reaping() { return Forms().reaping; }

// Forms are unloaded newest first without raising Form_Unload, then destroyed through the
// graveyard like any unloaded form.
void ResetForms() {
  auto& s = Forms();
  s.quitWhenNoneLoaded = false;
  while (!s.loaded.empty()) {
    auto entry = std::move(s.loaded.back());
    s.loaded.pop_back();
    entry.form->RunUnload(false);
    s.graveyard.push_back(std::move(entry.form));
  }
  PurgeGraveyard();
}

void QuitWhenNoFormsLoaded(bool on) { Forms().quitWhenNoneLoaded = on; }

void FormUnloaded() {
  // A handler that unloads the last form may still load another before it returns.
  if (!InsideOuterDispatch()) QuitIfNoFormsLoaded();
}

void QuitIfNoFormsLoaded() {
  auto& s = Forms();
  if (s.quitWhenNoneLoaded && s.loaded.empty()) platform::QuitMessageLoop();
}

}  // namespace detail

bool Unload(Form& form) {
  auto& s = Forms();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const LoadedForm& f) { return f.form.get() == &form; });
  if (it == s.loaded.end()) return true;
  if (!form.RunUnload(true)) return false;
  // The Unload handler may itself have reset the runtime or unloaded other forms.
  it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const LoadedForm& f) { return f.form.get() == &form; });
  // The earlier iterator may be invalid; a form no longer listed is reported as unloaded.
  if (it == s.loaded.end()) return true;
  auto owned = std::move(it->form);
  s.loaded.erase(it);
  // Buried rather than destroyed, since a handler may still be running on it; PurgeGraveyard frees
  // it later.
  detail::Bury(std::move(owned));
  detail::FormUnloaded();
  return true;
}

std::vector<Form*> LoadedForms() {
  std::vector<Form*> out;
  for (auto& f : Forms().loaded) out.push_back(f.form.get());
  return out;
}

namespace {
DisplayStarter& Starter() {
  static DisplayStarter start = nullptr;
  return start;
}
}  // namespace

void RegisterDisplayStarter(DisplayStarter start) { Starter() = start; }

int RunProgram(const std::function<void()>& loadStartupForm) {
  // Before the display, whose loop then watches for them too.
  platform::CatchSessionEndSignals();
  if (DisplayStarter start = Starter()) start();
  platform::UseRealClock();
  detail::SetRealEnd(true);
  detail::QuitWhenNoFormsLoaded(true);
  // What a killed run was writing is of no use to this one.
  platform::RemoveStaleScratchFiles(platform::ProgramFolder());
  RunHandler(loadStartupForm);
  // The message loop runs only if the startup code left a form loaded; the result is always 0.
  if (!LoadedForms().empty()) platform::RunMessageLoop();
  return 0;
}

}  // namespace forms
