#pragma once
// The program's icon in the notification area: one icon per owner window (id 0), its
// tooltip, an optional balloon, and the hook that brings the icon's callback message to
// the owner's tray procedure. The main window and the updater window each keep their own
// TrayLink and tray procedure and share the rest.
#include <string>

#include "platform/base/types.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"

namespace 托盘气泡 {

inline constexpr UINT TRAY_CALLBACK_MESSAGE = WM_USER + 1;

// callback: the tray procedure hooked onto the owner window with the first add.
// saved: the procedure it replaced; nullptr while no icon is present.
struct TrayLink {
  WNDPROC callback = nullptr;
  WNDPROC saved = nullptr;
};

// A link for the life of the process; a platform reset, which destroys the hooked window
// and its icon, empties it.
TrayLink& MakeTrayLink(WNDPROC callback);

// The records as filled for an add (or refresh), a balloon and a delete. Texts are cut to
// their field on a CP936 character boundary, end with a NUL and are padded with blanks.
NOTIFYICONDATAA IconRecord(HWND hWnd, HICON hIcon, const std::string& tip);
NOTIFYICONDATAA BalloonRecord(HWND hWnd, HICON hIcon, const std::string& tip, const std::string& text,
                              long infoFlags, long timeout);
NOTIFYICONDATAA DeleteRecord(HWND hWnd, HICON hIcon);

// Adds the icon and hooks the window on the first call, refreshes it on later ones. text,
// infoFlags and timeout are accepted and not used: adding never shows a balloon.
void AddTrayIcon(TrayLink& link, HWND hWnd, HICON hIcon, const std::string& tip, const std::string& text,
                 long infoFlags, long timeout);
// As AddTrayIcon, with the balloon: tip is also the balloon's title.
void ShowTrayBalloon(TrayLink& link, HWND hWnd, HICON hIcon, const std::string& tip, const std::string& text,
                     long infoFlags, long timeout);
// Deletes the icon and puts the saved procedure back; nothing when no icon is present.
// False when the notification area had no such icon to delete (the window is unhooked
// all the same).
bool RemoveTrayIcon(TrayLink& link, HWND hWnd, HICON hIcon);

}  // namespace 托盘气泡
