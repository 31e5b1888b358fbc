// The tray menu's items and the exit sequence, both roads, with the real main window, its
// tray icon and play-list file, against the local server and a temporary program folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/text.h"
#include "platform/forms/forms.h"
#include "platform/process/process.h"
#include "platform/shell/shell.h"
#include "platform/windows/session_end.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/Form2.h"
#include "shell/tan.h"
#include "shell/tui.h"
#include "shell/yijian.h"
#include "shell/托盘气泡_主程序.h"
#include "tests/support/piped_child.h"
#include "tests/support/platform_fixture.h"

namespace {

const std::vector<std::string> kExitCommands = {
    "cmd.exe /c taskkill /im BaiduP2PService.exe /f", "cmd.exe /c taskkill /im QvodPlayer.exe /f",
    "cmd.exe /c taskkill /im QvodTerminal.exe /f", "cmd.exe /c taskkill /im Morvane.exe    /f",
    "cmd.exe /c taskkill /im bofangqi.exe /f"};

// One ordered record of what the exit does: programs started, windows destroyed, and the
// exit page asked of the server. Each entry notes whether the play list was saved by then
// and whether the tray icon was still there.
std::mutex g_mutex;
std::vector<std::string> g_record;
std::function<std::string()> g_state;
std::map<HWND, std::pair<std::string, WNDPROC>> g_watched;

void NoteAs(const std::string& entry) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_record.push_back(entry);
}
void Note(const std::string& what) { NoteAs(what + (g_state ? g_state() : std::string())); }

LRESULT WatchProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto& [name, next] = g_watched.at(hWnd);
  const WNDPROC proc = next;
  if (msg == WM_DESTROY) Note("unload " + name);
  return CallWindowProcA(proc, hWnd, msg, wParam, lParam);
}

class NotingLauncher : public platform::Launcher {
 public:
  long Start(const std::string& commandLine, int windowStyle) override {
    Note("run " + commandLine + " style " + std::to_string(windowStyle));
    return 1;
  }
};

class ExitTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    g_record.clear();
    g_watched.clear();
    g_state = nullptr;
    platform::SetScreenSize(1024, 768);
    WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
    Server().Handle("/kolt/zephad/tan/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><title>pop-up</title></head></html>", "text/html");
    });
    // On the server's thread, while the program waits for the page: the state is not read.
    Server().Handle("/kolt/zephad/tui/", [](const httplib::Request& req, httplib::Response& res) {
      NoteAs("exit page " + req.path + "?id=" + req.get_param_value("id"));
      res.set_content("<html><head><!--<width>300</width>--><!--<height>250</height>--></head></html>", "text/html");
    });
  }
  void TearDown() override {
    PlatformFixture::TearDown();
    g_state = nullptr;
    g_record.clear();
    g_watched.clear();
  }

  void ZephIni(const std::string& setting) {
    WriteProgramFile("zeph.ini",
                     platform::Utf8ToAnsi("[CONFIG]\nurl=" + Server().Url() + "\nname=影视盒子\n" + setting));
  }

  // The main window shown with one group in its play list, the corner pop-up open, and
  // the record watching the windows that the exit may close.
  Form1& Start(const std::string& setting) {
    ZephIni(setting);
    Form1& form = forms::Get<Form1>();
    form.Show();
    form.SFPlayList1->AddNode("电影");
    form.SFPlayList1->AddItem(0, "第一集", "http://127.0.0.1/1");
    forms::Get<class tan>().W.Navigate(Server().Url() + "/kolt/zephad/tan/?id=1");
    forms::Get<class tan>().Show(0, &form);
    return form;
  }

  void WatchWindows(Form1& form) {
    WatchWindow(form.Picture1.hWnd(), "Form1");  // destroyed with the main window
    WatchWindow(forms::Get<class tan>().hWnd(), "tan");
    WatchWindow(forms::Get<Form2>().hWnd(), "Form2");
    const std::string list = ProgramPath("zephskin/zephplaylist.xml").string();
    g_state = [list] {
      return std::string(std::filesystem::exists(list) ? " [saved" : " [not saved") +
             (platform::TrayIcons().empty() ? ", no icon]" : ", icon]");
    };
    platform::SetLauncher(std::make_shared<NotingLauncher>());
  }
  static void WatchWindow(HWND hWnd, const std::string& name) {
    g_watched[hWnd] = {name, nullptr};
    g_watched[hWnd].second =
        reinterpret_cast<WNDPROC>(SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
  }

  // The user right-clicks the tray icon and chooses an item.
  void Choose(const Form1& form, const std::string& caption) {
    forms::ScriptPopupChoices({caption});
    EXPECT_TRUE(platform::InjectTrayMouse(form.hWnd(), 0, WM_RBUTTONUP));
  }

  std::vector<std::string> Record() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_record;
  }
  std::vector<std::string> DirectRoad(const std::string& firstState) {
    std::vector<std::string> road;
    for (const auto& command : kExitCommands) road.push_back("run " + command + " style 0");
    road[0] += firstState;
    for (std::size_t i = 1; i < road.size(); ++i) road[i] += " [saved, no icon]";
    return road;
  }
};

