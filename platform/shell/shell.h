#pragma once
// The notification area: icons kept per (window, id), each call logged, and the icon's
// mouse messages injected as the callback message to the owner window.
#include <cstdint>
#include <vector>

#include "platform/base/types.h"

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;

inline constexpr UINT NIF_MESSAGE = 0x01;
inline constexpr UINT NIF_ICON = 0x02;
inline constexpr UINT NIF_TIP = 0x04;
inline constexpr UINT NIF_STATE = 0x08;
inline constexpr UINT NIF_INFO = 0x10;

inline constexpr DWORD NIIF_NONE = 0;
inline constexpr DWORD NIIF_INFO = 1;

inline constexpr UINT NIN_BALLOONUSERCLICK = 0x405;

// The ANSI record with the balloon fields, laid out byte for byte as the 32-bit platform
// has it (488 bytes). Window and icon handles are pointers here, so the record carries
// them as 32-bit handle numbers: PackHandle gives the number for a handle and
// UnpackWindow/UnpackIcon give the handle back (0 stands for none).
#pragma pack(push, 1)
struct NOTIFYICONDATAA {
  DWORD cbSize;
  DWORD hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  DWORD hIcon;
  char szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  char szInfo[256];
  UINT uTimeout;
  char szInfoTitle[64];
  DWORD dwInfoFlags;
};
#pragma pack(pop)
static_assert(sizeof(NOTIFYICONDATAA) == 488, "NOTIFYICONDATAA must keep the platform's 488-byte layout");

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

namespace platform {

DWORD PackHandle(const void* handle);
HWND UnpackWindow(DWORD packed);
HICON UnpackIcon(DWORD packed);

struct TrayCall {
  DWORD message = 0;
  NOTIFYICONDATAA data{};
  BOOL result = FALSE;
};
// Every Shell_NotifyIconA call since the last reset, in order.
const std::vector<TrayCall>& TrayCallLog();
// The icons present, in the order they were added. A modify changes only the fields its
// uFlags name, as the platform does.
const std::vector<NOTIFYICONDATAA>& TrayIcons();
// The icon of (hWnd, uID), or nullptr.
const NOTIFYICONDATAA* FindTrayIcon(HWND hWnd, UINT uID);

// The user acts on the icon: sends the icon's callback message to its window with
// wParam = uID and lParam = the mouse message (WM_LBUTTONUP, WM_RBUTTONUP,
// NIN_BALLOONUSERCLICK ...). False when there is no such icon or it has no callback.
bool InjectTrayMouse(HWND hWnd, UINT uID, UINT mouseMessage, LRESULT* result = nullptr);

}  // namespace platform
