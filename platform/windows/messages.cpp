// Dispatch, the posted-message queue, window timers, painting and the message loops.
#include <poll.h>

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/windows/session_end.h"
#include "platform/windows/window_table.h"
#include "platform/windows/windows.h"

namespace platform::win {

namespace {

// The real platform keeps timers at least this far apart; it also keeps a zero period from
// firing without end inside one step of the clock.
constexpr UINT kMinTimerElapse = 10;
// A handler that posts or invalidates on every turn would otherwise keep one pass going for ever.
constexpr int kMaxDispatchRounds = 1000;

Timer* FindTimer(HWND hWnd, UINT_PTR id) {
  for (auto& t : S().timers)
    if (t.hWnd == hWnd && t.id == id) return &t;
  return nullptr;
}

// The timer due first (then armed first) among those due by `limit`, or null.
Timer* EarliestDue(std::uint64_t limit) {
  Timer* best = nullptr;
  for (auto& t : S().timers) {
    if (t.due > limit) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
  }
  return best;
}

void Validate(Window& w) {
  w.invalid = false;
  w.invalidRect = RECT{};
}

void PaintOne(HWND h) {
  Dispatch(h, WM_PAINT, 0, 0);
  // A handler that neither paints nor passes the message on would be asked again and again.
  if (Window* w = Find(h)) Validate(*w);
}

void CollectInvalid(const std::vector<HWND>& list, std::vector<HWND>& out) {
  for (HWND h : list) {
    Window* w = Find(h);
    if (!w || !w->visible || w->minimized) continue;
    if (w->invalid) out.push_back(h);
    CollectInvalid(w->children, out);
  }
}

// Fires one timer: it re-arms first, so that a handler re-arming or killing it is honoured.
void FireTimer(Timer& t) {
  const HWND h = t.hWnd;
  const UINT_PTR id = t.id;
  t.due = NowMs() + t.elapse;
  t.seq = S().nextTimerSeq++;
  Dispatch(h, WM_TIMER, id, 0);
}

platform::DisplayHost*& Host() {
  static platform::DisplayHost* host = nullptr;
  return host;
}

bool NothingToPaint() {
  std::vector<HWND> invalid;
  CollectInvalid(S().topLevels, invalid);
  return invalid.empty();
}

}  // namespace

LRESULT Dispatch(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Holding the object lets a procedure destroy its own window safely.
  std::shared_ptr<Window> w = Hold(hWnd);
  if (!w) return 0;
  const WNDPROC proc = w->proc;
  return proc(hWnd, msg, wParam, lParam);
}

void DispatchPending() {
  State& s = S();
  for (int round = 0; round < kMaxDispatchRounds; ++round) {
    // Messages posted meanwhile wait for the next round.
    for (std::size_t n = s.queue.size(); n > 0 && !s.queue.empty(); --n) {
      const QueuedMessage m = s.queue.front();
      s.queue.pop_front();
      if (m.hWnd) Dispatch(m.hWnd, m.msg, m.wParam, m.lParam);
    }
    std::vector<HWND> invalid;
    CollectInvalid(s.topLevels, invalid);  // parents before their children
    for (HWND h : invalid) {
      Window* w = Find(h);
      if (w && w->invalid && Effective(*w)) PaintOne(h);
    }
    if (s.queue.empty() && NothingToPaint()) return;
  }
}

void DropWindowMessages(HWND hWnd) {
  auto& q = S().queue;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const QueuedMessage& m) { return m.hWnd == hWnd; }), q.end());
}

void DropWindowTimers(HWND hWnd) {
  auto& t = S().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hWnd == hWnd; }), t.end());
}

void MarkInvalid(Window& w, const RECT* rc) {
  const RECT client{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  RECT r = rc ? *rc : client;
  r.left = std::max(r.left, client.left);
  r.top = std::max(r.top, client.top);
  r.right = std::min(r.right, client.right);
  r.bottom = std::min(r.bottom, client.bottom);
  if (IsRectEmpty(r)) return;
  // Only what is new is damaged: the bounding box of two far-apart rectangles is not.
  DamageArea(w, r);
  if (w.invalid) {
    r.left = std::min(r.left, w.invalidRect.left);
    r.top = std::min(r.top, w.invalidRect.top);
    r.right = std::max(r.right, w.invalidRect.right);
    r.bottom = std::max(r.bottom, w.invalidRect.bottom);
  }
  w.invalid = true;
  w.invalidRect = r;
}

}  // namespace platform::win

