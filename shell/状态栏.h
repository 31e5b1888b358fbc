#pragma once
// Gives the borderless main window's taskbar button a system menu with minimise and
// close; a close chosen there hides the window, which stays loaded, as the caption's close
// button does.
#include "platform/base/types.h"

namespace 状态栏 {

void HookTaskbarButton(HWND hWnd);

LRESULT TaskbarWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace 状态栏
