#pragma once
// The forms runtime's global objects and statements: App, Screen, MsgBox, End, DoEvents,
// and the constants the windows of the programs are written with.
//
// Tests drive everything here without a display: MsgBox answers come from a script (or
// the default button), and End never ends the test process (see End below).
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/program_folder.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

namespace forms {

using ::OLE_COLOR;
using ::TranslateColor;  // gdi's

// ScaleMode.
inline constexpr int vbTwips = 1;
inline constexpr int vbPixels = 3;
// WindowState.
inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;
// MousePointer.
inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbSizeNESW = 6;
inline constexpr int vbSizeNS = 7;
inline constexpr int vbSizeNWSE = 8;
inline constexpr int vbSizeWE = 9;
inline constexpr int vbCustom = 99;
// Mouse event arguments: Button and Shift masks.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;
// BackStyle of labels.
inline constexpr int vbTransparent = 0;
inline constexpr int vbOpaque = 1;
// StartUpPosition of forms.
inline constexpr int vbStartUpManual = 0;
inline constexpr int vbStartUpOwner = 1;
inline constexpr int vbStartUpScreen = 2;
inline constexpr int vbStartUpWindowsDefault = 3;

// MsgBox buttons, icons, default button, and answers.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// App.Path is the program folder (platform::ProgramFolder()); it has no trailing separator.
namespace App {
std::string Path();
std::string EXEName();
std::string Title();  // the default MsgBox title
void SetTitle(std::string title);
}  // namespace App

// App.Path & "\zephskin\Config.ini" as a path here.
using platform::LocalPath;

// The screen, in twips at 15 twips per pixel; its pixel size is the windows module's.
namespace Screen {
double Width();
double Height();
inline constexpr int TwipsPerPixelX() { return 15; }
inline constexpr int TwipsPerPixelY() { return 15; }
}  // namespace Screen

// MsgBox: the answer is the next scripted one when a test scripted any; otherwise (no
// display here) the default button: the first one unless vbDefaultButton2/3 is given.
// Every box shown is logged.
int MsgBox(const std::string& Prompt, int Buttons = vbOKOnly, const std::string& Title = App::Title());

class Form;
class Menu;

// A display shows message boxes and pop-up menus on screen; without one (tests, no
// display) answers and choices come from the scripts. A scripted answer or choice still
// comes first.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // The answer (vbOK ... vbNo) the user gave.
  virtual int ShowMessageBox(const std::string& prompt, int buttons, const std::string& title) = 0;
  // Pops menu up at the cursor and waits; the item clicked (enabled, not a separator), or null.
  virtual Menu* ShowPopupMenu(Form& form, Menu& menu) = 0;
};
void SetDialogHost(DialogHost* host);  // null: none
DialogHost* GetDialogHost();

// The programs link a display backend that registers its start here; RunProgram calls it
// before the start-up form loads, and it takes the display when there is one. Tests link
// none and stay headless.
using DisplayStarter = void (*)();
void RegisterDisplayStarter(DisplayStarter start);

// The answers a MsgBox style offers, in the order its buttons show; the default one
// (vbDefaultButton2/3 where that button exists, else the first); and the answer when the
// user closes the box without a button: Cancel where there is one, OK for a box with OK
// alone, else No (an offer closed unanswered is declined), else the default.
std::vector<int> MsgBoxButtons(int buttons);
int MsgBoxDefaultAnswer(int buttons);
int MsgBoxClosedAnswer(int buttons);

struct MsgBoxRecord {
  std::string prompt;
  int buttons = 0;
  std::string title;
  int answer = 0;
};
void ScriptMsgBoxAnswers(std::initializer_list<int> answers);  // appended to the script
const std::vector<MsgBoxRecord>& MsgBoxLog();

// End: ends the program at once. No Unload handler runs.
// In the programs (after RunProgram) the process exits. Everywhere else (tests) End records
// the call, marks the program ended and throws EndProgram, which the runtime catches at
// the outermost event dispatch, so the handler that called End stops there and the test
// goes on. From then on no event is raised from messages or timers until
// platform::ResetPlatform. A test that calls a handler directly (not through a message)
// sees EndProgram itself (EXPECT_THROW or forms::RunHandler).
struct EndProgram : std::exception {
  const char* what() const noexcept override { return "End"; }
};
[[noreturn]] void End();
bool Ended();     // End was called since the last reset
int EndCount();   // how many times (more than once only if code outside events called it)

// Runs code as an event handler would run: End inside it is caught here. Returns false
// when the code called End.
template <class F>
bool RunHandler(F&& code);

// DoEvents: dispatches everything that is due without blocking; returns the number of
// loaded forms, as the runtime does.
int DoEvents();

// ---- runtime internals shared by the units of this module and by control authors ----

// An event dispatch frame. Every event raised by the runtime runs inside one; a form
// unloaded inside a handler is destroyed only once the outermost frame has closed.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  static int Depth();
};

// Raises an event bound as a std::function (or any callable that tests true when bound):
// nothing happens when it is unbound. End inside it is caught at the outermost frame.
template <class Handler, class... Args>
void Raise(const Handler& handler, Args&&... args) {
  if (!handler || Ended()) return;
  RunHandler([&] { handler(std::forward<Args>(args)...); });
}

namespace detail {
void EnsureRuntime();  // registers the reset hook once
bool InsideOuterDispatch();
}  // namespace detail

template <class F>
bool RunHandler(F&& code) {
  try {
    DispatchScope scope;
    code();
    return true;
  } catch (const EndProgram&) {
    if (detail::InsideOuterDispatch()) throw;  // unwind to the outermost handler
    return false;
  }
}

}  // namespace forms
