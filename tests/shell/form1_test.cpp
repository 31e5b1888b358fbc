/*
 * Tests the main window's load: settings copied from zeph.ini into hidden labels, the byte limit
 * on long values, the placeholder in each start view, the tray icon and the window-procedure
 * chain, and the maximised-size and taskbar helpers. Each test writes the program files it needs
 * and then loads Form1 through forms::Get. The fixture writes the Loading placeholder on every
 * SetUp. Tests that have several cases rerun TearDown and SetUp between cases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/托盘气泡_主程序.h"
#include "shell/无边框窗体最大化.h"
#include "shell/状态栏.h"
#include "tests/support/platform_fixture.h"

namespace {

using platform::Utf8ToAnsi;

class Form1Test : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
  }
  // Test text is UTF-8; it is converted to the ANSI code page before writing, the encoding the
  // program reads zeph.ini in.
  void ZephIni(const std::string& utf8) { WriteProgramFile("zeph.ini", Utf8ToAnsi(utf8)); }
  Form1& Load() { return forms::Get<Form1>(); }
};

TEST_F(Form1Test, SettingsComeFromZephIni) {
  const struct {
    // std::nullopt leaves zeph.ini unwritten, so every setting comes out empty.
    std::optional<std::string> zephIni;  // none: no file
    std::string url, name, tan, tui, huangchong, da;
    // popups says whether T6 is enabled: only for a tan value of exactly "1" once trimmed, with
    // section and key matched regardless of case; a quoted "1 ", "01" and "2" all leave it off.
    bool popups;
  } cases[] = {
      {"[CONFIG]\nurl=http://portal\nname=影视盒子\n[tan]\ntan=1\n[tui]\ntui=0\n[huangchong]\nhuangchong=1\n[da]\nda=5\n",
       "http://portal", "影视盒子", "1", "0", "1", "5", true},
      {"[tan]\ntan=\"1 \"\n", "", "", "1 ", "", "", "", false},  // 1 followed by a blank
      {"[tan]\ntan=01\n", "", "", "01", "", "", "", false},
      {"[TAN]\nTan=1   \n", "", "", "1", "", "", "", true},  // the platform trims values
      {"[tan]\ntan=2\n", "", "", "2", "", "", "", false},
      {std::nullopt, "", "", "", "", "", "", false},  // design captions are replaced too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zephIni.value_or("<no zeph.ini>"));
    // The fixture is rerun between cases so no case sees the previous case's files.
    TearDown();
    SetUp();
    if (c.zephIni) ZephIni(*c.zephIni);
    Form1& form = Load();
    EXPECT_EQ(form.dizhi.Caption(), c.url);
    EXPECT_EQ(form.Caption(), c.name);
    EXPECT_EQ(form.ad.Caption(), c.tan);
    EXPECT_EQ(form.tuichu.Caption(), c.tui);
    EXPECT_EQ(form.huangchong.Caption(), c.huangchong);
    EXPECT_EQ(form.da.Caption(), c.da);
    EXPECT_EQ(form.T6.Enabled(), c.popups);
    // T6's interval is 100 ms whatever the file holds, even when the timer is off.
    EXPECT_EQ(form.T6.Interval(), 100);
    // The settings only live in the captions of labels that are never shown.
    for (const forms::Label* setting : {&form.dizhi, &form.ad, &form.tuichu, &form.huangchong, &form.da})
      EXPECT_FALSE(setting->Visible()) << setting->Name();
  }
}

TEST_F(Form1Test, LongValuesAreCutTo255Bytes) {
  std::string name;
  for (int i = 0; i < 200; ++i) name += "影";
  // url is 300 ASCII bytes; name is "a" plus 200 characters, 401 bytes once converted to CP936.
  ZephIni("[CONFIG]\nurl=" + std::string(300, 'a') + "\nname=a" + name + "\n");
  Form1& form = Load();
  // ASCII bytes are cut at exactly 255.
  EXPECT_EQ(form.dizhi.Caption(), std::string(300, 'a').substr(0, 255));
  // 255 bytes of CP936 hold the "a" and 127 two-byte characters, never half of one.
  EXPECT_EQ(Utf8ToAnsi(form.Caption()).size(), 255u);
  // Each of these characters is 3 bytes in UTF-8, so the 127 kept characters are the first 381
  // bytes of name.
  EXPECT_EQ(form.Caption(), "a" + name.substr(0, 127 * 3));
}

TEST_F(Form1Test, LoadShowsThePlaceholderAndArmsTheStartPages) {
  Form1& form = Load();
  const std::string loading = programFolder.string() + "\\zephskin\\html\\Loading.html";
  // All three start views show the placeholder's title straight after the load.
  for (forms::WebBrowser* view : {&form.ListWeb, &form.PlayWeb, &form.W2}) {
    ASSERT_TRUE(view->Document());
    EXPECT_EQ(view->Document()->title(), "Loading");
  }
  EXPECT_TRUE(form.ListWeb.Silent());
  EXPECT_TRUE(form.PlayWeb.Silent());
  // Not set by the load: W2's own DownloadBegin turns it silent with its placeholder.
  EXPECT_TRUE(form.W2.Silent());
  // W3, qvod and tj have no document, because the load never navigates them.
  for (forms::WebBrowser* view : {&form.W3, &form.qvod, &form.tj}) EXPECT_FALSE(view->Document());
  EXPECT_FALSE(form.W2.Visible());
  EXPECT_FALSE(form.W3.Visible());
  EXPECT_FALSE(form.tj.Visible());
  EXPECT_FALSE(form.vip.Visible());
  EXPECT_TRUE(form.T4.Enabled());
  // T4 fires 3000 ms after the load; the link tests advance that much to get the start pages.
  EXPECT_EQ(form.T4.Interval(), 3000);
  EXPECT_FALSE(form.Visible());  // the caller shows it
  EXPECT_EQ(form.SFPlayList1->NodesCount(), 0);
}

TEST_F(Form1Test, TrayIconIsAddedBeforeTheTitleIsRead) {
  ZephIni("[CONFIG]\nname=影视盒子\n");
  Form1& form = Load();
  const auto& calls = platform::TrayCallLog();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, NIM_ADD);
  EXPECT_EQ(platform::UnpackWindow(calls[0].data.hWnd), form.hWnd());
  // The tip is added empty, before the caption has been read from zeph.ini.
  EXPECT_STREQ(calls[0].data.szTip, "");
  EXPECT_EQ(calls[0].data.szInfo[0], '\0');  // adding shows no balloon
  EXPECT_EQ(form.Caption(), "影视盒子");
  EXPECT_TRUE(托盘气泡::TrayIconPresent());
  // The tray link sits in the chain; the taskbar link, installed after it, is outermost.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(form.hWnd(), GWL_WNDPROC)), &状态栏::TaskbarWndProc);
}

TEST(MaximisedSize, ScreenLessTaskbarInPixels) {
  const struct {
    double width, height, taskbar;
    MaxSize size;
  } cases[] = {
      {28800, 16200, 600, {1920, 1040}},  // 40-pixel taskbar at the bottom
      {28800, 16200, 16200, {1920, 0}},   // a vertical taskbar as tall as the screen
      {28800, 16200, 0, {1920, 1080}},    // no taskbar
      {15367.5, 7.5, 0, {1024, 0}},       // halves go to even
      {15382.5, 22.5, 0, {1026, 2}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaximisedSize(c.width, c.height, c.taskbar), c.size) << c.width << " " << c.height << " " << c.taskbar;
}

TEST_F(Form1Test, TaskbarHeightKeepsTheLastOneRead) {
  // Before any taskbar has been set, the height reads 0.
  EXPECT_EQ(无边框窗体最大化::GetTaskbarHeight(), 0.0f);
  platform::SetTaskbar(true, {0, 1040, 1920, 1080});
  // A 40-pixel bar, from 1040 to 1080, is 600 twips.
  EXPECT_EQ(无边框窗体最大化::GetTaskbarHeight(), 600.0f);
  platform::SetTaskbar(true, {1860, 0, 1920, 1080});  // on the right: its height all the same
  EXPECT_EQ(无边框窗体最大化::GetTaskbarHeight(), 16200.0f);
  platform::SetTaskbar(false);
  // With the taskbar gone, the last height read, 16200, is kept.
  EXPECT_EQ(无边框窗体最大化::GetTaskbarHeight(), 16200.0f);
}

}  // namespace