TEST_F(ExitTest, MenuItemsStatesAndPlace) {
  Form1& form = Start("");
  SetCursorPos(900, 700);
  Choose(form, "");
  ASSERT_EQ(forms::PopupLog().size(), 1u);
  const forms::PopupRecord& popup = forms::PopupLog()[0];
  EXPECT_EQ(popup.form, "Form1");
  EXPECT_EQ(popup.menu, "menu");
  EXPECT_EQ(popup.items,
            (std::vector<std::string>{"退出程序", "-", "访问首页", "-", "关于我们", "软件设置", "-", "显示或隐藏"}));
  // Switched off as greyed items: still there, between their separators.
  EXPECT_EQ(popup.enabled, (std::vector<bool>{true, true, true, true, false, false, true, true}));
  EXPECT_EQ(popup.at.x, 900);
  EXPECT_EQ(popup.at.y, 700);

  const Form2& menu = forms::Get<Form2>();
  EXPECT_FALSE(menu.Visible());
  EXPECT_EQ(menu.Caption(), "Form2");
  EXPECT_FALSE(menu.ShowInTaskbar());
  for (const forms::Menu* item : menu.menu.Items()) EXPECT_TRUE(item->Visible()) << item->Name();
  std::vector<std::string> names;
  for (const forms::Menu* item : menu.menu.Items()) names.push_back(item->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"close", "df", "shouye", "hnn", "dddde", "shnhhy", "dddecc", "display"}));

  // The switched-off items cannot be chosen and do nothing.
  SetCursorPos(10, 20);
  Choose(form, "关于我们");
  Choose(form, "软件设置");
  ASSERT_EQ(forms::PopupLog().size(), 3u);
  EXPECT_EQ(forms::PopupLog()[1].chosen, "");
  EXPECT_EQ(forms::PopupLog()[2].chosen, "");
  EXPECT_EQ(forms::PopupLog()[2].at.x, 10);
  EXPECT_EQ(forms::PopupLog()[2].at.y, 20);
  EXPECT_TRUE(launcher->launches.empty());
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(forms::Ended());
}

TEST_F(ExitTest, ShowOrHideTogglesTheMainWindow) {
  Form1& form = Start("");
  form.WindowState(forms::vbMaximized);
  Choose(form, "显示或隐藏");
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.WindowState(), forms::vbMinimized);
  Choose(form, "显示或隐藏");
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.WindowState(), forms::vbNormal);  // restored to normal, not maximised again
}

TEST_F(ExitTest, VisitHomePageOpensTheBaseUrlMinimised) {
  Form1& form = Start("");
  Choose(form, "访问首页");
  ASSERT_EQ(launcher->launches.size(), 1u);
  EXPECT_EQ(launcher->launches[0].commandLine,
            "C:\\\\Program Files\\\\Internet Explorer\\\\IEXPLORE.exe " + Server().Url());
  EXPECT_EQ(launcher->launches[0].windowStyle, platform::vbMinimizedFocus);
}

