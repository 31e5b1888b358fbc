#pragma once
// Gives the borderless main window's taskbar button a system menu with minimise and
// close; a close chosen there hides the window first.
#include "platform/base/types.h"

namespace 状态栏 {

void HookTaskbarButton(HWND hWnd);

}  // namespace 状态栏
