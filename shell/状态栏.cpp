#include "shell/状态栏.h"

namespace 状态栏 {

void HookTaskbarButton(HWND /*hWnd*/) {
  // The style change and the window procedure are installed here by a later change.
}

}  // namespace 状态栏