TEST_F(ExitTest, WithTheExitPageOffExitSavesRemovesTheIconKillsAndEnds) {
  for (const char* setting : {"[tui]\ntui=0\n", "", "[tui]\ntui=\n", "[tui]\ntui=\"1 \"\n", "[tui]\ntui=\" 1\"\n"}) {
    SCOPED_TRACE(setting);
    TearDown();
    SetUp();
    Form1& form = Start(setting);
    WatchWindows(form);
    Choose(form, "退出程序");

    EXPECT_EQ(Record(), DirectRoad(" [saved, no icon]"));
    EXPECT_NE(ReadProgramFile("zephskin/zephplaylist.xml").find("第一集"), std::string::npos);
    EXPECT_FALSE(托盘气泡::TrayIconPresent());
    ASSERT_FALSE(platform::TrayCallLog().empty());
    EXPECT_EQ(platform::TrayCallLog().back().message, NIM_DELETE);
    EXPECT_TRUE(platform::TrayCallLog().back().result);
    // The kill list names the shipped image, not this process: the program ends itself.
    EXPECT_TRUE(forms::Ended());
    EXPECT_EQ(forms::EndCount(), 1);
    EXPECT_TRUE(forms::MsgBoxLog().empty());
    // The main window stays until the process goes.
    EXPECT_TRUE(forms::IsLoaded<Form1>());
    EXPECT_FALSE(forms::IsLoaded<tui>());
  }
}

TEST_F(ExitTest, WithTheExitPageOnExitClosesTheWindowsAndShowsTheExitPage) {
  Form1& form = Start("[tui]\ntui=1\n");
  WatchWindows(form);
  Choose(form, "退出程序");

  EXPECT_EQ(Record(), (std::vector<std::string>{"unload Form1 [saved, no icon]", "unload tan [saved, no icon]",
                                                "unload Form2 [saved, no icon]", "exit page /kolt/zephad/tui/?id=1"}));
  EXPECT_NE(ReadProgramFile("zephskin/zephplaylist.xml").find("第一集"), std::string::npos);
  EXPECT_FALSE(forms::Ended());
  ASSERT_TRUE(forms::IsLoaded<tui>());
  tui& page = forms::Get<tui>();
  EXPECT_TRUE(page.Visible());
  EXPECT_EQ(page.W.NavigationLog(), (std::vector<std::string>{Server().Url() + "/kolt/zephad/tui/?id=1"}));
  EXPECT_EQ(forms::LoadedForms(), (std::vector<forms::Form*>{&page}));

  // Nothing brings the main window back: no new tray icon, no timers of its own.
  platform::AdvanceTime(10000);
  EXPECT_FALSE(forms::IsLoaded<Form1>());
  EXPECT_TRUE(platform::TrayIcons().empty());
  EXPECT_EQ(Record().size(), 4u);
}

TEST_F(ExitTest, ExitPageWithoutTheCornerPopUpStillShows) {
  ZephIni("[tui]\ntui=1\n");
  Form1& form = forms::Get<Form1>();
  form.Show();
  // The guest book, owned by the main window, goes with it.
  WriteProgramFile("zephskin/html/gbook.html", "<html><head><title>请稍候</title></head></html>");
  form.ListWeb.Navigate("gbook://");
  ASSERT_TRUE(forms::IsLoaded<yijian>());
  Choose(form, "退出程序");
  EXPECT_FALSE(forms::IsLoaded<yijian>());
  platform::AdvanceTime(6000);
  EXPECT_FALSE(forms::IsLoaded<Form1>());
  EXPECT_FALSE(forms::IsLoaded<class tan>());
  EXPECT_FALSE(forms::IsLoaded<Form1>());
  EXPECT_FALSE(forms::IsLoaded<Form2>());
  ASSERT_TRUE(forms::IsLoaded<tui>());
  EXPECT_TRUE(forms::Get<tui>().Visible());
}

