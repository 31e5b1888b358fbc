#include "updater/Module1.h"

#include "common/托盘气泡.h"
#include "platform/forms/form.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "updater/Form1.h"
#include "updater/菜单.h"

namespace Update::Module1 {
namespace {

托盘气泡::TrayLink& Link() {
  static 托盘气泡::TrayLink& link = 托盘气泡::MakeTrayLink(&TrayWndProc);
  return link;
}

HICON FormIcon(const forms::Form& form) {
  const forms::Picture icon = form.Icon();
  return icon ? icon->Icon() : nullptr;
}

void ToggleForm1() {
  // Only a loaded window can be toggled: touching an unloaded one would run the check again.
  if (!forms::IsLoaded<Form1>()) return;
  Form1& form = forms::Get<Form1>();
  form.Visible(!form.Visible());
}

}  // namespace

void AddTrayIcon(forms::Form& form, const std::string& tip, const std::string& text, long infoFlags, long timeout) {
  托盘气泡::AddTrayIcon(Link(), form.hWnd(), FormIcon(form), tip, text, infoFlags, timeout);
}

void RemoveTrayIcon(forms::Form& form) { 托盘气泡::RemoveTrayIcon(Link(), form.hWnd(), FormIcon(form)); }

LRESULT TrayWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The exit item unhooks the window while its menu is up: pass on to what was saved here.
  const WNDPROC saved = Link().saved;
  if (uMsg == 托盘气泡::TRAY_CALLBACK_MESSAGE) {
    switch (lParam) {
      case WM_LBUTTONUP:
        ToggleForm1();
        break;
      case WM_RBUTTONUP:
      case NIN_BALLOONUSERCLICK:
        if (forms::IsLoaded<Form1>()) forms::Get<Form1>().PopupMenu(forms::Get<菜单>().mnuTray);
        break;
      default:
        break;
    }
  }
  return saved ? CallWindowProcA(saved, hWnd, uMsg, wParam, lParam) : DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace Update::Module1
