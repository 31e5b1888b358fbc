#pragma once
// Forms: each window of the programs derives from forms::Form, declares its controls as
// members, gives them their design state in its constructor, binds its controls' events
// there, and overrides its own events (Form_Load, Form_Resize, ...).
//
//   class Form1 : public forms::Form {
//    public:
//     Form1() : Form("Form1") {
//       ScaleMode(forms::vbPixels);
//       T4.Interval(3000); T4.Enabled(false);
//       T4.Timer = [this] { T4_Timer(); };
//     }
//     void Form_Load() override;
//     forms::Timer T4{this, "T4"};
//   };
//
// Forms are made only through Get (a form constructed otherwise is never loaded and
// raises no events). Single instances, loaded on first use: forms::Get<Form1>() constructs the form (its
// design state, hidden), then runs Form_Load, then returns it; later calls return the
// same instance. Unload<Form1>() raises Form_Unload (which may cancel), releases its timers
// and user controls and destroys its windows; it is a no-op when the form is not loaded
// and never loads it. The next Get<Form1>() loads a fresh instance. A form unloaded inside
// one of its own handlers (or any handler) is destroyed only when the outermost event
// dispatch returns, so the handler may go on touching its members. A reference from Get
// stays valid until the form is unloaded and the next event dispatch begins.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/base/types.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/picture.h"
#include "platform/forms/runtime.h"

namespace forms {

class Form : public Container {
 public:
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Name() const { return name_; }
  HWND hWnd() const { return ContainerWindow(); }
  Form* ParentForm() override { return this; }
  bool Loaded() const { return loaded_; }

  // The window title.
  std::string Caption() const;
  void Caption(const std::string& text);

  // Outer position and size, in twips (15 per pixel), whatever the ScaleMode.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void Left(double twips);
  void Top(double twips);
  void Width(double twips);
  void Height(double twips);
  void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
            std::optional<double> height = {});

  bool Visible() const;
  void Visible(bool v);  // true = Show
  // Modeless only: a modal request is shown modeless (nothing here waits for a user).
  // The owner is remembered (Owner). The first show raises Resize.
  void Show(int modal = 0, Form* owner = nullptr);
  Form* Owner() const { return owner_; }
  void Hide();

  // 0 normal, 1 minimised, 2 maximised. Setting it resizes the window and raises Resize;
  // on a hidden form the state is kept and applied when it is shown.
  int WindowState() const { return windowState_; }
  void WindowState(int state);

  ::forms::Picture Icon() const { return icon_; }
  void Icon(::forms::Picture icon) { icon_ = std::move(icon); }
  // 0 default, 6-9 sizing cursors, 99 custom (MouseIcon). The window shows it (see
  // platform::CurrentCursor).
  int MousePointer() const { return mousePointer_; }
  void MousePointer(int pointer);
  ::forms::Picture MouseIcon() const { return mouseIcon_; }
  void MouseIcon(::forms::Picture icon);

  // Design properties. BorderStyle: 0 none, 1 fixed single, 2 sizable (default), 3 fixed
  // dialog, 4 fixed tool window, 5 sizable tool window.
  int BorderStyle() const { return borderStyle_; }
  void BorderStyle(int style);
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void ShowInTaskbar(bool show);
  // 0 manual, 1 centre of the owner it is first shown with (of the screen until then),
  // 2 centre of the screen, 3 system default; applied when the form loads.
  int StartUpPosition() const { return startUpPosition_; }
  void StartUpPosition(int pos) { startUpPosition_ = pos; }

  // 0: bring the window to the front; 1: send it to the back.
  void ZOrder(int position = 0);

  // Pops up a menu of this form at the cursor (or at X, Y in this form's scale). In a test
  // the scripted choice (forms::ScriptPopupChoices) picks an enabled, visible item by
  // caption and its Click runs before PopupMenu returns; with no script nothing is chosen.
  void PopupMenu(Menu& menu, int flags = 0, std::optional<double> X = {}, std::optional<double> Y = {},
                 Menu* defaultMenu = nullptr);

