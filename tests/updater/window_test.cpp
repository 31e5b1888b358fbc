/*
 * Exercises the updater's window while an accepted download runs, using LoopProbe steps that wait
 * until the progress bar has moved. The steps then inject mouse and tray input and record what the
 * window shows. SetUp publishes a 2.0 description and a package of kPackageSize bytes, writes a
 * due update.ini and answers Yes to the offer, so every RunUpdater reaches the download. The tests
 * cover progress values, dragging, the minimise button's hover and click, the tray icon and its
 * menu, and leaving through the menu.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"
#include "platform/ini/ini.h"
#include "platform/process/process.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "tests/updater/updater_fixture.h"
#include "updater/Form1.h"
#include "updater/菜单.h"

namespace {

using updatertest::Body;
using updatertest::LoopProbe;
namespace fs = std::filesystem;

// Forty full 8192-byte blocks plus a 100-byte tail, so progress ends on a partial block.
constexpr std::size_t kPackageSize = 40 * 8192 + 100;

// Client pixels of the window's parts, clear of its labels and bar.
constexpr POINT kBackground{100, 130};
constexpr POINT kMinimise{290, 10};
constexpr POINT kCross{318, 10};

class UpdaterWindowTest : public updatertest::UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    PublishDescription("[BaseInfo]\r\nVersion=2.0\r\nUpdatePack=setup.exe\r\n");
    PublishPackage("setup.exe", Body(kPackageSize));
    WriteIni("[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/1\r\nRecordUpdateDate=1\r\n");
    forms::ScriptMsgBoxAnswers({forms::vbYes});
  }

  static Update::Form1& Window() { return forms::Get<Update::Form1>(); }
  // True only once a block has arrived; probe steps that need the visible window return false
  // until then.
  static bool Downloading() {
    return forms::IsLoaded<Update::Form1>() && Window().Visible() && Window().SFProgressBar1->Value() > 0;
  }
  static RECT Rect() {
    RECT r{};
    GetWindowRect(Window().hWnd(), &r);
    return r;
  }
  static POINT OnScreen(POINT client) {
    const RECT r = Rect();
    return {r.left + client.x, r.top + client.y};
  }
  static void Click(POINT client, int button = 1) {
    // Apart from the last press by more than the double-click time.
    platform::AdvanceVirtualClock(GetDoubleClickTime() + 1);
    const POINT p = OnScreen(client);
    platform::InjectMouseMove(p.x, p.y);
    platform::InjectMouseDown(p.x, p.y, button);
    platform::InjectMouseUp(p.x, p.y, button);
  }
  // Two moves, halfway and then to the end, so the window must follow the pointer step by step
  // during a drag.
  static void Drag(POINT client, int dx, int dy, int button = 1) {
    const POINT p = OnScreen(client);
    platform::InjectMouseMove(p.x, p.y);
    platform::InjectMouseDown(p.x, p.y, button);
    platform::InjectMouseMove(p.x + dx / 2, p.y + dy / 2);
    platform::InjectMouseMove(p.x + dx, p.y + dy);
    platform::InjectMouseUp(p.x + dx, p.y + dy, button);
  }
  static bool Tray(UINT mouseMessage) { return platform::InjectTrayMouse(Window().hWnd(), 0, mouseMessage); }
  // szTip is a fixed array that need not be terminated, hence strnlen; the tip is held in the ANSI
  // code page.
  static std::string Tip(const NOTIFYICONDATAA& n) {
    return platform::AnsiToUtf8(std::string(n.szTip, ::strnlen(n.szTip, sizeof n.szTip)));
  }
};

// The first step records the caption and the bar maximum once downloading starts. The second never
// finishes and samples the bar at every later yield. Values must rise strictly, end at the package
// size and begin on a whole 8192-byte block.
TEST_F(UpdaterWindowTest, ProgressShowsWhileThePackageArrives) {
  std::vector<std::int32_t> values;
  std::string status;
  std::int32_t max = 0;
  LoopProbe probe({[&] {
    if (!Downloading()) return false;
    status = Window().Label2.Caption();
    max = Window().SFProgressBar1->Max();
    return true;
  },
                   [&] {
                     if (forms::IsLoaded<Update::Form1>()) values.push_back(Window().SFProgressBar1->Value());
                     return false;
                   }});
  RunUpdater();
  EXPECT_EQ(status, "正在下载更新文件...安装包：setup.exe");
  EXPECT_EQ(max, static_cast<std::int32_t>(kPackageSize));
  ASSERT_FALSE(values.empty());
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  EXPECT_EQ(values.back(), static_cast<std::int32_t>(kPackageSize));
  EXPECT_EQ(values.front() % 8192, 0);
}

// Left and right drags on the background move the window by the exact offset, with the custom
// cursor showing. Presses on the cross or minimise button that are dragged off before release move
// nothing and do not minimise, and the tray is never called.
TEST_F(UpdaterWindowTest, BackgroundDragsWithAnyButtonButtonsDoNot) {
  RECT start{}, afterLeftDrag{}, afterRightDrag{}, afterCross{};
  bool coverVisible = false;
  LoopProbe probe({[&] {
    if (!Downloading()) return false;
    start = Rect();
    Drag(kBackground, 30, 20);
    afterLeftDrag = Rect();
    EXPECT_EQ(Window().MousePointer(), forms::vbCustom);
    Drag(kBackground, -10, 5, 2);
    afterRightDrag = Rect();
    Drag(kCross, 40, 40);
    Drag(kMinimise, 40, 40);
    afterCross = Rect();
    coverVisible = Window().Visible();
    return true;
  }});
  RunUpdater();
  ASSERT_TRUE(probe.Done());
  EXPECT_EQ(afterLeftDrag.left - start.left, 30);
  EXPECT_EQ(afterLeftDrag.top - start.top, 20);
  EXPECT_EQ(afterRightDrag.left - afterLeftDrag.left, -10);
  EXPECT_EQ(afterRightDrag.top - afterLeftDrag.top, 5);
  EXPECT_EQ(afterCross, afterRightDrag);
  EXPECT_TRUE(coverVisible) << "the cross has no action, and a press dragged off the button is no click";
  EXPECT_TRUE(platform::TrayCallLog().empty());
}

// A press on minimise straight after a drag, with no move first, must still count as a click: the
// window hides and the tray is called.
TEST_F(UpdaterWindowTest, AfterADragTheMinimiseButtonClicksAtOnce) {
  bool visibleAfterClick = true;
  LoopProbe probe({[&] {
    if (!Downloading()) return false;
    Drag(kBackground, 30, 20);
    const POINT p = OnScreen(kMinimise);
    platform::AdvanceVirtualClock(GetDoubleClickTime() + 1);
    platform::InjectMouseDown(p.x, p.y);  // no movement in between
    platform::InjectMouseUp(p.x, p.y);
    visibleAfterClick = Window().Visible();
    return true;
  }});
  RunUpdater();
  ASSERT_TRUE(probe.Done());
  EXPECT_FALSE(visibleAfterClick);
  EXPECT_FALSE(platform::TrayCallLog().empty());
}

// Image2 must match Image5 only while the pointer is over the minimise button, and Image4
// otherwise, checked after each of four moves.
TEST_F(UpdaterWindowTest, MinimiseButtonHoverFollowsItsNeighbours) {
  std::vector<bool> hover;
  LoopProbe probe({[&] {
    if (!Downloading()) return false;
    Update::Form1& f = Window();
    for (POINT at : {kMinimise, kCross, kMinimise, kBackground}) {
      const POINT p = OnScreen(at);
      platform::InjectMouseMove(p.x, p.y);
      hover.push_back(f.Image2.Picture() == f.Image5.Picture());
      EXPECT_TRUE(f.Image2.Picture() == f.Image4.Picture() || hover.back());
    }
    return true;
  }});
  RunUpdater();
  EXPECT_EQ(hover, (std::vector<bool>{true, false, true, false}));
}

// One step walks the tray through minimising, a left click, right and balloon clicks with 主窗口
// scripted, and a mouse move, logging visibility and icons after each. Two menus appear, and the
// first offers 退出 and 主窗口.
TEST_F(UpdaterWindowTest, TrayIconTogglesAndItsMenuShowsTheWindow) {
  std::vector<std::string> log;
  LoopProbe probe({
      [&] {
        if (!Downloading()) return false;
        Click(kMinimise);
        log.push_back(std::string("minimised, visible ") + (Window().Visible() ? "yes" : "no"));
        const NOTIFYICONDATAA* icon = platform::FindTrayIcon(Window().hWnd(), 0);
        if (icon) log.push_back("icon " + Tip(*icon));
        if (icon && icon->hIcon != 0 && Window().Icon() && platform::UnpackIcon(icon->hIcon) == Window().Icon()->Icon())
          log.push_back("the window's icon");
        Tray(WM_LBUTTONUP);
        log.push_back(std::string("left click, visible ") + (Window().Visible() ? "yes" : "no"));
        Click(kMinimise);
        log.push_back("icons " + std::to_string(platform::TrayIcons().size()) + " " + Tip(platform::TrayIcons()[0]));
        forms::ScriptPopupChoices({"主窗口"});
        Tray(WM_RBUTTONUP);
        log.push_back(std::string("主窗口, visible ") + (Window().Visible() ? "yes" : "no"));
        forms::ScriptPopupChoices({"主窗口"});
        Tray(NIN_BALLOONUSERCLICK);
        log.push_back(std::string("主窗口 again, visible ") + (Window().Visible() ? "yes" : "no"));
        log.push_back("icons " + std::to_string(platform::TrayIcons().size()));
        Tray(WM_MOUSEMOVE);
        log.push_back(std::string("move, visible ") + (Window().Visible() ? "yes" : "no"));
        return true;
      },
  });

  // The kills of the install come after the record is written and the icon is gone.
  struct Witness : platform::Launcher {
    std::vector<std::string> seen;
    std::string ini;
    // Reads Version from the file at each start, so every entry shows whether the new record was
    // written before that command ran.
    long Start(const std::string& commandLine, int) override {
      std::string buffer(64, '\0');
      GetPrivateProfileStringA("BaseInfo", "Version", "", buffer, 64, ini);
      seen.push_back(commandLine + " | icons " + std::to_string(platform::TrayIcons().size()) + " | version " +
                     buffer.substr(0, buffer.find('\0')));
      return 1;
    }
  };
  auto witness = std::make_shared<Witness>();
  witness->ini = ProgramPath("update.ini").string();
  platform::SetLauncher(witness);

  RunUpdater();
  ASSERT_TRUE(probe.Done());
  EXPECT_EQ(log, (std::vector<std::string>{
                     "minimised, visible no",
                     "icon 最小化升级",
                     "the window's icon",
                     "left click, visible yes",
                     "icons 1 最小化升级",
                     "主窗口, visible yes",
                     "主窗口 again, visible no",
                     "icons 1",
                     "move, visible no",
                 }));
  ASSERT_EQ(forms::PopupLog().size(), 2u);
  EXPECT_EQ(forms::PopupLog()[0].items, (std::vector<std::string>{"退出", "主窗口"}));
  const std::string package = programFolder.string() + "\\setup.exe";
  // The package starts while the icon is still present and update.ini still says 1.0; only the
  // later kills see 2.0.
  EXPECT_EQ(witness->seen, (std::vector<std::string>{
                               "cmd.exe /c taskkill /im razovazazuvi.exe /f | icons 0 | version 1.0",
                               package + " | icons 1 | version 1.0",
                               "cmd.exe /c taskkill /im Update.exe /f | icons 0 | version 2.0",
                               "cmd.exe /c taskkill /im zephplayer.exe /f | icons 0 | version 2.0",
                           }));
}

// Choosing 退出 mid-download removes the icon first and ends the updater with its own kill. No
// failure box follows the offer, and the run leaves no package, no update.txt, an unchanged
// update.ini and no menu form.
TEST_F(UpdaterWindowTest, ExitDuringTheDownloadStopsIt) {
  const std::string iniBefore = IniBytes();
  bool iconGoneBeforeUnload = false;
  LoopProbe probe({[&] {
    if (!Downloading()) return false;
    Click(kMinimise);
    forms::ScriptPopupChoices({"退出"});
    Tray(WM_RBUTTONUP);
    iconGoneBeforeUnload = platform::TrayIcons().empty();
    return true;
  }});
  RunUpdater();
  ASSERT_TRUE(probe.Done());
  EXPECT_TRUE(iconGoneBeforeUnload);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"0 cmd.exe /c taskkill /im razovazazuvi.exe /f",
                                                  "0 cmd.exe /c taskkill /im Update.exe /f"}));
  // NIM_DELETE is the last tray call, so the icon is not added again on the way out.
  EXPECT_EQ(platform::TrayCallLog().back().message, NIM_DELETE);
  EXPECT_EQ(forms::MsgBoxLog().size(), 1u) << "the offer only: leaving is no failure";
  EXPECT_EQ(IniBytes(), iniBefore);
  EXPECT_FALSE(fs::exists(ProgramPath("setup.exe")));
  EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
  EXPECT_FALSE(forms::IsLoaded<Update::菜单>());
}

}  // namespace
