/*
 * Keeps the runtime's global state in one static and builds App, Screen, MsgBox, End and DoEvents
 * on it. MsgBox takes a scripted answer first, then the dialog host's, then the default button's,
 * and logs each answer. DispatchScope counts nested event frames: opening one at depth 0 purges
 * unloaded forms, and closing the outermost one checks whether any form is still loaded.
 * EnsureRuntime registers ResetRuntime once, and ResetRuntime clears forms, timers, menus and this
 * state.
 */
#include "platform/forms/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/forms/detail.h"
#include "platform/forms/form.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace forms {
namespace {

struct RuntimeState {
  std::string appTitle;
  std::deque<int> msgBoxScript;
  std::vector<MsgBoxRecord> msgBoxLog;
  bool ended = false;
  int endCount = 0;
  bool realEnd = false;
  int depth = 0;
  DialogHost* dialogs = nullptr;
};

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

// Reads the /proc/self/exe link and returns the file name without its extension, or "" when the
// link can't be read.
std::string ExecutableName() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.stem().string();
}

void ResetRuntime() {
  // Forms first: their teardown may still look at the runtime's state.
  detail::ResetForms();
  detail::ResetTimers();
  detail::ResetMenus();
  auto& s = State();
  s.appTitle.clear();
  s.msgBoxScript.clear();
  s.msgBoxLog.clear();
  s.ended = false;
  s.endCount = 0;
  s.realEnd = false;
  s.depth = 0;
}


}  // namespace

namespace App {
std::string Path() { return platform::ProgramFolder(); }
std::string EXEName() { return ExecutableName(); }
std::string Title() {
  detail::EnsureRuntime();
  return State().appTitle.empty() ? ExecutableName() : State().appTitle;
}
void SetTitle(std::string title) {
  detail::EnsureRuntime();
  State().appTitle = std::move(title);
}
}  // namespace App

namespace Screen {
// At 15 twips per pixel, a screen 1920 pixels wide gives 28800.
double Width() { return GetSystemMetrics(SM_CXSCREEN) * 15.0; }
double Height() { return GetSystemMetrics(SM_CYSCREEN) * 15.0; }
}  // namespace Screen

int MsgBox(const std::string& Prompt, int Buttons, const std::string& Title) {
  detail::EnsureRuntime();
  auto& s = State();
  int answer;
  if (!s.msgBoxScript.empty()) {
    answer = s.msgBoxScript.front();
    s.msgBoxScript.pop_front();
  } else if (s.dialogs) {
    answer = s.dialogs->ShowMessageBox(Prompt, Buttons, Title);
  } else {
    answer = MsgBoxDefaultAnswer(Buttons);
  }
  s.msgBoxLog.push_back({Prompt, Buttons, Title, answer});
  return answer;
}

std::vector<int> MsgBoxButtons(int buttons) {
  switch (buttons & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

int MsgBoxDefaultAnswer(int buttons) {
  const std::vector<int> answers = MsgBoxButtons(buttons);
  // Bits 8 and 9 pick the index of the default button, falling back to the first button when that
  // index is out of range. For example, vbYesNo + vbDefaultButton2 gives index 1, which is vbNo.
  // vbOKOnly + vbDefaultButton3 gives index 2, past its single button, so the answer is vbOK.
  const auto def = static_cast<std::size_t>((buttons >> 8) & 3);
  return answers[def < answers.size() ? def : 0];
}

int MsgBoxClosedAnswer(int buttons) {
  const std::vector<int> answers = MsgBoxButtons(buttons);
  const auto has = [&](int a) { return std::find(answers.begin(), answers.end(), a) != answers.end(); };
  // vbAbortRetryIgnore has neither Cancel nor No and has more than one button, so closing it gives
  // its default answer.
  if (has(vbCancel)) return vbCancel;
  if (answers.size() == 1) return answers.front();
  if (has(vbNo)) return vbNo;
  return MsgBoxDefaultAnswer(buttons);
}

void SetDialogHost(DialogHost* host) { State().dialogs = host; }
DialogHost* GetDialogHost() { return State().dialogs; }

void ScriptMsgBoxAnswers(std::initializer_list<int> answers) {
  detail::EnsureRuntime();
  for (int a : answers) State().msgBoxScript.push_back(a);
}

const std::vector<MsgBoxRecord>& MsgBoxLog() { return State().msgBoxLog; }

void End() {
  detail::EnsureRuntime();
  auto& s = State();
  // In a program, End flushes stdio and exits without running destructors or Unload handlers.
  // Otherwise it records the call and throws EndProgram to the outermost RunHandler.
  if (s.realEnd) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  s.ended = true;
  ++s.endCount;
  throw EndProgram();
}

bool Ended() { return State().ended; }
int EndCount() { return State().endCount; }

int DoEvents() {
  // Unloaded forms are destroyed only outside every dispatch, so DoEvents called inside a handler
  // never frees a form whose handler is still running.
  if (State().depth == 0) detail::PurgeGraveyard();
  platform::DoEvents();
  return static_cast<int>(LoadedForms().size());
}

DispatchScope::DispatchScope() {
  detail::EnsureRuntime();
  if (State().depth == 0) detail::PurgeGraveyard();
  ++State().depth;
}

DispatchScope::~DispatchScope() {
  // This check runs only when the outermost frame closes, after every nested handler has returned.
  if (--State().depth == 0) detail::QuitIfNoFormsLoaded();
}

int DispatchScope::Depth() { return State().depth; }

namespace detail {

void EnsureRuntime() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The windows and gdi modules register their resets first, so that ours, run before
  // theirs, still finds the windows and objects it releases.
  platform::WindowCount();
  platform::LiveGdiObjects();
  platform::AddResetHook(ResetRuntime);
}

// RunHandler asks this after its own scope has already closed, so true means an enclosing frame
// exists to catch EndProgram.
bool InsideOuterDispatch() { return State().depth > 0; }

void SetRealEnd(bool on) { State().realEnd = on; }

}  // namespace detail
}  // namespace forms
