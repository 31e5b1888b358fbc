#include "shell/无边框窗体最大化.h"

#include <algorithm>

#include "platform/base/reset.h"
#include "platform/forms/runtime.h"
#include "platform/windows/windows.h"

namespace 无边框窗体最大化 {
namespace {

struct Limits {
  HWND hooked = nullptr;
  WNDPROC previous = nullptr;
  long maxW = 0, maxH = 0, minTrackW = 0, minTrackH = 0;
  RECT taskbar{};
};

Limits& L() {
  static Limits* limits = [] {
    auto* l = new Limits;
    platform::AddResetHook([] { L() = Limits{}; });
    return l;
  }();
  return *limits;
}

}  // namespace

float GetTaskbarHeight() {
  RECT& rect = L().taskbar;
  if (HWND taskbar = FindWindowA("shell_traywnd", "")) GetWindowRect(taskbar, &rect);
  return static_cast<float>((rect.bottom - rect.top) * 15);
}

void HookMaxSize(HWND hWnd, long minTrackW, long minTrackH, long maxW, long maxH) {
  Limits& l = L();
  l.minTrackW = minTrackW;
  l.minTrackH = minTrackH;
  // No size, or a negative one (a taskbar taller than the screen), stands for the screen's.
  l.maxW = maxW > 0 ? maxW : static_cast<long>(forms::Screen::Width()) / forms::Screen::TwipsPerPixelX();
  l.maxH = maxH > 0 ? maxH : static_cast<long>(forms::Screen::Height()) / forms::Screen::TwipsPerPixelY();
  // A second hook on the same window would make the procedure its own predecessor.
  if (l.hooked == hWnd && IsWindow(hWnd) &&
      GetWindowLongA(hWnd, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&MaxSizeWndProc))
    return;
  const LONG_PTR previous = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MaxSizeWndProc));
  if (!previous) return;
  l.hooked = hWnd;
  l.previous = reinterpret_cast<WNDPROC>(previous);
}

LRESULT MaxSizeWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const Limits& l = L();
  if (uMsg == WM_GETMINMAXINFO && lParam) {
    MINMAXINFO info = *reinterpret_cast<const MINMAXINFO*>(lParam);
    // Inside the work area as it is now: a panel on any edge, also one that appeared after
    // the limits were stored, stays free, and with it the tray menu, the way out.
    RECT work{0, 0, static_cast<LONG>(l.maxW), static_cast<LONG>(l.maxH)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    info.ptMaxSize = POINT{std::min<LONG>(static_cast<LONG>(l.maxW), work.right - work.left),
                           std::min<LONG>(static_cast<LONG>(l.maxH), work.bottom - work.top)};
    info.ptMaxPosition = POINT{work.left, work.top};
    info.ptMinTrackSize = POINT{static_cast<LONG>(l.minTrackW), static_cast<LONG>(l.minTrackH)};
    info.ptMaxTrackSize = POINT{static_cast<LONG>(l.maxW), static_cast<LONG>(l.maxH)};
    *reinterpret_cast<MINMAXINFO*>(lParam) = info;
    return 0;
  }
  if (!l.previous || hWnd != l.hooked) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  return CallWindowProcA(l.previous, hWnd, uMsg, wParam, lParam);
}

}  // namespace 无边框窗体最大化
