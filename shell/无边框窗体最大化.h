#pragma once
// Keeps the borderless main window, when maximised, inside the screen area above the
// taskbar by answering WM_GETMINMAXINFO itself.
#include "platform/base/types.h"

namespace 无边框窗体最大化 {

// The taskbar's height in twips; with no taskbar, the height last read (0 at first).
float GetTaskbarHeight();

// Subclasses hWnd with the maximise limits (sizes in pixels; 0 or less for maxW or maxH
// stands for the screen's width or height).
void HookMaxSize(HWND hWnd, long minTrackW, long minTrackH, long maxW, long maxH);

// Answers WM_GETMINMAXINFO with the limits; passes every other message on.
LRESULT MaxSizeWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace 无边框窗体最大化
