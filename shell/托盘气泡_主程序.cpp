#include "shell/托盘气泡_主程序.h"

#include <exception>

#include "platform/pictures/pictures.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/Form2.h"

namespace 托盘气泡 {
namespace {

TrayLink& Link() {
  static TrayLink& link = MakeTrayLink(&TrayWndProc);
  return link;
}

HICON FormIcon(const forms::Form& form) {
  const forms::Picture icon = form.Icon();
  return icon ? icon->Icon() : nullptr;
}

void ToggleForm1() {
  Form1& form = forms::Get<Form1>();
  if (form.Visible()) {
    form.Visible(false);
    form.WindowState(forms::vbMinimized);
  } else {
    form.WindowState(forms::vbNormal);
    form.Visible(true);
  }
}

void OnIconMouse(LPARAM mouseMessage) {
  // Only a loaded main window owns the icon; touching an unloaded one would load it anew.
  if (!forms::IsLoaded<Form1>()) return;
  switch (mouseMessage) {
    case WM_LBUTTONUP:
      ToggleForm1();
      break;
    case WM_RBUTTONUP:
    case NIN_BALLOONUSERCLICK:
      forms::Get<Form1>().PopupMenu(forms::Get<Form2>().menu);
      break;
    default:
      break;
  }
}

}  // namespace

void AddTrayIcon(forms::Form& form, std::string tip, std::string text, long infoFlags, long timeout) {
  AddTrayIcon(Link(), form.hWnd(), FormIcon(form), tip, text, infoFlags, timeout);
}

void ShowTrayBalloon(forms::Form& form, std::string tip, std::string text, long infoFlags, long timeout) {
  ShowTrayBalloon(Link(), form.hWnd(), FormIcon(form), tip, text, infoFlags, timeout);
}

bool RemoveTrayIcon(forms::Form& form) { return RemoveTrayIcon(Link(), form.hWnd(), FormIcon(form)); }

bool TrayIconPresent() { return Link().saved != nullptr; }

LRESULT TrayWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A menu item may remove the icon, and so unhook this procedure, while the menu is up.
  const WNDPROC saved = Link().saved;
  if (uMsg == TRAY_CALLBACK_MESSAGE) {
    try {
      OnIconMouse(lParam);
    } catch (const forms::EndProgram&) {
      throw;
    } catch (const std::exception&) {
      // A failure here must not keep the message from the window.
    }
  }
  return saved ? CallWindowProcA(saved, hWnd, uMsg, wParam, lParam) : DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace 托盘气泡
