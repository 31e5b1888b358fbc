// Injected mouse input: hit testing, capture, leave tracking, double clicks, the wheel and
// the system's move loop.
#include <algorithm>
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/windows/window_table.h"
#include "platform/windows/windows.h"

namespace platform::win {

namespace {

HWND HitIn(HWND h, POINT pt) {
  Window* w = Find(h);
  if (!w || !w->visible || w->minimized) return nullptr;
  const RECT r = ScreenRect(*w);
  if (!PtInRect(r, pt)) return nullptr;
  if (w->region && !RegionContains(w->region, POINT{pt.x - r.left, pt.y - r.top})) return nullptr;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND c = HitIn(*it, pt)) return c;
  return h;
}

HWND HitTest(POINT pt) {
  const auto& tops = S().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (HWND h = HitIn(*it, pt)) return h;
  return nullptr;
}

HWND Target(POINT pt) {
  State& s = S();
  if (Find(s.capture)) return s.capture;
  return HitTest(pt);
}

WPARAM ButtonBit(int button) {
  switch (button) {
    case 2: return MK_RBUTTON;
    case 4: return MK_MBUTTON;
    default: return MK_LBUTTON;
  }
}

UINT DownMessage(int button) { return button == 2 ? WM_RBUTTONDOWN : button == 4 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN; }
UINT UpMessage(int button) { return button == 2 ? WM_RBUTTONUP : button == 4 ? WM_MBUTTONUP : WM_LBUTTONUP; }
UINT DoubleMessage(int button) {
  return button == 2 ? WM_RBUTTONDBLCLK : button == 4 ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
}

LRESULT Deliver(HWND h, UINT msg, WPARAM wParam, POINT screen) {
  Window* w = Find(h);
  if (!w) return 0;
  const POINT o = ClientOrigin(*w);
  return Dispatch(h, msg, wParam, MAKELPARAM(screen.x - o.x, screen.y - o.y));
}

// The tracked window hears once that the cursor is no longer over it; tracking then ends.
void UpdateHover(POINT pt) {
  State& s = S();
  if (!s.tracked) return;
  if (!Find(s.tracked)) {
    s.tracked = nullptr;
    return;
  }
  if (HitTest(pt) == s.tracked) return;
  const HWND h = s.tracked;
  s.tracked = nullptr;
  Dispatch(h, WM_MOUSELEAVE, 0, 0);
}

bool IsDoubleClick(HWND target, int button, POINT pt) {
  State& s = S();
  Window* w = Find(target);
  if (!w || !(w->classStyle & CS_DBLCLKS)) return false;
  if (s.lastPressWnd != target || s.lastPressButton != button) return false;
  if (NowMs() - s.lastPressTime > GetDoubleClickTime()) return false;
  return std::abs(pt.x - s.lastPressPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(pt.y - s.lastPressPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void EndMoveLoop() {
  State& s = S();
  s.moveLoop = MoveLoop{};
  s.capture = nullptr;
  s.implicitCapture = false;
}

}  // namespace

bool MoveLoopActive() {
  State& s = S();
  if (s.moveLoop.hWnd && !Find(s.moveLoop.hWnd)) s.moveLoop = MoveLoop{};
  return s.moveLoop.hWnd != nullptr;
}

// The loop runs while the button that began it stays down, whichever button that is, so a
// drag started with the right button ends on its own release instead of sticking to the
// pointer. Without a button held there is nothing to drag, and a maximised window stays put.
void StartMoveLoop(HWND hWnd) {
  State& s = S();
  Window* w = Find(hWnd);
  const WPARAM held = s.buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
  if (!w || w->maximized || !held) return;
  s.moveLoop = MoveLoop{hWnd, s.cursor, w->rect, held};
  s.capture = nullptr;
  s.implicitCapture = false;
}

void ForgetWindowInput(HWND hWnd) {
  State& s = S();
  if (s.capture == hWnd) {
    s.capture = nullptr;
    s.implicitCapture = false;
  }
  if (s.tracked == hWnd) s.tracked = nullptr;
  if (s.moveLoop.hWnd == hWnd) s.moveLoop = MoveLoop{};
  if (s.lastPressWnd == hWnd) s.lastPressWnd = nullptr;
}

}  // namespace platform::win

using namespace platform::win;

BOOL SetCapture(HWND hWnd) {
  if (!Find(hWnd)) return FALSE;
  S().capture = hWnd;
  S().implicitCapture = false;
  return TRUE;
}

HWND GetCapture() { return Find(S().capture) ? S().capture : nullptr; }

BOOL ReleaseCapture() {
  S().capture = nullptr;
  S().implicitCapture = false;
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = S().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = S();
  s.cursor = POINT{std::clamp(x, 0, s.screenW - 1), std::clamp(y, 0, s.screenH - 1)};
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  State& s = S();
  if (tme->dwFlags & TME_CANCEL) {
    if ((tme->dwFlags & TME_LEAVE) && s.tracked == tme->hwndTrack) s.tracked = nullptr;
    return TRUE;
  }
  if (!(tme->dwFlags & TME_LEAVE)) return TRUE;
  if (!Find(tme->hwndTrack)) return FALSE;
  // A window the cursor is not over hears at once that it has been left.
  if (HitTest(s.cursor) != tme->hwndTrack) {
    if (s.tracked == tme->hwndTrack) s.tracked = nullptr;
    return PostMessageA(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
  }
  s.tracked = tme->hwndTrack;
  return TRUE;
}

HWND WindowFromPoint(POINT pt) { return HitTest(pt); }

namespace platform {

void InjectMouseMove(int x, int y) {
  State& s = S();
  s.cursor = POINT{x, y};
  if (MoveLoopActive()) {
    Window* w = Find(s.moveLoop.hWnd);
    const auto delta = [](int to, LONG from) {
      return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(to) - from, -(1 << 25), 1 << 25));
    };
    const LONG dx = delta(x, s.moveLoop.startCursor.x), dy = delta(y, s.moveLoop.startCursor.y);
    const RECT r = s.moveLoop.startRect;
    PlaceWindow(w->handle, RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, SIZE_RESTORED, false);
    return;
  }
  UpdateHover(s.cursor);
  if (HWND target = Target(s.cursor)) Deliver(target, WM_MOUSEMOVE, s.buttons, s.cursor);
}

void InjectMouseDown(int x, int y, int button) {
  State& s = S();
  s.cursor = POINT{x, y};
  if (MoveLoopActive()) {
    s.buttons |= ButtonBit(button);  // consumed by the loop
    return;
  }
  UpdateHover(s.cursor);
  s.buttons |= ButtonBit(button);
  const HWND target = Target(s.cursor);
  if (!target) return;
  if (!Find(s.capture)) {
    s.capture = target;
    s.implicitCapture = true;
  }
  UINT msg = DownMessage(button);
  if (IsDoubleClick(target, button, s.cursor)) {
    msg = DoubleMessage(button);
    s.lastPressWnd = nullptr;  // a third press starts over
  } else {
    s.lastPressWnd = target;
    s.lastPressButton = button;
    s.lastPressTime = NowMs();
    s.lastPressPt = s.cursor;
  }
  Deliver(target, msg, s.buttons, s.cursor);
}

void InjectMouseUp(int x, int y, int button) {
  State& s = S();
  s.cursor = POINT{x, y};
  if (MoveLoopActive()) {
    // Every release during the loop is consumed by it; the one of its own button ends it.
    s.buttons &= ~ButtonBit(button);
    if (s.moveLoop.buttons & ButtonBit(button)) EndMoveLoop();
    return;
  }
  UpdateHover(s.cursor);
  s.buttons &= ~ButtonBit(button);
  if (HWND target = Target(s.cursor)) Deliver(target, UpMessage(button), s.buttons, s.cursor);
  if (s.implicitCapture && s.buttons == 0) {
    s.capture = nullptr;
    s.implicitCapture = false;
  }
}

void InjectWheel(int x, int y, int delta) {
  State& s = S();
  s.cursor = POINT{x, y};
  UpdateHover(s.cursor);
  const HWND target = Target(s.cursor);
  if (!target) return;
  // The platform packs the delta into the high word of a 32-bit value; the upper half of
  // the 64-bit wParam stays zero.
  const WPARAM wParam = MAKEWPARAM(static_cast<int>(s.buttons), delta);
  Dispatch(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(x, y));
}

void InjectMouseLeaveAll() {
  State& s = S();
  s.cursor = POINT{-32000, -32000};
  UpdateHover(s.cursor);
}

}  // namespace platform

void platform::SetWindowCursor(HWND hWnd, CursorShape cursor) {
  Window* w = Find(hWnd);
  if (!w) return;
  w->cursorShape = cursor.shape;
  w->cursorImage = cursor.shape == 99 ? std::move(cursor.image) : nullptr;
}

platform::CursorShape platform::GetWindowCursor(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return {};
  return CursorShape{w->cursorShape, w->cursorImage};
}

platform::CursorShape platform::CurrentCursor() {
  if (MoveLoopActive()) return {};
  return GetWindowCursor(Target(S().cursor));
}
