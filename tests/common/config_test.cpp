/*
 * Checks 配置信息 against the platform fixture. It reads settings from zephskin/Config.ini under the
 * program folder. It also compares, byte for byte, the command lines the kill and browser helpers
 * hand to the fixture's launcher, together with the show value recorded beside each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/配置信息.h"
#include "tests/support/platform_fixture.h"

namespace {

using platform::LaunchRecord;

// Every backslash is escaped twice, so the command line holds pairs of backslashes. With its
// trailing blank it is 51 characters: 2 + 2 + 13 + 2 + 17 + 2 + 12 + 1.
const std::string kBrowser = "C:\\\\Program Files\\\\Internet Explorer\\\\IEXPLORE.exe ";

class ConfigTest : public testsupport::PlatformFixture {};

TEST_F(ConfigTest, ReadsConfigIniOfTheProgramFolder) {
  // Before any Config.ini exists, the default comes back, whether empty or not.
  EXPECT_EQ(配置信息::GetConfigValue("Version", "Version", ""), "");
  EXPECT_EQ(配置信息::GetConfigValue("Version", "Version", "d"), "d");
  WriteProgramFile("zephskin/Config.ini", "[Version]\r\nVersion = 1.2 \r\nEmpty=\r\n");
  // Blanks around the value are dropped.
  EXPECT_EQ(配置信息::GetConfigValue("Version", "Version", ""), "1.2");
  // Section and key match in any letter case.
  EXPECT_EQ(配置信息::GetConfigValue("version", "VERSION", "d"), "1.2");
  // A key with nothing after "=" gives an empty string, not the default; only a missing key falls
  // back to "d".
  EXPECT_EQ(配置信息::GetConfigValue("Version", "Empty", "d"), "");
  EXPECT_EQ(配置信息::GetConfigValue("Version", "Missing", "d"), "d");
}

TEST_F(ConfigTest, LongValueIsCutToTheBuffer) {
  WriteProgramFile("zephskin/Config.ini", "[Version]\r\nVersion=" + std::string(40000, 'v') + "\r\n");
  // A 40000-character value comes back cut to exactly 32766 characters.
  EXPECT_EQ(配置信息::GetConfigValue("Version", "Version", ""), std::string(32766, 'v'));
}

TEST_F(ConfigTest, KillCommandIsExactAndHidden) {
  配置信息::KillProcess("QvodPlayer.exe");
  配置信息::KillVodSoft("Update.exe");
  // The second field is 0 for every kill command and 2 for the browser start below, matching
  // SW_HIDE and SW_SHOWMINIMIZED.
  EXPECT_EQ(launcher->launches, (std::vector<LaunchRecord>{{"cmd.exe /c taskkill /im QvodPlayer.exe /f", 0},
                                                          {"cmd.exe /c taskkill /im Update.exe /f", 0}}));
}

TEST_F(ConfigTest, KillListsInOrder) {
  配置信息::KillPlayers();
  EXPECT_EQ(launcher->launches, (std::vector<LaunchRecord>{
                                    {"cmd.exe /c taskkill /im BaiduP2PService.exe /f", 0},
                                    {"cmd.exe /c taskkill /im QvodPlayer.exe /f", 0},
                                    {"cmd.exe /c taskkill /im QvodTerminal.exe /f", 0},
                                    {"cmd.exe /c taskkill /im bofangqi.exe /f", 0},
                                }));
  launcher->launches.clear();
  // KillPlayersAndSelf adds Morvane.exe, with exactly the spacing shown, between QvodTerminal.exe
  // and bofangqi.exe.
  配置信息::KillPlayersAndSelf();
  EXPECT_EQ(launcher->launches, (std::vector<LaunchRecord>{
                                    {"cmd.exe /c taskkill /im BaiduP2PService.exe /f", 0},
                                    {"cmd.exe /c taskkill /im QvodPlayer.exe /f", 0},
                                    {"cmd.exe /c taskkill /im QvodTerminal.exe /f", 0},
                                    {"cmd.exe /c taskkill /im Morvane.exe    /f", 0},
                                    {"cmd.exe /c taskkill /im bofangqi.exe /f", 0},
                                }));
}

TEST_F(ConfigTest, StartsThatFailAreQuiet) {
  launcher->failStarts = true;
  EXPECT_NO_THROW(配置信息::KillPlayersAndSelf());
  EXPECT_NO_THROW(配置信息::OpenInIE("http://127.0.0.1/"));
  // Five kill commands plus one browser start make the six records.
  EXPECT_EQ(launcher->launches.size(), 6u);  // every command was still tried
}

TEST_F(ConfigTest, OpenInIEStartsTheBrowserMinimised) {
  const std::string url = "http://www.example.test/a?b=1 c";
  配置信息::OpenInIE(url);
  EXPECT_EQ(launcher->launches, (std::vector<LaunchRecord>{{kBrowser + url, 2}}));
  // Two backslashes at each separator and one trailing blank.
  EXPECT_EQ(launcher->launches[0].commandLine.size(), 51 + url.size());
}

}  // namespace
