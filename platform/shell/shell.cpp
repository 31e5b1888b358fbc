/*
 * Simulates the notification area: Shell_NotifyIconA applies add, modify and delete to a list of
 * icons keyed by window number and id. It logs every call with its data and result, failed ones
 * too. Window and icon handles travel in the record as DWORD numbers from PackHandle, where number
 * n stands for handles[n - 1] and 0 for null. FindTrayIcon and InjectTrayMouse go from a real
 * window back to its number, so a window must have been packed before its icons can be found. The
 * reset hook empties handles, log and icons together, so numbers restart at 1.
 */
#include "platform/shell/shell.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/windows/windows.h"

namespace platform {
namespace {

struct TrayState {
  std::vector<const void*> handles;  // handle number n is handles[n - 1]
  std::vector<TrayCall> log;
  std::vector<NOTIFYICONDATAA> icons;
};

TrayState& State() {
  static TrayState* state = [] {
    auto* s = new TrayState;
    AddResetHook([] { State() = TrayState{}; });
    return s;
  }();
  return *state;
}

std::vector<NOTIFYICONDATAA>::iterator FindIcon(DWORD hWnd, UINT uID) {
  auto& icons = State().icons;
  return std::find_if(icons.begin(), icons.end(), [&](const NOTIFYICONDATAA& d) { return d.hWnd == hWnd && d.uID == uID; });
}

// The shell keeps a text field only up to its last byte, which it makes the terminating
// NUL (never leaving half a character), so a kept record always reads as a string.
template <std::size_t N>
void CopyText(char (&to)[N], const char (&from)[N]) {
  std::memcpy(to, from, N);
  // When there is a NUL within N bytes, the copy is kept as it is, bytes after the NUL included.
  if (std::memchr(to, '\0', N) != nullptr) return;
  to[AnsiPrefix(std::string_view(to, N), N - 1).size()] = '\0';
}

void ApplyFields(NOTIFYICONDATAA& icon, const NOTIFYICONDATAA& from) {
  if (from.uFlags & NIF_MESSAGE) icon.uCallbackMessage = from.uCallbackMessage;
  if (from.uFlags & NIF_ICON) icon.hIcon = from.hIcon;
  if (from.uFlags & NIF_TIP) CopyText(icon.szTip, from.szTip);
  if (from.uFlags & NIF_STATE)
    icon.dwState = (icon.dwState & ~from.dwStateMask) | (from.dwState & from.dwStateMask);
  if (from.uFlags & NIF_INFO) {
    CopyText(icon.szInfo, from.szInfo);
    CopyText(icon.szInfoTitle, from.szInfoTitle);
    icon.uTimeout = from.uTimeout;
    icon.dwInfoFlags = from.dwInfoFlags;
  }
  // Flags build up, so uFlags records every field ever set; InjectTrayMouse relies on the
  // NIF_MESSAGE bit here.
  icon.uFlags |= from.uFlags;
}

BOOL Apply(DWORD message, const NOTIFYICONDATAA& data) {
  auto& icons = State().icons;
  const auto it = FindIcon(data.hWnd, data.uID);
  switch (message) {
    case NIM_ADD: {
      // A second add for the same window number and id fails and changes nothing.
      if (it != icons.end()) return FALSE;
      // Fields whose flag is absent from the add stay zero.
      NOTIFYICONDATAA icon{};
      icon.cbSize = data.cbSize;
      icon.hWnd = data.hWnd;
      icon.uID = data.uID;
      ApplyFields(icon, data);
      icons.push_back(icon);
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == icons.end()) return FALSE;
      ApplyFields(*it, data);
      return TRUE;
    case NIM_DELETE:
      if (it == icons.end()) return FALSE;
      icons.erase(it);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Linear search: the same handle always gets the same number, and no number is reused until a
// reset.
DWORD PackHandle(const void* handle) {
  if (handle == nullptr) return 0;
  auto& handles = State().handles;
  const auto it = std::find(handles.begin(), handles.end(), handle);
  if (it != handles.end()) return static_cast<DWORD>(it - handles.begin() + 1);
  handles.push_back(handle);
  return static_cast<DWORD>(handles.size());
}

namespace {
const void* Unpack(DWORD packed) {
  const auto& handles = State().handles;
  // 0 and numbers beyond the table give null.
  return packed == 0 || packed > handles.size() ? nullptr : handles[packed - 1];
}
}  // namespace

HWND UnpackWindow(DWORD packed) { return static_cast<HWND>(const_cast<void*>(Unpack(packed))); }
HICON UnpackIcon(DWORD packed) { return static_cast<HICON>(const_cast<void*>(Unpack(packed))); }

const std::vector<TrayCall>& TrayCallLog() { return State().log; }
const std::vector<NOTIFYICONDATAA>& TrayIcons() { return State().icons; }

const NOTIFYICONDATAA* FindTrayIcon(HWND hWnd, UINT uID) {
  const auto& handles = State().handles;
  // Looked up without PackHandle, so asking about an unknown window adds no number.
  const auto known = std::find(handles.begin(), handles.end(), static_cast<const void*>(hWnd));
  if (hWnd == nullptr || known == handles.end()) return nullptr;
  const auto it = FindIcon(static_cast<DWORD>(known - handles.begin() + 1), uID);
  return it == State().icons.end() ? nullptr : &*it;
}

bool InjectTrayMouse(HWND hWnd, UINT uID, UINT mouseMessage, LRESULT* result) {
  const NOTIFYICONDATAA* icon = FindTrayIcon(hWnd, uID);
  if (icon == nullptr || (icon->uFlags & NIF_MESSAGE) == 0) return false;
  // The icon's callback message goes to the window with the id as wParam and the mouse message as
  // lParam; the window's answer comes back in result.
  const LRESULT r = SendMessageA(hWnd, icon->uCallbackMessage, uID, static_cast<LPARAM>(mouseMessage));
  if (result != nullptr) *result = r;
  return true;
}

}  // namespace platform

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  if (data == nullptr) return FALSE;
  const BOOL result = platform::Apply(message, *data);
  // The log keeps the caller's record as it was passed, not the icon as it is kept.
  platform::State().log.push_back({message, *data, result});
  return result;
}
