/*
 * Checks how platform command strings become launch plans (kill by image, open an address, or run
 * a program). It also checks how process and image names are matched, how program files are found
 * regardless of case, the direct launcher, and the desktop address opener. ProcessTest builds on
 * PlatformFixture, which provides programFolder, WriteProgramFile, Shell and a recording launcher.
 * Its Helper starts real copies of a sleeper program that end when the test closes their input
 * pipe. This lets the kill command's process finder be checked against live processes the test
 * owns without sending any signal.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/platform_fixture.h"

// Declared so that posix_spawn can pass the test's environment to the helper.
extern char** environ;

namespace {

using Kind = platform::LaunchPlan::Kind;

// Kill commands match regardless of case and extra spaces, and an empty image name gives kInvalid.
// The browser command becomes xdg-open with the whole address, spaces included. Other commands run
// a program path, with backslashes turned into slashes and shell characters kept as part of the
// path.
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

// A trailing .exe on either name is optional and case is ignored. A prefix does not match, and two
// empty names do not match. Only one .exe is dropped, so x.exe differs from x.exe.exe.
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

// When the command name is the executable's name cut short, only the executable's full name is
// matched. When no executable name is known, or the command name is unrelated to it, the command
// name itself is matched.
TEST(LaunchPlan, AProcessStandsForItsExecutablesNameOrItsOwnCommandName) {
  const struct {
    const char* command;
    const char* executable;
    const char* image;
    bool matches;
  } cases[] = {
      {"QvodPlayer", "QvodPlayer", "qvodplayer.EXE", true},
      {"zeph-sleeper-12", "zeph-sleeper-12345", "zeph-sleeper-12345.exe", true},
      {"zeph-sleeper-12", "zeph-sleeper-12345", "zeph-sleeper-12.exe", false},  // only the name cut short
      {"zeph-sleeper-12", "", "zeph-sleeper-12.exe", true},                     // no executable to tell
      {"BaiduP2PService", "wine64-preloader", "BaiduP2PService.exe", true},     // a name the program gave itself
      {"update.sh", "bash", "Update.sh", true},
      {"bash", "bash", "update.sh", false},
      {"", "", "a.exe", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ProcessMatchesImage(c.command, c.executable, c.image), c.matches)
        << c.command << " / " << c.executable << " / " << c.image;
}

class ProcessTest : public testsupport::PlatformFixture {
 protected:
  // A copy of the sleeper under a name no other process has.
  std::string SleeperCopy(const std::string& fileName) {
    const auto path = programFolder / fileName;
    // copy_file throws if the target already exists, so the same name cannot be copied twice.
    std::filesystem::copy_file(ZEPH_TEST_SLEEPER, path);
    return path.string();
  }
  static std::vector<int> Sorted(std::vector<int> pids) {
    std::sort(pids.begin(), pids.end());
    return pids;
  }

  // A copy of the sleeper started by the test with a pipe as its input; it ends on its own
  // once the test closes the pipe.
  struct Helper {
    explicit Helper(const std::filesystem::path& program) {
      int fds[2];
      // With close-on-exec, the child gets no pipe end except through the dup2 below. If it
      // inherited the write end, it would hold its own input open and never see end of file. If
      // pipe2 fails, pid stays 0 and input -1.
      if (pipe2(fds, O_CLOEXEC) != 0) return;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      // dup2 onto standard input clears close-on-exec for that descriptor, so the read end becomes
      // the child's stdin.
      posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
      const std::string path = program.string();
      char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
      pid_t child = 0;
      if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ) == 0) pid = child;
      posix_spawn_file_actions_destroy(&actions);
      // The parent drops the read end. The write end is kept in input even if the spawn failed, so
      // Finish still closes it.
      close(fds[0]);
      input = fds[1];
    }
    ~Helper() { Finish(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // Closes the helper's input and waits for it to end: its exit status, -1 when it did
    // not exit by itself.
    int Finish() {
      // Closing the only write end gives the sleeper end of file, and it ends.
      if (input >= 0) close(std::exchange(input, -1));
      // The exchange makes any later Finish, including the destructor's, return -1 without waiting
      // again.
      const int child = std::exchange(pid, 0);
      if (child <= 0) return -1;
      int status = 0;
      // Retries when a signal interrupts the wait; any other error returns -1.
      while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int pid = 0;
    int input = -1;
  };
};

TEST_F(ProcessTest, RecordingLauncherKeepsCommandsInOrder) {
  // Expected results are 1, 2, and then 0 once failStarts is set. Every command is still recorded
  // with the number passed to Shell.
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
  // Started directly, without the fixture's recorder.
  platform::LinuxLauncher direct;
  WriteProgramFile("data.exe", "not a program");
  // A missing file, a file that is not a program, an empty command and a kill command with no
  // image all give 0.
  EXPECT_EQ(direct.Start((programFolder / "missing.exe").string(), 1), 0);
  EXPECT_EQ(direct.Start((programFolder / "data.exe").string(), 1), 0);
  EXPECT_EQ(direct.Start("", 1), 0);
  EXPECT_EQ(direct.Start("cmd.exe /c taskkill /im  /f", 0), 0);
}

// The kill command's finder against processes the test owns; they end when the test closes
// their input, so nothing is ever signalled.
TEST_F(ProcessTest, TheKillCommandFindsEveryProcessOfItsImageAndNoOther) {
  // Longer than the 15 bytes of a command name: only the executable's name holds it whole.
  const std::string name = "zeph-sleeper-" + std::to_string(getpid());
  // A name shorter than 15 bytes, so the command name holds it whole as well.
  const std::string other = "zs" + std::to_string(getpid());
  // second starts the same copy again, giving two processes with one image.
  Helper first(SleeperCopy(name)), second(programFolder / name), third(SleeperCopy(other));
  ASSERT_GT(first.pid, 0);
  ASSERT_GT(second.pid, 0);
  ASSERT_GT(third.pid, 0);

  const std::string upper = platform::UCase(name);
  // Upper case, .exe and extra spaces: the plan's image must still find both processes.
  const platform::LaunchPlan plan = platform::PlanLaunch("cmd.exe /c taskkill /im " + upper + ".exe   /f");
  ASSERT_EQ(plan.kind, Kind::kKillByImage);
  EXPECT_EQ(Sorted(platform::ProcessesWithImage(plan.image)), Sorted({first.pid, second.pid}));
  EXPECT_EQ(platform::ProcessesWithImage(other + ".EXE"), std::vector<int>{third.pid});
  // The first 15 bytes equal the processes' command name, yet as an image they match nothing.
  EXPECT_TRUE(platform::ProcessesWithImage(name.substr(0, 15)).empty()) << "no prefix of the image";

  // Finish waits for the sleeper, so it is reaped and no longer listed.
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(platform::ProcessesWithImage(name), std::vector<int>{second.pid});
  EXPECT_EQ(second.Finish(), 0);
  EXPECT_EQ(third.Finish(), 0);
  EXPECT_TRUE(platform::ProcessesWithImage(name).empty());
}

TEST_F(ProcessTest, ProgramFileNamesIgnoreCase) {
  namespace fs = std::filesystem;
  // Writes a small script and gives its owner full permissions, or read and write only.
  const auto make = [&](const std::string& name, bool executable) {
    WriteProgramFile(name, "#!/bin/true\n");
    fs::permissions(programFolder / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  };
  make("Update", true);
  make("Setup.EXE", true);
  make("data.exe", false);
  make("tool", true);
  make("TOOL.exe", true);
  // A directory whose name ends in .exe.
  fs::create_directories(programFolder / "Folder.exe");
  const std::string dir = programFolder.string() + "/";
  // The .exe is optional in either direction and case is ignored. An exact tool beats TOOL.exe,
  // while tool.exe finds TOOL.exe. Non-executable files, directories, a doubled .exe and an empty
  // name are not found.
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
  // A missing folder gives no file.
  EXPECT_EQ(platform::FindProgramFile(dir + "nowhere/update.exe"), "");
}

TEST_F(ProcessTest, StartsTheUpdaterWhateverTheCaseOfItsName) {
  // A program that ends by itself: nothing is left to stop.
  std::filesystem::copy_file("/bin/true", programFolder / "Update");
  platform::LinuxLauncher direct;
  // The backslash separator, the lower case and the .exe all differ from the file named Update,
  // yet it starts and the result is positive.
  std::string command = programFolder.string() + "\\update.exe";
  EXPECT_GT(direct.Start(command, 1), 0);
  // No file is named updater, so nothing starts.
  EXPECT_EQ(direct.Start(programFolder.string() + "\\updater.exe", 1), 0);
}

TEST_F(ProcessTest, FindsItsOwnImage) {
  // The test's own executable name, read from /proc, with .exe added must list the test's pid.
  const auto self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  const auto pids = platform::ProcessesWithImage(self + ".exe");
  EXPECT_NE(std::find(pids.begin(), pids.end(), static_cast<int>(getpid())), pids.end());
}

// Only http and https addresses with something after the colon open. Other schemes, an empty
// string, a leading space and a leading dash are refused.
TEST(DesktopOpener, TakesOnlyTheWebsOwnAddresses) {
  const struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"http://127.0.0.1:8642/kolt/", true},
      {"HTTPS://example.com/a?b=c", true},
      {"http:", false},
      {"file:///etc/passwd", false},
      {"about:blank", false},
      {"javascript:alert(1)", false},
      {"smb://host/share", false},
      {"", false},
      {" http://x/", false},
      {"--help", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::OpensWithDesktop(c.url), c.opens) << c.url;
    if (!c.opens) {
      // A refused address starts nothing and gives 0.
      EXPECT_EQ(platform::OpenWithDesktop(c.url), 0) << c.url;
    }
  }
}

// A fake opener first on PATH tells, through a FIFO, the address it was given and whether
// it leads a session of its own (so that it outlives the program that started it).
TEST_F(ProcessTest, TheDesktopOpenerGetsTheAddressInASessionOfItsOwn) {
  const std::filesystem::path fifo = programFolder / "opened";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The script takes the fields after the closing parenthesis of /proc/$$/stat: state, parent,
  // process group and session, so $5 is the session id. It writes the address, its own pid and
  // that id to the FIFO.
  WriteProgramFile("xdg-open",
                   "#!/bin/sh\nset -- \"$1\" $(cut -d')' -f2 /proc/$$/stat)\n"
                   "echo \"$1 $$ $5\" >'" +
                       fifo.string() + "'\n");
  std::filesystem::permissions(programFolder / "xdg-open", std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  // The folder goes first on PATH so this xdg-open is found, and PATH is restored right after the
  // start.
  setenv("PATH", (programFolder.string() + ":" + savedPath).c_str(), 1);
  // The space in the address must reach the opener inside a single argument.
  const long started = platform::OpenWithDesktop("http://127.0.0.1:1/a b");
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_GT(started, 0);
  std::string line;
  // Opening the FIFO for reading waits until the opener writes, so the read runs under the same
  // guard used for FIFOs elsewhere.
  EXPECT_TRUE(testsupport::ReturnsWithoutBlockingOn(fifo.string(), [&] {
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    close(fd);
  }));
  // The address whole, then the opener's id and its session's: the same.
  EXPECT_EQ(line, "http://127.0.0.1:1/a b " + std::to_string(started) + " " + std::to_string(started));
}

}  // namespace
