/*
 * Checks the tray-icon emulation behind Shell_NotifyIconA. It covers the record's byte layout, how
 * window and icon handles are packed into 32-bit fields, and how add, modify and delete keep one
 * record per window and id. The fixture creates a window whose procedure, RecorderProc, writes
 * every message at or above WM_USER into g_messages, so a test can see what InjectTrayMouse
 * delivers. Record builds a zeroed, sized record for that window. Tests pass it to
 * Shell_NotifyIconA and read the kept state back through FindTrayIcon, TrayIcons and TrayCallLog.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "tests/support/platform_fixture.h"

namespace {

// Each offset follows from 4-byte fields after the 4-byte cbSize. The text fields span 128 bytes
// (szTip, 24 to 152), 256 bytes (szInfo, 160 to 416) and 64 bytes (szInfoTitle, 420 to 484).
TEST(NotifyIconRecord, HasThePlatformLayout) {
  const struct {
    std::size_t offset, expected;
  } fields[] = {
      {offsetof(NOTIFYICONDATAA, hWnd), 4},          {offsetof(NOTIFYICONDATAA, uID), 8},
      {offsetof(NOTIFYICONDATAA, uFlags), 12},       {offsetof(NOTIFYICONDATAA, uCallbackMessage), 16},
      {offsetof(NOTIFYICONDATAA, hIcon), 20},        {offsetof(NOTIFYICONDATAA, szTip), 24},
      {offsetof(NOTIFYICONDATAA, dwState), 152},     {offsetof(NOTIFYICONDATAA, dwStateMask), 156},
      {offsetof(NOTIFYICONDATAA, szInfo), 160},      {offsetof(NOTIFYICONDATAA, uTimeout), 416},
      {offsetof(NOTIFYICONDATAA, szInfoTitle), 420}, {offsetof(NOTIFYICONDATAA, dwInfoFlags), 484},
  };
  for (const auto& f : fields) EXPECT_EQ(f.offset, f.expected);
  EXPECT_EQ(sizeof(NOTIFYICONDATAA), 488u);
}

// RecorderProc has no other way to hand back what it saw, so it writes here; SetUp clears it so
// each test starts empty.
std::vector<std::pair<UINT, LPARAM>> g_messages;

// Messages below WM_USER get default handling. The return value 77 lets a test confirm that the
// procedure's result reaches the caller of InjectTrayMouse.
LRESULT RecorderProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER) {
    g_messages.emplace_back(msg, lParam);
    return 77;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

class ShellTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    g_messages.clear();
    // RecorderProc is the window's procedure, so tray callbacks sent to this window are recorded.
    hWnd = CreateWindowExA(0, "ThunderRT6FormDC", "", 0, 0, 0, 100, 100, nullptr, RecorderProc);
  }
  // The memset zeroes every field the flags don't name. strncpy stops one byte short of szTip, so
  // the zeroed last byte always ends the tip. The icon handle 0x1234 is packed like the window
  // handle, so checks can compare it after unpacking.
  NOTIFYICONDATAA Record(UINT flags, const char* tip, UINT callback = WM_USER + 1) {
    NOTIFYICONDATAA d;
    std::memset(&d, 0, sizeof d);
    d.cbSize = sizeof d;
    d.hWnd = platform::PackHandle(hWnd);
    d.uFlags = flags;
    d.uCallbackMessage = callback;
    d.hIcon = platform::PackHandle(reinterpret_cast<HICON>(0x1234));
    std::strncpy(d.szTip, tip, sizeof d.szTip - 1);
    return d;
  }
  HWND hWnd = nullptr;
};

// Packing the same handle twice gives the same nonzero DWORD, and null packs to 0 and back. A
// value that no handle was packed to unpacks to null.
TEST_F(ShellTest, HandlesRoundTripThroughTheRecord) {
  const DWORD a = platform::PackHandle(hWnd);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(platform::PackHandle(hWnd), a);
  EXPECT_EQ(platform::UnpackWindow(a), hWnd);
  EXPECT_EQ(platform::PackHandle(nullptr), 0u);
  EXPECT_EQ(platform::UnpackWindow(0), nullptr);
  EXPECT_EQ(platform::UnpackIcon(a + 100), nullptr);
}

TEST_F(ShellTest, AddModifyDeleteKeepOneRecordPerWindowAndId) {
  NOTIFYICONDATAA add = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "first");
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &add));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &add));  // already there

  // The same window with a different uID counts as a separate icon, which gives two records.
  NOTIFYICONDATAA other = add;
  other.uID = 1;
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &other));
  EXPECT_EQ(platform::TrayIcons().size(), 2u);

  // A modify changes only what its flags name.
  NOTIFYICONDATAA tipOnly = Record(NIF_TIP, "second", 0);
  // This record clears both the icon and the callback, yet the checks below find both unchanged,
  // because NIF_TIP is its only flag.
  tipOnly.hIcon = 0;
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &tipOnly));
  const NOTIFYICONDATAA* icon = platform::FindTrayIcon(hWnd, 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_STREQ(icon->szTip, "second");
  EXPECT_EQ(icon->uCallbackMessage, WM_USER + 1);
  EXPECT_EQ(platform::UnpackIcon(icon->hIcon), reinterpret_cast<HICON>(0x1234));

  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &add));
  EXPECT_EQ(platform::FindTrayIcon(hWnd, 0), nullptr);
  // Once the icon is deleted, a second delete and a modify both fail. A null record is rejected
  // too.
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &add));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &add));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));

  // Each call that has a record is logged in order with its message and result, failed calls
  // included: three adds, a modify, two deletes and a failed modify, seven in all.
  const auto& log = platform::TrayCallLog();
  ASSERT_EQ(log.size(), 7u);  // the call without a record is not one
  const DWORD messages[] = {NIM_ADD, NIM_ADD, NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_DELETE, NIM_MODIFY};
  const BOOL results[] = {TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, FALSE};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].message, messages[i]) << i;
    EXPECT_EQ(log[i].result, results[i]) << i;
  }
  // The modify entry holds the record byte for byte as it was passed, including the fields its
  // flags left out.
  EXPECT_EQ(std::memcmp(&log[3].data, &tipOnly, sizeof tipOnly), 0);
}

// InjectTrayMouse delivers only when an icon for that window and id exists and has a callback
// message. It sends uCallbackMessage with the mouse message as lParam and can return the
// procedure's result.
TEST_F(ShellTest, MouseOnTheIconReachesTheWindowAsTheCallbackMessage) {
  NOTIFYICONDATAA add = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "tip");
  EXPECT_FALSE(platform::InjectTrayMouse(hWnd, 0, WM_LBUTTONUP));  // no icon yet
  Shell_NotifyIconA(NIM_ADD, &add);
  LRESULT result = 0;
  EXPECT_TRUE(platform::InjectTrayMouse(hWnd, 0, WM_LBUTTONUP, &result));
  EXPECT_EQ(result, 77);
  EXPECT_TRUE(platform::InjectTrayMouse(hWnd, 0, NIN_BALLOONUSERCLICK));
  // 0x401 is WM_USER + 1, the callback Record sets. 0x202 is WM_LBUTTONUP and 0x405 is
  // NIN_BALLOONUSERCLICK, each passed through unchanged as lParam.
  EXPECT_EQ(g_messages, (std::vector<std::pair<UINT, LPARAM>>{{0x401, 0x202}, {0x401, 0x405}}));

  // An icon without a callback sends nothing.
  NOTIFYICONDATAA silent = Record(NIF_ICON, "x");
  silent.uID = 5;
  Shell_NotifyIconA(NIM_ADD, &silent);
  // With NIF_ICON alone no callback message is kept, so nothing is sent and g_messages keeps only
  // its two earlier entries.
  EXPECT_FALSE(platform::InjectTrayMouse(hWnd, 5, WM_RBUTTONUP));
  EXPECT_EQ(g_messages.size(), 2u);
}

TEST_F(ShellTest, KeptTextsEndWithinTheirFields) {
  // Fields filled to the last byte, without a NUL; the tip ends in a double-byte character.
  const std::string wide = platform::Utf8ToAnsi("中");
  // The test relies on this character taking two bytes in the ANSI code page, so that szTip is
  // filled exactly.
  ASSERT_EQ(wide.size(), 2u);
  NOTIFYICONDATAA add = Record(NIF_TIP | NIF_INFO, "");
  // 126 'x' plus the two-byte character makes exactly 128 bytes, filling szTip with no room for a
  // NUL.
  std::memcpy(add.szTip, (std::string(126, 'x') + wide).data(), sizeof add.szTip);
  std::memset(add.szInfo, 'i', sizeof add.szInfo);
  std::memset(add.szInfoTitle, 't', sizeof add.szInfoTitle);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &add));

  // Each kept text is cut to one byte less than its field so that a NUL fits: 256 'i' become 255
  // and 64 't' become 63. The tip drops the whole two-byte character, going from 128 bytes to 126,
  // rather than keeping its first byte as the 127th.
  const NOTIFYICONDATAA* icon = platform::FindTrayIcon(hWnd, 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(std::string(icon->szTip), std::string(126, 'x'));  // never half a character
  EXPECT_EQ(std::string(icon->szInfo), std::string(255, 'i'));
  EXPECT_EQ(std::string(icon->szInfoTitle), std::string(63, 't'));
  // The log keeps the record as it was passed.
  EXPECT_EQ(std::memcmp(&platform::TrayCallLog().back().data, &add, sizeof add), 0);
}

// ResetPlatform drops every kept icon and every log entry.
TEST_F(ShellTest, ResetForgetsIconsAndLog) {
  NOTIFYICONDATAA add = Record(NIF_TIP, "tip");
  Shell_NotifyIconA(NIM_ADD, &add);
  platform::ResetPlatform();
  EXPECT_TRUE(platform::TrayIcons().empty());
  EXPECT_TRUE(platform::TrayCallLog().empty());
}

}  // namespace
