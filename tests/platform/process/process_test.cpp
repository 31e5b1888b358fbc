#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/process/process.h"
#include "platform/process/program_folder.h"
#include "tests/support/platform_fixture.h"

namespace {

using Kind = platform::LaunchPlan::Kind;

TEST(LaunchPlan, MapsThePlatformCommands) {
  const struct {
    std::string command;
    Kind kind;
    std::string image;
    std::vector<std::string> argv;
    std::string program;
  } cases[] = {
      {"cmd.exe /c taskkill /im QvodPlayer.exe /f", Kind::kKillByImage, "QvodPlayer.exe", {}, ""},
      {"cmd.exe /c taskkill /im Morvane.exe    /f", Kind::kKillByImage, "Morvane.exe", {}, ""},
      {"CMD.EXE /C TASKKILL /IM Update.exe /F", Kind::kKillByImage, "Update.exe", {}, ""},
      {"cmd.exe /c taskkill /im  /f", Kind::kInvalid, "", {}, ""},
      {"C:\\\\Program Files\\\\Internet Explorer\\\\IEXPLORE.exe http://a.b/c d?x=1&y=2",
       Kind::kOpenUrl, "", {"xdg-open", "http://a.b/c d?x=1&y=2"}, ""},
      {"/opt/zeph\\update.exe", Kind::kRun, "", {}, "/opt/zeph/update.exe"},
      {"/opt/zeph/Setup.EXE", Kind::kRun, "", {}, "/opt/zeph/Setup.EXE"},
      {"/opt/zeph/run.sh; rm -rf /", Kind::kRun, "", {}, "/opt/zeph/run.sh; rm -rf /"},  // no shell ever
      {"   ", Kind::kInvalid, "", {}, ""},
  };
  for (const auto& c : cases) {
    const platform::LaunchPlan plan = platform::PlanLaunch(c.command);
    EXPECT_EQ(plan.kind, c.kind) << c.command;
    EXPECT_EQ(plan.image, c.image) << c.command;
    EXPECT_EQ(plan.argv, c.argv) << c.command;
    EXPECT_EQ(plan.program, c.program) << c.command;
  }
}

TEST(LaunchPlan, ImageNamesIgnoreCaseAndExe) {
  const struct {
    const char* executable;
    const char* image;
    bool matches;
  } cases[] = {
      {"QvodPlayer", "QvodPlayer.exe", true}, {"qvodplayer.EXE", "QVODPLAYER.exe", true},
      {"QvodPlayer", "QvodPlayer", true},     {"QvodPlayer2", "QvodPlayer.exe", false},
      {"QvodPlay", "QvodPlayer.exe", false},  {"", "", false},
      {".exe", ".exe", true},                 {"bofangqi.exe", "bofangqi.exe.exe", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ImageNameMatches(c.executable, c.image), c.matches) << c.executable << " / " << c.image;
}

class ProcessTest : public testsupport::PlatformFixture {
 protected:
  // A copy of the sleeper under a name no other process has.
  std::string SleeperCopy(const std::string& fileName) {
    const auto path = programFolder / fileName;
    std::filesystem::copy_file(ZEPH_TEST_SLEEPER, path);
    return path.string();
  }
  static bool ExitsWithin(int pidfd, int ms) {
    pollfd p{pidfd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
  }
};

TEST_F(ProcessTest, RecordingLauncherKeepsCommandsInOrder) {
  EXPECT_EQ(Shell("cmd.exe /c taskkill /im a.exe /f", 0), 1);
  EXPECT_EQ(Shell("C:\\\\Program Files\\\\Internet Explorer\\\\IEXPLORE.exe http://x/", 2), 2);
  launcher->failStarts = true;
  EXPECT_EQ(Shell("/nowhere/update.exe", 1), 0);
  EXPECT_EQ(launcher->launches, (std::vector<platform::LaunchRecord>{
                                    {"cmd.exe /c taskkill /im a.exe /f", 0},
                                    {"C:\\\\Program Files\\\\Internet Explorer\\\\IEXPLORE.exe http://x/", 2},
                                    {"/nowhere/update.exe", 1},
                                }));
  platform::ResetPlatform();
  EXPECT_EQ(Shell("x", 0), 1);  // a fresh recorder after a reset
  EXPECT_EQ(launcher->launches.size(), 3u);  // the old one is left alone
}

TEST_F(ProcessTest, LinuxLauncherFailsQuietly) {
  platform::LinuxLauncher direct;
  WriteProgramFile("data.exe", "not a program");
  EXPECT_EQ(direct.Start((programFolder / "missing.exe").string(), 1), 0);
  EXPECT_EQ(direct.Start((programFolder / "data.exe").string(), 1), 0);
  EXPECT_EQ(direct.Start("", 1), 0);
  EXPECT_EQ(direct.Start("cmd.exe /c taskkill /im  /f", 0), 0);
}

TEST_F(ProcessTest, StartsAProgramAndEndsItByImageName) {
  const std::string name = "zs" + std::to_string(getpid());
  SleeperCopy(name);  // installed without ".exe"
  platform::SetLauncher(std::make_shared<platform::LinuxLauncher>());

  std::string command = platform::ProgramFolder() + "\\" + name + ".exe";
  std::replace(command.begin(), command.end(), '/', '\\');
  const long pid = Shell(command, 1);
  ASSERT_GT(pid, 0);
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  ASSERT_GE(pidfd, 0);
  EXPECT_FALSE(ExitsWithin(pidfd, 0));
  // The image name is matched without regard to case or ".exe", and only that process.
  EXPECT_EQ(platform::ProcessesWithImage(name + ".EXE"), std::vector<int>{static_cast<int>(pid)});

  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_GT(Shell("cmd.exe /c taskkill /im " + upper + ".exe   /f", 0), 0);
  EXPECT_TRUE(ExitsWithin(pidfd, 10000));
  close(pidfd);
}

TEST_F(ProcessTest, ProgramFileNamesIgnoreCase) {
  namespace fs = std::filesystem;
  const auto make = [&](const std::string& name, bool executable) {
    WriteProgramFile(name, "#!/bin/true\n");
    fs::permissions(programFolder / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  };
  make("Update", true);
  make("Setup.EXE", true);
  make("data.exe", false);
  make("tool", true);
  make("TOOL.exe", true);
  fs::create_directories(programFolder / "Folder.exe");
  const std::string dir = programFolder.string() + "/";
  const struct {
    std::string asked;
    std::string found;  // "" when none
  } cases[] = {
      {"Update", "Update"},          {"update.exe", "Update"},       {"UPDATE", "Update"},
      {"setup.exe", "Setup.EXE"},    {"setup", "Setup.EXE"},         {"tool.exe", "TOOL.exe"},
      {"tool", "tool"},              {"data.exe", ""},               {"missing.exe", ""},
      {"folder.exe", ""},            {"update.exe.exe", ""},         {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::FindProgramFile(dir + c.asked), c.found.empty() ? "" : dir + c.found) << c.asked;
  EXPECT_EQ(platform::FindProgramFile(dir + "nowhere/update.exe"), "");
}

TEST_F(ProcessTest, StartsTheUpdaterWhateverTheCaseOfItsName) {
  // A program that ends by itself: nothing is left to stop.
  std::filesystem::copy_file("/bin/true", programFolder / "Update");
  platform::LinuxLauncher direct;
  std::string command = programFolder.string() + "\\update.exe";
  EXPECT_GT(direct.Start(command, 1), 0);
  EXPECT_EQ(direct.Start(programFolder.string() + "\\updater.exe", 1), 0);
}

TEST_F(ProcessTest, FindsItsOwnImage) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  const auto pids = platform::ProcessesWithImage(self + ".exe");
  EXPECT_NE(std::find(pids.begin(), pids.end(), static_cast<int>(getpid())), pids.end());
}

}  // namespace