  // The form's own events. Button/Shift: masks 1/2/4; X, Y in the form's scale.
  virtual void Form_Load() {}
  virtual void Form_Unload(int& Cancel) { (void)Cancel; }
  virtual void Form_Paint() {}
  virtual void Form_Resize() {}
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_MouseDown(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void Form_MouseUp(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
  virtual void Form_MouseMove(int Button, int Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }

  // ---- runtime ----
  void RunLoad();                    // places the form, raises Form_Load
  bool RunUnload(bool raiseEvents);  // false when Form_Unload cancelled
  bool EventsEnabled() override;
  bool Live() override { return loaded_; }
  // WM_CLOSE (the system's close command) unloads the form.
  LRESULT HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void RaisePaint() override { Form_Paint(); }
  void RaiseResize() override;
  void RaiseClick() override { Form_Click(); }
  void RaiseDblClick() override { Form_DblClick(); }
  void RaiseMouseDown(int b, int s, float x, float y) override { Form_MouseDown(b, s, x, y); }
  void RaiseMouseUp(int b, int s, float x, float y) override { Form_MouseUp(b, s, x, y); }
  void RaiseMouseMove(int b, int s, float x, float y) override { Form_MouseMove(b, s, x, y); }
  void SizeChanged(WPARAM sizeType) override;

 private:
  void ApplyStyles();
  void Place(int x, int y, int w, int h);
  // What the window holds of the twips last set: each of left, top, width and height
  // while the window still has the pixels they were placed at.
  double Kept(int index, LONG pixels) const;

  // The twips last set through Move (left, top, width, height) and the pixels they gave.
  double setTwips_[4] = {0, 0, 0, 0};
  LONG setPixels_[4] = {0, 0, 0, 0};
  bool setByTwips_ = false;

  std::string name_;
  bool loaded_ = false;
  bool unloading_ = false;
  bool shownOnce_ = false;
  int resizes_ = 0;
  int windowState_ = 0;
  int borderStyle_ = 2;
  bool showInTaskbar_ = true;
  bool showInTaskbarSet_ = false;
  int startUpPosition_ = 3;
  int mousePointer_ = 0;
  ::forms::Picture icon_, mouseIcon_;
  Form* owner_ = nullptr;
};

// ---- single instances ----
namespace detail {
Form* FindLoaded(std::type_index type);
// Takes ownership and marks the form loaded, then runs its Load; returns the form.
Form& AdoptAndLoad(std::type_index type, std::unique_ptr<Form> form);
}  // namespace detail

// The loaded instance of F, loading it first if needed.
template <class F>
F& Get() {
  static_assert(std::is_base_of_v<Form, F>, "Get<F>: F must derive from forms::Form");
  if (Form* f = detail::FindLoaded(std::type_index(typeid(F)))) return static_cast<F&>(*f);
  return static_cast<F&>(detail::AdoptAndLoad(std::type_index(typeid(F)), std::make_unique<F>()));
}

template <class F>
bool IsLoaded() {
  return detail::FindLoaded(std::type_index(typeid(F))) != nullptr;
}

// Unloads a form: a no-op when it is not loaded (never loads it). Returns false when
// Form_Unload cancelled.
bool Unload(Form& form);
template <class F>
bool Unload() {
  if (Form* f = detail::FindLoaded(std::type_index(typeid(F)))) return Unload(*f);
  return true;
}

// The loaded forms, in load order.
std::vector<Form*> LoadedForms();

// The program's entry: loads the start-up form and runs the message loop on the real
// clock until End or until no form is loaded any more. In a program End exits the process.
int RunProgram(const std::function<void()>& loadStartupForm);
template <class F>
int RunProgram() {
  return RunProgram([] { Get<F>(); });
}

// ---- pop-up menus in tests ----
// Each popup takes the next scripted choice: the caption of the item to click ("" chooses
// nothing). Items are matched among the visible items, sub-menus included; a separator,
// a disabled item or an unknown caption chooses nothing.
void ScriptPopupChoices(std::initializer_list<std::string> captions);
struct PopupRecord {
  std::string form, menu;
  std::vector<std::string> items;  // captions of the visible items, top to bottom ("-" separators)
  std::vector<bool> enabled;       // per item in items
  std::string chosen;              // caption clicked, "" when none
  POINT at{};                      // where it popped up, in screen pixels
};
const std::vector<PopupRecord>& PopupLog();

}  // namespace forms
