#include "shell/状态栏.h"

#include "platform/base/reset.h"
#include "platform/forms/form.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"

namespace 状态栏 {
namespace {

struct Link {
  HWND hooked = nullptr;
  WNDPROC previous = nullptr;
  bool closingFromButton = false;
};

Link& L() {
  static Link* link = [] {
    auto* l = new Link;
    platform::AddResetHook([] { L() = Link{}; });
    return l;
  }();
  return *link;
}

}  // namespace

void HookTaskbarButton(HWND hWnd) {
  // ORed: a bit the window already has must not carry into the next one.
  SetWindowLongA(hWnd, GWL_STYLE, GetWindowLongA(hWnd, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX);
  Link& l = L();
  if (l.hooked == hWnd && GetWindowLongA(hWnd, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&TaskbarWndProc)) return;
  const LONG_PTR previous = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TaskbarWndProc));
  if (!previous) return;
  l.hooked = hWnd;
  l.previous = reinterpret_cast<WNDPROC>(previous);
}

LRESULT TaskbarWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Link& l = L();
  const WNDPROC previous = hWnd == l.hooked ? l.previous : nullptr;
  const auto passOn = [&] {
    return previous ? CallWindowProcA(previous, hWnd, uMsg, wParam, lParam) : DefWindowProcA(hWnd, uMsg, wParam, lParam);
  };
  switch (uMsg) {
    case WM_DESTROY:
      if (previous && GetWindowLongA(hWnd, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&TaskbarWndProc))
        SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      l.hooked = nullptr;
      return passOn();
    case WM_SYSCOMMAND:
      if (wParam != SC_CLOSE) return passOn();
      {
        if (forms::IsLoaded<Form1>()) forms::Get<Form1>().Visible(false);
        // The command goes on down the chain; the close it turns into there would unload the
        // window, which is to stay loaded and hidden, as the caption's close button leaves it.
        l.closingFromButton = true;
        const LRESULT result = passOn();
        L().closingFromButton = false;
        return result;
      }
    case WM_CLOSE:
      if (l.closingFromButton) return 0;
      return passOn();
    default:
      return passOn();
  }
}

}  // namespace 状态栏
