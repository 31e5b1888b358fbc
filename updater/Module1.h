#pragma once
// The updater's notification-area icon: the shared add and remove routines bound to the
// updater's own tray procedure.
#include <string>

#include "platform/base/types.h"

namespace forms {
class Form;
}

namespace Update::Module1 {

// Adds the icon and hooks the form's window on the first call; refreshes the icon later.
void AddTrayIcon(forms::Form& form, const std::string& tip, const std::string& text, long infoFlags, long timeout);
// Deletes the icon and unhooks the window; nothing when no icon is present.
void RemoveTrayIcon(forms::Form& form);

// The icon's callback: a left click toggles the updater window, a right click or a click
// on a balloon pops up the tray menu. Every message goes on to the saved procedure.
LRESULT TrayWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace Update::Module1
