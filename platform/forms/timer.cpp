// Timer controls. Every timer ticks on one hidden window of the runtime, identified by an
// id of its own, so a timer's owner window may be subclassed or destroyed freely.
#include <unordered_map>

#include "platform/forms/controls.h"
#include "platform/forms/detail.h"
#include "platform/windows/windows.h"

namespace forms {
namespace detail {
namespace {

struct TimerState {
  HWND window = nullptr;
  UINT_PTR nextId = 1;
  std::unordered_map<UINT_PTR, TimerControl*> timers;
};

TimerState& Timers() {
  static TimerState state;
  return state;
}

LRESULT TimerWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_TIMER) return DefWindowProcA(hWnd, msg, wParam, lParam);
  auto& t = Timers().timers;
  auto it = t.find(static_cast<UINT_PTR>(wParam));
  if (it != t.end()) it->second->Tick();
  return 0;
}

}  // namespace

HWND TimerWindow() {
  auto& s = Timers();
  if (!s.window || !IsWindow(s.window)) {
    s.window = CreateWindowExA(0, "ZephTimer", "", 0, 0, 0, 0, 0, nullptr, TimerWndProc);
  }
  return s.window;
}

UINT_PTR RegisterTimer(TimerControl* timer) {
  auto& s = Timers();
  const UINT_PTR id = s.nextId++;
  s.timers[id] = timer;
  return id;
}

void UnregisterTimer(UINT_PTR id) {
  auto& s = Timers();
  s.timers.erase(id);
  if (s.window) KillTimer(s.window, id);
}

void ResetTimers() {
  auto& s = Timers();
  if (s.window && IsWindow(s.window)) DestroyWindow(s.window);
  s.window = nullptr;
  s.timers.clear();
}

}  // namespace detail

TimerControl::TimerControl(Container* parent, std::string name) : Component(parent, std::move(name)) {
  id_ = detail::RegisterTimer(this);
}

TimerControl::~TimerControl() {
  if (!dead_) detail::UnregisterTimer(id_);
}

void TimerControl::Interval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  Rearm();
}

void TimerControl::Enabled(bool on) {
  enabled_ = on;
  Rearm();
}

void TimerControl::Rearm() {
  if (dead_) return;
  const bool run = enabled_ && interval_ > 0;
  HWND w = detail::TimerWindow();
  if (run) {
    SetTimer(w, id_, static_cast<UINT>(interval_));
  } else if (armed_) {
    KillTimer(w, id_);
  }
  armed_ = run;
}

void TimerControl::Teardown() {
  if (dead_) return;
  detail::UnregisterTimer(id_);
  dead_ = true;
  armed_ = false;
}

void TimerControl::Tick() {
  if (dead_ || !enabled_ || interval_ <= 0) return;
  // A form's design state may run a timer before the form is loaded: its ticks wait.
  if (!Parent().EventsEnabled()) return;
  Raise(Timer);
}

}  // namespace forms