using namespace platform::win;

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !Find(hWnd)) return FALSE;
  S().queue.push_back(QueuedMessage{hWnd, msg, wParam, lParam});
  return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, void*) {
  if (!Find(hWnd)) return 0;
  const UINT elapse = std::max(elapseMs, kMinTimerElapse);
  const std::uint64_t due = platform::NowMs() + elapse;
  State& s = S();
  // Re-arming an id replaces it, counted from now.
  if (Timer* t = FindTimer(hWnd, id)) {
    t->elapse = elapse;
    t->due = due;
    t->seq = s.nextTimerSeq++;
  } else {
    s.timers.push_back(Timer{hWnd, id, elapse, due, s.nextTimerSeq++});
  }
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hWnd == hWnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  // A tick posted by hand for this timer goes too.
  auto& q = S().queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const QueuedMessage& m) { return m.hWnd == hWnd && m.msg == WM_TIMER && m.wParam == id; }),
          q.end());
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rc, BOOL) {
  if (!hWnd) {
    for (auto& [h, w] : S().windows) MarkInvalid(*w, nullptr);
    return TRUE;
  }
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  MarkInvalid(*w, rc);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  if (w->invalid && Effective(*w)) PaintOne(hWnd);
  return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps) {
  Window* w = Find(hWnd);
  if (!w || !ps) return nullptr;
  ps->hdc = MakeWindowDC(*w);
  ps->fErase = FALSE;
  ps->rcPaint = w->invalid ? w->invalidRect : RECT{};
  w->invalid = false;
  w->invalidRect = RECT{};
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  return FreeWindowDC(ps->hdc) ? TRUE : FALSE;
}

namespace platform {

void DispatchDue() {
  HandleSessionEndSignal();
  const std::uint64_t now = NowMs();
  DispatchPending();
  while (Timer* t = EarliestDue(now)) {
    FireTimer(*t);
    DispatchPending();
  }
}

void DoEvents() {
  DispatchDue();
  DisplayHost* host = Host();
  // An event the display runs may itself call DoEvents: the outer call is already there.
  static bool runningDisplay = false;
  if (!host || runningDisplay) return;
  struct Running {
    Running() { runningDisplay = true; }
    ~Running() { runningDisplay = false; }
  } running;
  host->RunPending();
}

void AdvanceTime(std::uint64_t ms) {
  if (!IsVirtualClock()) {
    DoEvents();
    return;
  }
  const std::uint64_t target = NowMs() + ms;
  DispatchPending();
  while (Timer* t = EarliestDue(target)) {
    if (t->due > NowMs()) AdvanceVirtualClock(t->due - NowMs());
    FireTimer(*t);
    DispatchPending();
  }
  if (target > NowMs()) AdvanceVirtualClock(target - NowMs());
}

void SetDisplayHost(DisplayHost* host) { Host() = host; }

long long MsUntilDue() {
  if (!S().queue.empty() || !NothingToPaint()) return 0;
  const Timer* next = EarliestDue(UINT64_MAX);
  if (!next) return -1;
  const std::uint64_t now = NowMs();
  return next->due > now ? static_cast<long long>(next->due - now) : 0;
}

void RunMessageLoop() {
  State& s = S();
  if (DisplayHost* host = Host()) {
    if (!s.quit) host->RunLoop();
    s.quit = false;
    return;
  }
  while (!s.quit) {
    DoEvents();
    if (s.quit) break;
    if (!s.queue.empty()) continue;
    Timer* next = EarliestDue(UINT64_MAX);
    const std::uint64_t now = NowMs();
    if (IsVirtualClock()) {
      if (!next) break;  // nothing can ever happen on a clock that only we move
      if (next->due > now) AdvanceVirtualClock(next->due - now);
      continue;
    }
    // Sleep until the next timer; wake now and then all the same, since the
    // programs' display may feed input between turns.
    std::uint64_t wait = 50;
    if (next) wait = std::min<std::uint64_t>(wait, next->due > now ? next->due - now : 0);
    if (wait > 0) {
      // The end of the session wakes the loop at once.
      pollfd wake{SessionEndWakeFd(), POLLIN, 0};
      poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(wait));
    }
  }
  s.quit = false;
}

void QuitMessageLoop() {
  S().quit = true;
  if (DisplayHost* host = Host()) host->QuitLoop();
}

}  // namespace platform
