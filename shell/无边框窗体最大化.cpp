#include "shell/无边框窗体最大化.h"

#include "platform/base/reset.h"
#include "platform/windows/windows.h"

namespace 无边框窗体最大化 {
namespace {

RECT& TaskbarRect() {
  static RECT* rect = [] {
    auto* r = new RECT{};
    platform::AddResetHook([] { TaskbarRect() = RECT{}; });
    return r;
  }();
  return *rect;
}

}  // namespace

float GetTaskbarHeight() {
  RECT& rect = TaskbarRect();
  if (HWND taskbar = FindWindowA("shell_traywnd", "")) GetWindowRect(taskbar, &rect);
  return static_cast<float>((rect.bottom - rect.top) * 15);
}

void HookMaxSize(HWND /*hWnd*/, long /*minTrackW*/, long /*minTrackH*/, long /*maxW*/, long /*maxH*/) {
  // The window procedure that keeps these limits is installed here by a later change;
  // until then a maximised window takes the platform's default size.
}

}  // namespace 无边框窗体最大化
