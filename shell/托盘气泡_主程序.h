#pragma once
// The main program's side of the notification-area icon: the routines as the windows call
// them, with the form that owns the icon, and the tray procedure that turns the icon's
// clicks into showing, hiding and the tray menu of the main window. The record filling and
// the hooking they share with the updater live in common/托盘气泡.h.
#include <string>

#include "common/托盘气泡.h"
#include "platform/base/types.h"
#include "platform/forms/form.h"

namespace 托盘气泡 {

// The icon carries the form's window (id 0) and its icon.
void AddTrayIcon(forms::Form& form, std::string tip, std::string text, long infoFlags, long timeout);
void ShowTrayBalloon(forms::Form& form, std::string tip, std::string text, long infoFlags, long timeout);
// False when the icon could not be deleted (see 托盘气泡::RemoveTrayIcon).
bool RemoveTrayIcon(forms::Form& form);
// Whether the main program's icon is present (its window is hooked).
bool TrayIconPresent();

// Hooked onto the owner window by the first add. The icon's callback message: a left
// click hides or shows the main window, a right click or a click on the balloon pops up
// the tray menu. Every message, that one included, goes on to the procedure it replaced.
LRESULT TrayWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace 托盘气泡
