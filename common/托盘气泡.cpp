#include "common/托盘气泡.h"

#include <cstring>
#include <string_view>

#include "platform/base/reset.h"
#include "platform/base/text.h"

namespace 托盘气泡 {
namespace {

constexpr DWORD kRecordSize = sizeof(NOTIFYICONDATAA);
constexpr UINT kShowFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_STATE | NIF_INFO;
constexpr UINT kDeleteFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

// The text in CP936, cut so that its NUL still fits, then blanks to the end of the field.
template <std::size_t N>
void FillText(char (&field)[N], const std::string& text) {
  const std::string ansi = platform::Utf8ToAnsi(text);
  const std::string_view cut = platform::AnsiPrefix(ansi, N - 1);
  std::memset(field, ' ', N);
  std::memcpy(field, cut.data(), cut.size());
  field[cut.size()] = '\0';
}

NOTIFYICONDATAA BaseRecord(HWND hWnd, HICON hIcon, UINT flags) {
  NOTIFYICONDATAA nid;
  std::memset(&nid, 0, sizeof nid);
  nid.cbSize = kRecordSize;
  nid.hWnd = platform::PackHandle(hWnd);
  nid.uID = 0;
  nid.uFlags = flags;
  nid.uCallbackMessage = TRAY_CALLBACK_MESSAGE;
  nid.hIcon = platform::PackHandle(hIcon);
  return nid;
}

void Show(TrayLink& link, HWND hWnd, NOTIFYICONDATAA& nid) {
  if (link.saved != nullptr) {
    Shell_NotifyIconA(NIM_MODIFY, &nid);
    return;
  }
  Shell_NotifyIconA(NIM_ADD, &nid);
  const LONG_PTR previous = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(link.callback));
  link.saved = reinterpret_cast<WNDPROC>(previous);
}

}  // namespace

TrayLink& MakeTrayLink(WNDPROC callback) {
  auto* link = new TrayLink{callback, nullptr};
  platform::AddResetHook([link] { link->saved = nullptr; });
  return *link;
}

NOTIFYICONDATAA IconRecord(HWND hWnd, HICON hIcon, const std::string& tip) {
  NOTIFYICONDATAA nid = BaseRecord(hWnd, hIcon, kShowFlags);
  FillText(nid.szTip, tip);
  return nid;
}

NOTIFYICONDATAA BalloonRecord(HWND hWnd, HICON hIcon, const std::string& tip, const std::string& text,
                              long infoFlags, long timeout) {
  NOTIFYICONDATAA nid = BaseRecord(hWnd, hIcon, kShowFlags);
  FillText(nid.szTip, tip);
  FillText(nid.szInfo, text);
  nid.uTimeout = static_cast<UINT>(timeout);
  FillText(nid.szInfoTitle, tip);
  nid.dwInfoFlags = static_cast<DWORD>(infoFlags);
  return nid;
}

NOTIFYICONDATAA DeleteRecord(HWND hWnd, HICON hIcon) {
  NOTIFYICONDATAA nid = BaseRecord(hWnd, hIcon, kDeleteFlags);
  std::memset(nid.szTip, ' ', sizeof nid.szTip);
  return nid;
}

void AddTrayIcon(TrayLink& link, HWND hWnd, HICON hIcon, const std::string& tip, const std::string& /*text*/,
                 long /*infoFlags*/, long /*timeout*/) {
  NOTIFYICONDATAA nid = IconRecord(hWnd, hIcon, tip);
  Show(link, hWnd, nid);
}

void ShowTrayBalloon(TrayLink& link, HWND hWnd, HICON hIcon, const std::string& tip, const std::string& text,
                     long infoFlags, long timeout) {
  NOTIFYICONDATAA nid = BalloonRecord(hWnd, hIcon, tip, text, infoFlags, timeout);
  Show(link, hWnd, nid);
}

bool RemoveTrayIcon(TrayLink& link, HWND hWnd, HICON hIcon) {
  if (link.saved == nullptr) return true;
  NOTIFYICONDATAA nid = DeleteRecord(hWnd, hIcon);
  const BOOL deleted = Shell_NotifyIconA(NIM_DELETE, &nid);
  SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(link.saved));
  link.saved = nullptr;
  return deleted != FALSE;
}

}  // namespace 托盘气泡
