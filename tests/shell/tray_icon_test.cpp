/*
 * Tests the tray icon on the main window. AddTrayIcon puts a procedure over Form1's window that
 * acts on icon callback messages and passes each one on. RemoveTrayIcon takes both the icon and
 * that procedure away. The fixture slips Recorder in underneath, so g_passedOn lists every
 * callback that was passed on. A left click toggles between hidden-and-minimised and
 * shown-and-normal; a right click or a balloon click pops up Form2's menu over Form1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/Form2.h"
#include "shell/托盘气泡_主程序.h"
#include "tests/support/platform_fixture.h"

namespace {

namespace tray = 托盘气泡;

// Filled by Recorder in arrival order and cleared in SetUp.
std::vector<LPARAM> g_passedOn;
// The procedure Recorder replaced; Recorder forwards every message to it.
WNDPROC g_runtimeProc = nullptr;

// Sits under the tray procedure and notes each icon message that reaches it.
LRESULT Recorder(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == tray::TRAY_CALLBACK_MESSAGE) g_passedOn.push_back(lParam);
  return CallWindowProcA(g_runtimeProc, hWnd, msg, wParam, lParam);
}

class TrayIconTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    g_passedOn.clear();
  }
  // The main window, shown, with a recorder under the tray procedure.
  Form1& ShownForm1() {
    Form1& form = forms::Get<Form1>();
    // Removing the icon first takes the tray procedure off. Recorder then sits directly on the
    // runtime's procedure, and AddTrayIcon hooks above it, so Recorder sees only what the tray
    // procedure passes on.
    tray::RemoveTrayIcon(form);
    g_runtimeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(form.hWnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder)));
    tray::AddTrayIcon(form, "", "欢迎使用", 1, 10000);
    form.Show();
    return form;
  }
  void Click(const Form1& form, UINT mouse) { EXPECT_TRUE(platform::InjectTrayMouse(form.hWnd(), 0, mouse)); }
};

TEST_F(TrayIconTest, LeftClickHidesAndShowsTheMainWindow) {
  Form1& form = ShownForm1();
  Click(form, WM_LBUTTONUP);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.WindowState(), forms::vbMinimized);
  Click(form, WM_LBUTTONUP);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.WindowState(), forms::vbNormal);

  // Hiding and showing a maximised form brings it back normal, not maximised.
  form.WindowState(forms::vbMaximized);
  Click(form, WM_LBUTTONUP);
  Click(form, WM_LBUTTONUP);
  EXPECT_EQ(form.WindowState(), forms::vbNormal);  // restored, not maximised again
  EXPECT_TRUE(forms::PopupLog().empty());
  EXPECT_EQ(g_passedOn, (std::vector<LPARAM>{WM_LBUTTONUP, WM_LBUTTONUP, WM_LBUTTONUP, WM_LBUTTONUP}));
}

TEST_F(TrayIconTest, RightClickAndBalloonClickPopUpTheTrayMenu) {
  Form1& form = ShownForm1();
  EXPECT_FALSE(forms::IsLoaded<Form2>());
  Click(form, WM_RBUTTONUP);
  Click(form, NIN_BALLOONUSERCLICK);
  ASSERT_EQ(forms::PopupLog().size(), 2u);
  for (const forms::PopupRecord& popup : forms::PopupLog()) {
    EXPECT_EQ(popup.form, "Form1");
    EXPECT_EQ(popup.menu, "menu");
  }
  // Loaded to lend its menu, never shown.
  ASSERT_TRUE(forms::IsLoaded<Form2>());
  EXPECT_FALSE(forms::Get<Form2>().Visible());
  EXPECT_EQ(forms::Get<Form2>().menu.Caption(), "托盘菜单");
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(g_passedOn, (std::vector<LPARAM>{WM_RBUTTONUP, NIN_BALLOONUSERCLICK}));
}

TEST_F(TrayIconTest, OtherIconMessagesOnlyPassOn) {
  Form1& form = ShownForm1();
  for (UINT mouse : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK}) Click(form, mouse);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(forms::PopupLog().empty());
  EXPECT_EQ(g_passedOn, (std::vector<LPARAM>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

TEST_F(TrayIconTest, RemoveUnhooksTheMainWindow) {
  Form1& form = ShownForm1();
  tray::RemoveTrayIcon(form);
  EXPECT_FALSE(tray::TrayIconPresent());
  EXPECT_TRUE(platform::TrayIcons().empty());
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(form.hWnd(), GWL_WNDPROC)), &Recorder);
  // With the icon gone, injecting a click fails and nothing reaches the form.
  EXPECT_FALSE(platform::InjectTrayMouse(form.hWnd(), 0, WM_LBUTTONUP));
  EXPECT_TRUE(form.Visible());
}

}  // namespace