TEST_F(ExitTest, AFailingSaveOrIconRemovalIsReportedOnceAndTheExitGoesOn) {
  const struct {
    bool failSave, failIcon;
    std::string setting;
    std::vector<std::string> reported;
  } cases[] = {
      {true, false, "", {"播放列表"}},
      {false, true, "", {"图标"}},
      {true, true, "", {"播放列表", "图标"}},
      {true, true, "[tui]\ntui=1\n", {"播放列表", "图标"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.failSave) + std::to_string(c.failIcon) + c.setting);
    TearDown();
    SetUp();
    Form1& form = Start(c.setting);
    // A folder where the file should be: the list cannot be written.
    if (c.failSave) std::filesystem::create_directories(ProgramPath("zephskin/zephplaylist.xml"));
    // The notification area lost the icon behind the program's back.
    if (c.failIcon) {
      NOTIFYICONDATAA gone{};
      gone.cbSize = sizeof gone;
      gone.hWnd = platform::PackHandle(form.hWnd());
      ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &gone));
    }
    WatchWindows(form);
    g_state = nullptr;
    if (c.failIcon) {
      // The window still gets the icon's last click.
      forms::ScriptPopupChoices({"退出程序"});
      SendMessageA(form.hWnd(), 托盘气泡::TRAY_CALLBACK_MESSAGE, 0, WM_RBUTTONUP);
    } else {
      Choose(form, "退出程序");
    }

    ASSERT_EQ(forms::MsgBoxLog().size(), 1u);
    for (const auto& word : c.reported) EXPECT_NE(forms::MsgBoxLog()[0].prompt.find(word), std::string::npos) << word;
    if (c.reported.size() == 1) {
      EXPECT_EQ(forms::MsgBoxLog()[0].prompt.find(c.failSave ? "图标" : "播放列表"), std::string::npos);
    }
    EXPECT_FALSE(托盘气泡::TrayIconPresent());
    if (c.setting.empty()) {
      std::vector<std::string> road;
      for (const auto& command : kExitCommands) road.push_back("run " + command + " style 0");
      EXPECT_EQ(Record(), road);
      EXPECT_TRUE(forms::Ended());
    } else {
      EXPECT_EQ(Record(), (std::vector<std::string>{"unload Form1", "unload tan", "unload Form2",
                                                    "exit page /kolt/zephad/tui/?id=1"}));
      EXPECT_TRUE(forms::IsLoaded<tui>());
    }
  }
}

TEST_F(ExitTest, WhenTheSessionEndsTheExitsSaveRunsBeforeTheProgramEnds) {
  // SIGTERM and SIGHUP from the session; the display's loss takes the same road with no
  // signal. Each ends a forked child: what it saved stays in the program folder.
  for (int signal : {SIGTERM, SIGHUP, 0}) {
    SCOPED_TRACE(signal);
    TearDown();
    SetUp();
    Start("");
    const std::filesystem::path list = ProgramPath("zephskin/zephplaylist.xml");
    const testsupport::PipedChild child = testsupport::StartPipedChild([signal, list](int out) {
      platform::SetSessionEndHandler([out, list] {
        Form2::SaveAtSessionEnd();
        // After the save: the list on disk, the icon gone.
        const char state[2] = {std::filesystem::exists(list) ? 'S' : '-', 托盘气泡::TrayIconPresent() ? 'I' : '-'};
        testsupport::Tell(out, std::string_view(state, 2));
      });
      if (signal == 0) platform::EndSession(0);
      platform::CatchSessionEndSignals();
      raise(signal);
      platform::DoEvents();
    });
    EXPECT_EQ(testsupport::ReadAll(child), "S-");
    const int status = testsupport::Reap(child);
    if (signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
    EXPECT_NE(ReadProgramFile("zephskin/zephplaylist.xml").find("第一集"), std::string::npos);
    // The parent's own run goes on untouched.
    EXPECT_FALSE(forms::Ended());
  }
}

}  // namespace
