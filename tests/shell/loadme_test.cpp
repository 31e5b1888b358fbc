/*
 * Tests the start-up sequence. RemoteVersion pulls a version out of a downloaded configuration,
 * OffersUpdate compares it with the installed one, and OfferText builds the prompt; each is
 * checked against a table. LoadmeTest drives the loadme form against a local server on the virtual
 * clock. The first timer step, 100 ms after load, fetches kolt/app/wen.txt, copies it to zeph.ini
 * and fills Text2 and Text1. The second step, 300 ms later, either offers the update and launches
 * the updater, or shows Form1 and unloads loadme.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/loadme.h"
#include "tests/support/platform_fixture.h"

namespace {

using platform::AnsiToUtf8;
using platform::Utf8ToAnsi;

// The version is the three characters after the first "== ", or fewer if the text ends first, and
// nullopt when no such marker exists. In "=== 1.2" the first "==" is followed by "=", so the
// marker starts at the second "=".
TEST(RemoteVersion, TakesThreeCharactersAfterTheFirstMarker) {
  const struct {
    std::string text;
    std::optional<std::string> version;
  } cases[] = {
      {"[Version]\r\nver== 1.0\r\n", "1.0"},
      {"a== 1.1y and later == 2.0", "1.1"},  // only the first marker counts
      {"[CONFIG]\nver== 1.", "1."},           // fewer than three stay as they are
      {"ver== ", ""},                        // marker at the very end
      {"=== 1.2", "1.2"},
      {"== 版本一二三", "版本一"},           // characters, not bytes
      {"ver==1.0", std::nullopt},
      {"ver= = 1.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(startup::RemoteVersion(c.text), c.version) << c.text;
}

// An update is offered only when remote sorts strictly after local, one UTF-16 unit at a time. For
// example, "1.10" < "1.9" because '1' < '9'. In the last two rows, U+FF21 (0xFF21) outranks the
// emoji's first unit 0xD83D, the reverse of code-point order.
TEST(OffersUpdate, ComparesOrdinallyByUtf16CodeUnit) {
  const struct {
    std::string local, remote;
    bool offer;
  } cases[] = {
      {"1.0", "1.1", true},
      {"1.1", "1.1", false},
      {"1.2", "1.1", false},
      {"1.10", "1.9", true},  // characters, not numbers
      {"1.1.5", "1.2", true},
      {"1.1.5", "1.1", false},
      {"1.1", "1.1.5", true},  // a prefix sorts first
      {"", "1.0", true},       // no Config.ini
      {"1.0", "", false},      // an empty remote version never sorts after anything
      {"", "", false},
      {"1.0", "1.0a", true},
      {"1.0A", "1.0a", true},  // case-sensitive
      {"1.0a", "1.0A", false},
      // U+FF21 is one code unit above the high surrogate that starts U+1F600.
      {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", false},
      {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(startup::OffersUpdate(c.local, c.remote), c.offer) << c.local << " / " << c.remote;
}

TEST(OfferText, RunsTheTwoPartsAndTheVersionTogether) {
  EXPECT_EQ(startup::OfferText("1.1"), "是否立即升级新版本新版版本号：1.1");
}

// The road of a start, on the virtual clock against a server on 127.0.0.1.
class LoadmeTest : public testsupport::PlatformFixture {
 protected:
  // Looping tests call TearDown and SetUp themselves, so every row starts with this screen and a
  // Loading.html under zephskin/html.
  void SetUp() override {
    PlatformFixture::SetUp();
    platform::SetScreenSize(1920, 1080);
    WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
  }
  // Tests that skip this run with no Config.ini; the OffersUpdate table shows that case as an
  // empty local version.
  void Installed(const std::string& version) {
    WriteProgramFile("zephskin/Config.ini", "[Version]\r\nVersion=" + version + "\r\n");
  }
  void Serve(const std::string& wenBytes) { Server().WriteFile("kolt/app/wen.txt", wenBytes); }

  // Loads the start-up window as the runtime does and lets its two timers run.
  void Start() {
    // 100 ms reaches the download step and 300 more reach the offer step, the exact boundaries the
    // first fixture test checks.
    forms::RunHandler([] { forms::Get<loadme>(); });
    platform::AdvanceTime(100);
    platform::AdvanceTime(300);
  }
  bool Form1Shown() const { return forms::IsLoaded<Form1>() && forms::Get<Form1>().Visible(); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& box : forms::MsgBoxLog()) titles.push_back(box.title);
    return titles;
  }
  std::string updater() const { return programFolder.string() + "\\update.exe"; }
};

// Each timer boundary is checked one millisecond short of it first.
TEST_F(LoadmeTest, OnlineNewerVersionAcceptedStartsTheUpdaterAndEnds) {
  Installed("1.0");
  const std::string wen = "[CONFIG]\r\nurl=http://portal\r\n[Version]\r\nver== 1.1\r\n";
  Serve(wen);
  forms::ScriptMsgBoxAnswers({forms::vbYes});

  forms::RunHandler([] { forms::Get<loadme>(); });
  // Right after load the window is layered with alpha 0 and hidden, so nothing shows before the
  // timers act.
  const platform::WindowInfo info = platform::GetWindowInfo(forms::Get<loadme>().hWnd());
  EXPECT_TRUE(info.exStyle & WS_EX_LAYERED);
  EXPECT_EQ(info.layeredAlpha, 0);
  EXPECT_EQ(info.layeredFlags, LWA_ALPHA);
  EXPECT_FALSE(info.visible);

  platform::AdvanceTime(99);
  EXPECT_TRUE(Server().RequestedPaths().empty());
  platform::AdvanceTime(1);
  EXPECT_EQ(Server().RequestedPaths(), std::vector<std::string>{"/kolt/app/wen.txt"});
  EXPECT_EQ(forms::Get<loadme>().Text2.Text(), "1.1");
  EXPECT_EQ(forms::Get<loadme>().Text1.Text(), "1.0");
  EXPECT_EQ(ReadProgramFile("zeph.ini"), wen);
  EXPECT_TRUE(forms::MsgBoxLog().empty());

  platform::AdvanceTime(299);
  EXPECT_TRUE(forms::MsgBoxLog().empty());
  platform::AdvanceTime(1);
  ASSERT_EQ(forms::MsgBoxLog().size(), 1u);
  const forms::MsgBoxRecord& box = forms::MsgBoxLog()[0];
  EXPECT_EQ(box.prompt, "是否立即升级新版本新版版本号：1.1");
  EXPECT_EQ(box.buttons, forms::vbYesNo + forms::vbInformation);  // Yes is the default
  EXPECT_EQ(box.title, "检测到更新");
  // Accepting launches update.exe with normal focus and ends the program without ever loading
  // Form1.
  EXPECT_EQ(launcher->launches, (std::vector<platform::LaunchRecord>{{updater(), platform::vbNormalFocus}}));
  EXPECT_TRUE(forms::Ended());
  EXPECT_FALSE(forms::IsLoaded<Form1>());
}

TEST_F(LoadmeTest, DeclinedOrNoOfferShowsForm1AndUnloadsLoadme) {
  const struct {
    std::string installed;
    std::string remote;
    std::vector<int> answers;
    std::size_t boxes;
  } cases[] = {
      {"1.0", "1.1", {forms::vbNo}, 1},
      {"1.1", "1.1", {}, 0},
      {"1.2", "1.1", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.installed + " / " + c.remote);
    TearDown();
    SetUp();
    Installed(c.installed);
    // The text is served as ANSI so that the name in it reaches Form1's caption through the
    // zeph.ini written from it.
    Serve(Utf8ToAnsi("[CONFIG]\r\nname=盒子\r\n[Version]\r\nver== " + c.remote + "\r\n"));
    // Rows with no offer script no answer and expect no box.
    for (int a : c.answers) forms::ScriptMsgBoxAnswers({a});
    Start();
    EXPECT_EQ(forms::MsgBoxLog().size(), c.boxes);
    EXPECT_TRUE(launcher->launches.empty());
    EXPECT_FALSE(forms::Ended());
    EXPECT_TRUE(Form1Shown());
    EXPECT_EQ(forms::Get<Form1>().Caption(), "盒子");  // read from the zeph.ini just written
    EXPECT_FALSE(forms::IsLoaded<loadme>());
  }
}

TEST_F(LoadmeTest, MissingConfigIniOffersTheUpdate) {
  Serve("ver== 1.0");
  forms::ScriptMsgBoxAnswers({forms::vbNo});
  Start();
  EXPECT_EQ(Titles(), std::vector<std::string>{"检测到更新"});
  EXPECT_TRUE(Form1Shown());
}

// The launch is recorded but fails, and the start then goes on as if the user had declined.
TEST_F(LoadmeTest, UpdaterThatCannotStartCountsAsDeclined) {
  Installed("1.0");
  Serve("ver== 2.0");
  forms::ScriptMsgBoxAnswers({forms::vbYes});
  launcher->failStarts = true;
  Start();
  EXPECT_EQ(launcher->launches.size(), 1u);
  EXPECT_FALSE(forms::Ended());
  EXPECT_TRUE(Form1Shown());
  EXPECT_FALSE(forms::IsLoaded<loadme>());
}

// With nothing served, loading loadme ends the program: RunHandler reports it did not finish, and
// Form1 is loaded from the existing zeph.ini but never shown.
TEST_F(LoadmeTest, Offline) {
  WriteProgramFile("zeph.ini", "[CONFIG]\r\nurl=http://last-run\r\n[tan]\r\ntan=1\r\n");
  const bool finished = forms::RunHandler([] { forms::Get<loadme>(); });
  EXPECT_FALSE(finished);
  EXPECT_TRUE(forms::Ended());

  // Form1 loaded with the previous run's settings, and never shown.
  ASSERT_TRUE(forms::IsLoaded<Form1>());
  Form1& form1 = forms::Get<Form1>();
  EXPECT_EQ(form1.dizhi.Caption(), "http://last-run");
  EXPECT_FALSE(form1.Visible());

  // The load added the icon, then the balloon modified it.
  const auto& calls = platform::TrayCallLog();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].message, NIM_ADD);
  EXPECT_EQ(calls[1].message, NIM_MODIFY);
  const NOTIFYICONDATAA& balloon = calls[1].data;
  EXPECT_EQ(platform::UnpackWindow(balloon.hWnd), form1.hWnd());
  // The texts in code page 936.
  const char* const kNoNetwork = "\xCD\xF8\xC2\xE7\xC3\xBB\xD3\xD0\xC1\xAC\xBD\xD3";             // 网络没有连接
  const char* const kTryAgain = "\xC7\xEB\xC1\xAC\xBD\xD3\xCD\xF8\xC2\xE7\xD6\xD8\xCA\xD4";  // 请连接网络重试
  EXPECT_STREQ(balloon.szTip, kNoNetwork);
  EXPECT_STREQ(balloon.szInfoTitle, kNoNetwork);
  EXPECT_STREQ(balloon.szInfo, kTryAgain);
  EXPECT_EQ(balloon.dwInfoFlags, 1u);
  EXPECT_EQ(balloon.uTimeout, 10000u);

  // Nothing more happens: no download, no timer step, the old zeph.ini stays.
  platform::AdvanceTime(1000);
  EXPECT_EQ(ReadProgramFile("zeph.ini"), "[CONFIG]\r\nurl=http://last-run\r\n[tan]\r\ntan=1\r\n");
  EXPECT_TRUE(forms::MsgBoxLog().empty());
  EXPECT_TRUE(launcher->launches.empty());
}

TEST_F(LoadmeTest, FailedDownloadKeepsTheLastConfigurationAndOffersNothing) {
  const std::string last = "[CONFIG]\r\nname=last\r\nver== 1.0\r\n";
  // kNoMarker lacks the blank after "==". For kTooLarge, 4u << 20 is 4194304, so the padded body
  // is one byte past that size.
  enum class Failure { kNotFound, kServerError, kCut, kNoMarker, kTooLarge };
  for (Failure failure :
       {Failure::kNotFound, Failure::kServerError, Failure::kCut, Failure::kNoMarker, Failure::kTooLarge}) {
    SCOPED_TRACE(static_cast<int>(failure));
    TearDown();
    SetUp();
    Installed("1.0");
    WriteProgramFile("zeph.ini", last);
    const std::string newer = "[CONFIG]\r\nname=new\r\nver== 9.9\r\n";
    switch (failure) {
      case Failure::kNotFound: Server().ServeStatus("/kolt/app/wen.txt", 404, newer); break;
      case Failure::kServerError: Server().ServeStatus("/kolt/app/wen.txt", 500, newer); break;
      case Failure::kCut: Server().ServeCut("/kolt/app/wen.txt", 1000, newer); break;
      case Failure::kNoMarker: Serve("[CONFIG]\r\nname=new\r\nver==9.9\r\n"); break;
      // Past what a configuration can be: not held in memory, not written.
      case Failure::kTooLarge: Serve(newer + std::string((4u << 20) - newer.size() + 1, ';')); break;
    }
    Start();
    EXPECT_EQ(Server().RequestedPaths(), std::vector<std::string>{"/kolt/app/wen.txt"});
    EXPECT_EQ(ReadProgramFile("zeph.ini"), last);
    EXPECT_TRUE(forms::MsgBoxLog().empty());
    EXPECT_TRUE(Form1Shown());
    EXPECT_EQ(forms::Get<Form1>().Caption(), "last");
  }
}

TEST_F(LoadmeTest, ZephIniKeepsTheDownloadedBytes) {
  // CP936 text, LF and CRLF mixed, no line end at the end: written back byte for byte.
  const std::string wen = Utf8ToAnsi("[CONFIG]\nurl=http://127.0.0.1\r\nname=影视盒子\n[Version]\nver== 1.0");
  // If the text were plain ASCII, the two forms would match and the byte-for-byte check would
  // prove nothing.
  ASSERT_NE(wen, AnsiToUtf8(wen));
  Installed("1.0");
  Serve(wen);
  Start();
  EXPECT_EQ(ReadProgramFile("zeph.ini"), wen);
  EXPECT_FALSE(std::filesystem::exists(ProgramPath("zeph.ini.new")));
  EXPECT_EQ(forms::Get<Form1>().Caption(), "影视盒子");
}

TEST_F(LoadmeTest, ZephIniThatCannotBeWrittenCountsAsDeclined) {
  // A non-empty directory named zeph.ini makes writing the file fail. No box follows, and Form1
  // shows as if the update had been declined.
  std::filesystem::create_directories(ProgramPath("zeph.ini/locked"));
  Installed("1.0");
  Serve("ver== 2.0");
  Start();
  EXPECT_TRUE(forms::MsgBoxLog().empty());
  EXPECT_TRUE(launcher->launches.empty());
  EXPECT_TRUE(Form1Shown());
  EXPECT_FALSE(std::filesystem::exists(ProgramPath("zeph.ini.new")));
}

}  // namespace
