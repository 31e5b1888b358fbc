/*
 * Drives the 托盘气泡 tray helpers through the platform fixture, which logs each notify-icon call with
 * its message, record and result. AddTrayIcon and ShowTrayBalloon add the icon on first use and
 * modify it afterwards. The first add also replaces the window's procedure with the TrayLink's
 * hook and keeps the old procedure in saved. RemoveTrayIcon deletes the icon and puts that
 * procedure back. Text fields are checked byte for byte, including the blanks that pad them after
 * the NUL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/托盘气泡.h"
#include "platform/base/text.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "tests/support/platform_fixture.h"

namespace {

namespace tray = 托盘气泡;

const HICON kIcon = reinterpret_cast<HICON>(0x5150);

// Records the order in which the hook and the window's own procedure saw each callback message.
std::vector<std::string> g_seen;
// Global so that TrayProc, a plain function, can reach the procedure it chains to; SetUp resets it
// so each test starts unhooked.
tray::TrayLink g_link;

LRESULT BaseProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == tray::TRAY_CALLBACK_MESSAGE) g_seen.push_back("base " + std::to_string(lParam));
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// The hook records the callback, then passes every message on through the saved procedure, so
// BaseProc sees it next.
LRESULT TrayProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == tray::TRAY_CALLBACK_MESSAGE) g_seen.push_back("tray " + std::to_string(lParam));
  return CallWindowProcA(g_link.saved, hWnd, msg, wParam, lParam);
}

// The text of a field: the bytes before the NUL as UTF-8, and what fills the rest.
struct Field {
  std::string text;
  std::string rest;
};
// Splits a fixed-size field at its first NUL and converts the text before it from the ANSI code
// page to UTF-8. A field with no NUL yields "<no NUL>" and all its bytes, so any comparison
// against it fails.
template <std::size_t N>
Field Read(const char (&field)[N]) {
  const std::string bytes(field, N);
  const auto nul = bytes.find('\0');
  if (nul == std::string::npos) return {"<no NUL>", bytes};
  return {platform::AnsiToUtf8(bytes.substr(0, nul)), bytes.substr(nul + 1)};
}
template <std::size_t N>
bool AllZero(const char (&field)[N]) {
  return std::string(field, N) == std::string(N, '\0');
}
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

class TrayTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    g_seen.clear();
    g_link = tray::TrayLink{TrayProc, nullptr};
    // The window starts with BaseProc as its procedure; RemoveDeletesAndUnhooksOnlyOnce checks
    // this before any add.
    hWnd = CreateWindowExA(0, "ThunderRT6FormDC", "", 0, 0, 0, 100, 100, nullptr, BaseProc);
  }
  WNDPROC WindowProc() const { return reinterpret_cast<WNDPROC>(GetWindowLongA(hWnd, GWL_WNDPROC)); }
  const std::vector<platform::TrayCall>& Log() const { return platform::TrayCallLog(); }
  HWND hWnd = nullptr;
};

TEST_F(TrayTest, AddFillsTheIconRecordAndHooksOnce) {
  tray::AddTrayIcon(g_link, hWnd, kIcon, "", "欢迎使用", 1, 10000);
  ASSERT_EQ(Log().size(), 1u);
  const NOTIFYICONDATAA& d = Log()[0].data;
  EXPECT_EQ(Log()[0].message, NIM_ADD);
  EXPECT_EQ(d.cbSize, 488u);
  EXPECT_EQ(platform::UnpackWindow(d.hWnd), hWnd);
  EXPECT_EQ(d.uID, 0u);
  EXPECT_EQ(d.uFlags, 31u);
  EXPECT_EQ(d.uCallbackMessage, 0x401u);
  EXPECT_EQ(platform::UnpackIcon(d.hIcon), kIcon);
  // An empty tip is a NUL followed by 127 blanks: the 128-byte field is padded with blanks, not
  // zeros.
  EXPECT_EQ(Read(d.szTip).text, "");
  EXPECT_EQ(Read(d.szTip).rest, Blanks(127));
  EXPECT_EQ(d.dwState, 0u);
  EXPECT_EQ(d.dwStateMask, 0u);
  EXPECT_TRUE(AllZero(d.szInfo));  // adding never shows a balloon
  EXPECT_EQ(d.uTimeout, 0u);
  EXPECT_TRUE(AllZero(d.szInfoTitle));
  EXPECT_EQ(d.dwInfoFlags, 0u);
  EXPECT_EQ(WindowProc(), &TrayProc);
  // The hook now fronts the window, and saved holds the procedure it replaced.
  EXPECT_EQ(g_link.saved, &BaseProc);

  tray::AddTrayIcon(g_link, hWnd, kIcon, "追风", "欢迎使用", 1, 10000);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].message, NIM_MODIFY);
  EXPECT_EQ(Read(Log()[1].data.szTip).text, "追风");
  // If the hook were installed a second time, saved would point at TrayProc and every callback
  // would loop back into it.
  EXPECT_EQ(g_link.saved, &BaseProc);  // not hooked onto itself
  EXPECT_EQ(platform::TrayIcons().size(), 1u);
}

TEST_F(TrayTest, BalloonModifiesTheIconWithTipAsTitle) {
  tray::AddTrayIcon(g_link, hWnd, kIcon, "", "欢迎使用", 1, 10000);
  tray::ShowTrayBalloon(g_link, hWnd, kIcon, "网络没有连接", "请连接网络重试", 1, 10000);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].message, NIM_MODIFY);
  const NOTIFYICONDATAA& d = Log()[1].data;
  EXPECT_EQ(d.uFlags, 31u);
  EXPECT_EQ(d.uCallbackMessage, 0x401u);
  // The balloon's tip text serves as both the tooltip and the balloon title. "网络没有连接" is six
  // characters, 12 bytes in CP936, so the tip keeps 128 - 12 - 1 = 115 blanks after its NUL; the
  // 14-byte text and the title are padded the same way.
  EXPECT_EQ(Read(d.szTip).text, "网络没有连接");
  EXPECT_EQ(Read(d.szTip).rest, Blanks(128 - 12 - 1));
  EXPECT_EQ(Read(d.szInfo).text, "请连接网络重试");
  EXPECT_EQ(Read(d.szInfo).rest, Blanks(256 - 14 - 1));
  EXPECT_EQ(Read(d.szInfoTitle).text, "网络没有连接");
  EXPECT_EQ(Read(d.szInfoTitle).rest, Blanks(64 - 12 - 1));
  EXPECT_EQ(d.uTimeout, 10000u);
  EXPECT_EQ(d.dwInfoFlags, NIIF_INFO);
  EXPECT_EQ(Read(platform::FindTrayIcon(hWnd, 0)->szTip).text, "网络没有连接");
}

TEST_F(TrayTest, BalloonWithoutIconAddsAndHooks) {
  tray::ShowTrayBalloon(g_link, hWnd, kIcon, "t", "x", 1, 500);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].message, NIM_ADD);
  EXPECT_EQ(WindowProc(), &TrayProc);
}

TEST_F(TrayTest, RemoveDeletesAndUnhooksOnlyOnce) {
  tray::RemoveTrayIcon(g_link, hWnd, kIcon);  // before any add: nothing
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(WindowProc(), &BaseProc);

  tray::ShowTrayBalloon(g_link, hWnd, kIcon, "t", "x", 1, 500);
  tray::RemoveTrayIcon(g_link, hWnd, kIcon);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].message, NIM_DELETE);
  EXPECT_EQ(Log()[1].result, TRUE);
  const NOTIFYICONDATAA& d = Log()[1].data;
  EXPECT_EQ(d.cbSize, 488u);
  // Deleting sends a different flag value and a tip of 128 blanks with no NUL at all, with both
  // balloon fields left zero.
  EXPECT_EQ(d.uFlags, 7u);
  EXPECT_EQ(d.uCallbackMessage, 0x401u);
  EXPECT_EQ(platform::UnpackIcon(d.hIcon), kIcon);
  EXPECT_EQ(std::string(d.szTip, 128), Blanks(128));
  EXPECT_TRUE(AllZero(d.szInfo));
  EXPECT_TRUE(AllZero(d.szInfoTitle));
  EXPECT_EQ(d.uTimeout, 0u);
  EXPECT_TRUE(platform::TrayIcons().empty());
  EXPECT_EQ(WindowProc(), &BaseProc);
  // Unhooking restores BaseProc and empties saved, so the second remove below finds nothing to do
  // and logs no call.
  EXPECT_EQ(g_link.saved, nullptr);

  tray::RemoveTrayIcon(g_link, hWnd, kIcon);
  EXPECT_EQ(Log().size(), 2u);

  // A later add starts over.
  tray::AddTrayIcon(g_link, hWnd, kIcon, "t", "", 1, 0);
  EXPECT_EQ(Log().back().message, NIM_ADD);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(TrayTest, TextsAreCutOnACharacterBoundary) {
  // "中" is two bytes in CP936, so 127, 63 or 255 bytes would split one.
  const struct {
    std::string text;
    std::string tip;       // what the 128-byte tip keeps
    std::size_t tipBlanks;  // and the blanks after its NUL
    std::string title;     // what the 64-byte balloon title keeps
    std::string info;      // what the 256-byte balloon text keeps
  } cases[] = {
      {std::string(300, 'a'), std::string(127, 'a'), 0, std::string(63, 'a'), std::string(255, 'a')},
      {std::string(127, 'a'), std::string(127, 'a'), 0, std::string(63, 'a'), std::string(127, 'a')},
      {Repeat("中", 200), Repeat("中", 63), 1, Repeat("中", 31), Repeat("中", 127)},
      {"a" + Repeat("中", 200), "a" + Repeat("中", 63), 0, "a" + Repeat("中", 31), "a" + Repeat("中", 127)},
  };
  // Worked numbers for the third case: 63 characters make 126 bytes, one short of the 127 a tip
  // can hold before its NUL, so one blank follows. With a leading "a", 127 bytes fill the tip
  // exactly and no blank is left. The title keeps 31 characters (62 bytes) and the text keeps 127
  // (254 bytes) for the same reason.
  for (const auto& c : cases) {
    // BalloonRecord and IconRecord only build the record, so the cuts are checked without any
    // notify-icon call.
    const NOTIFYICONDATAA d = tray::BalloonRecord(hWnd, kIcon, c.text, c.text, 1, 0);
    EXPECT_EQ(Read(d.szTip).text, c.tip);
    EXPECT_EQ(Read(d.szTip).rest, Blanks(c.tipBlanks));
    EXPECT_EQ(Read(d.szInfoTitle).text, c.title);
    EXPECT_EQ(Read(d.szInfo).text, c.info);
    EXPECT_EQ(Read(tray::IconRecord(hWnd, kIcon, c.text).szTip).text, c.tip);
  }
}

TEST_F(TrayTest, IconCallbackPassesThroughTheHook) {
  tray::AddTrayIcon(g_link, hWnd, kIcon, "", "", 1, 10000);
  EXPECT_TRUE(platform::InjectTrayMouse(hWnd, 0, WM_RBUTTONUP));
  EXPECT_TRUE(platform::InjectTrayMouse(hWnd, 0, NIN_BALLOONUSERCLICK));
  // Each callback carries the injected mouse message's numeric value in lParam, and reaches the
  // hook first and BaseProc second.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"tray 517", "base 517", "tray 1029", "base 1029"}));

  tray::RemoveTrayIcon(g_link, hWnd, kIcon);
  g_seen.clear();
  // With the icon gone there is nothing to inject into. A callback sent straight to the window
  // reaches only BaseProc, because the hook is no longer installed.
  EXPECT_FALSE(platform::InjectTrayMouse(hWnd, 0, WM_LBUTTONUP));
  SendMessageA(hWnd, tray::TRAY_CALLBACK_MESSAGE, 0, WM_LBUTTONUP);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"base 514"}));
}

}  // namespace
