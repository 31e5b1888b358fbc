/*
 * Runs the runtime's Shell on Linux: Shell takes the current Launcher under a mutex and calls
 * Start outside it. The Linux launcher first turns the command line into a LaunchPlan. It then
 * kills by image name through a detached grandchild, opens an address with the desktop opener in a
 * session of its own, or spawns a program file found by case-insensitive matching. A detached
 * thread reaps each spawned process and no start waits for one. The launcher starts as the Linux
 * one, and the reset hook puts a fresh recording launcher in its place.
 */
#include "platform/process/process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/base/text.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kKillPrefix = "cmd.exe /c taskkill /im ";
constexpr std::string_view kKillSuffix = " /f";
// The desktop's default opener of addresses.
constexpr std::string_view kOpener = "xdg-open";
constexpr std::string_view kBrowserPrefix = "C:\\\\Program Files\\\\Internet Explorer\\\\IEXPLORE.exe ";
// The caller's own process is ended last and a moment late, so that the commands it starts
// right after a kill of its own image still go out, as they do on the platform.
constexpr long kSelfKillDelayMs = 1000;

// Lowercases, then drops one trailing ".exe": "Setup.EXE" gives "setup". ".exe" alone stays as it
// is, since only names longer than 4 bytes are cut.
std::string WithoutExe(std::string_view name) {
  std::string lower = LCase(name);
  if (lower.size() > 4 && lower.ends_with(".exe")) lower.resize(lower.size() - 4);
  return lower;
}

// Reads up to the first NUL or the end; an unreadable file gives "".
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::getline(in, text, '\0');
  return text;
}

std::mutex& LauncherMutex() {
  static std::mutex m;
  return m;
}

// Held on the heap and never destroyed; the reset hook replaces it through SetLauncher, which
// takes LauncherMutex.
std::shared_ptr<Launcher>& CurrentLauncher() {
  static std::shared_ptr<Launcher>* current = [] {
    auto* p = new std::shared_ptr<Launcher>(std::make_shared<LinuxLauncher>());
    AddResetHook([] { UseRecordingLauncher(); });
    return p;
  }();
  return *current;
}

// The spawned program is reaped in the background so that it never stays a zombie.
void ReapLater(pid_t pid) {
  // One detached thread per spawned process; waitpid is retried only when a signal interrupts it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// The char pointers point into argv's strings, which outlive the call. With searchPath,
// posix_spawnp looks a name without a slash up on PATH; with ownSession, the child starts in a new
// session. The environment is inherited. The result is the child's pid, or 0 when spawning fails.
long Spawn(const std::vector<std::string>& argv, bool searchPath, bool ownSession = false) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int rc = searchPath ? posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ)
                            : posix_spawn(&pid, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return 0;
  ReapLater(pid);
  return static_cast<long>(pid);
}

void SleepMs(long ms) {
  // nanosleep writes the time left back into ts, so an interrupted sleep resumes with the rest;
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Ends the processes from a detached grandchild, which does nothing but kill and sleep
// (safe after fork in a threaded process).
long KillDetached(std::vector<int> pids) {
  const pid_t self = getpid();
  // The caller's own pid is taken out of the list; when it was there, it is killed only after the
  // others and after the delay.
  const bool killsSelf = std::erase(pids, static_cast<int>(self)) > 0;
  // Double fork: the middle child forks the killer and exits at once. The parent waits only for
  // the middle child, so the killer is reparented, and the caller is neither held up by the delay
  // nor left with a zombie.
  const pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    if (fork() == 0) {
      for (int pid : pids) kill(pid, SIGKILL);
      if (killsSelf) {
        SleepMs(kSelfKillDelayMs);
        kill(self, SIGKILL);
      }
    }
    // The middle child and the killer both end here with _exit, which skips the atexit handlers
    // and stdio buffers copied from the parent.
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The middle child's pid serves as the task id, and it is nonzero even when no process matched.
  return static_cast<long>(child);
}

bool IsProgramFile(const std::string& path) {
  struct stat st {};
  // Counts only a regular file this process may execute; a directory with x permission does not
  // count.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

long Run(const std::string& path) {
  const std::string program = FindProgramFile(path);
  return program.empty() ? 0 : Spawn({program}, false);
}

}  // namespace

long RecordingLauncher::Start(const std::string& commandLine, int windowStyle) {
  // The command is recorded first, so a failed start is still logged; the id is the record count,
  // 1 for the first.
  launches.push_back({commandLine, windowStyle});
  return failStarts ? 0 : static_cast<long>(launches.size());
}

long LinuxLauncher::Start(const std::string& commandLine, int /*windowStyle: no windows here*/) {
  const LaunchPlan plan = PlanLaunch(commandLine);
  switch (plan.kind) {
    case LaunchPlan::Kind::kKillByImage:
      // The return does not wait for the kills, which the detached killer carries out on its own.
      return KillDetached(ProcessesWithImage(plan.image));
    case LaunchPlan::Kind::kOpenUrl: return Spawn(plan.argv, true, true);
    case LaunchPlan::Kind::kRun:
      return Run(plan.program);
    case LaunchPlan::Kind::kInvalid:
      break;
  }
  return 0;
}

bool OpensWithDesktop(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

long OpenWithDesktop(const std::string& url) {
  if (!OpensWithDesktop(url)) return 0;
  return Spawn({std::string(kOpener), url}, true, true);
}

void SetLauncher(std::shared_ptr<Launcher> launcher) {
  std::lock_guard lock(LauncherMutex());
  CurrentLauncher() = std::move(launcher);
}

std::shared_ptr<RecordingLauncher> UseRecordingLauncher() {
  auto recorder = std::make_shared<RecordingLauncher>();
  SetLauncher(recorder);
  return recorder;
}

LaunchPlan PlanLaunch(std::string_view commandLine) {
  LaunchPlan plan;
  // Prefix and suffix compare without regard to case, and the suffix may be missing: "CMD.EXE /C
  // TASKKILL /IM Foo.exe /F" gives image "Foo.exe". A blank image leaves the plan kInvalid.
  if (StartsWithNoCase(commandLine, kKillPrefix)) {
    std::string_view rest = commandLine.substr(kKillPrefix.size());
    if (EndsWithNoCase(rest, kKillSuffix)) rest.remove_suffix(kKillSuffix.size());
    plan.image = std::string(TrimAscii(rest, " "));
    if (!plan.image.empty()) plan.kind = LaunchPlan::Kind::kKillByImage;
    return plan;
  }
  // The browser prefix must match case exactly; the rest of the line becomes the URL unchanged.
  if (commandLine.starts_with(kBrowserPrefix)) {
    plan.kind = LaunchPlan::Kind::kOpenUrl;
    plan.argv = {std::string(kOpener), std::string(commandLine.substr(kBrowserPrefix.size()))};
    return plan;
  }
  // Anything else is run, with the whole trimmed line taken as one path.
  std::string path = LocalPath(TrimAscii(commandLine, " "));
  if (path.empty()) return plan;
  plan.kind = LaunchPlan::Kind::kRun;
  plan.program = std::move(path);
  return plan;
}

std::string FindProgramFile(const std::string& path) {
  if (IsProgramFile(path)) return path;
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  const std::string wanted = LCase(slash == std::string::npos ? path : path.substr(slash + 1));
  if (wanted.empty()) return {};
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // A name matches when it equals the wanted one without regard to case, or when both are
      // equal once ".exe" is dropped: for "tool", both "TOOL.EXE" and "Tool" match.
      if (LCase(name) == wanted || WithoutExe(name) == WithoutExe(wanted)) names.push_back(name);
    }
    closedir(dir);
  }
  // Readdir's order is the file system's: prefer the exact spelling with its extension,
  // then the name without it, and among equals the first in byte order.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const bool aFull = LCase(a) == wanted, bFull = LCase(b) == wanted;
    return aFull != bFull ? aFull : a < b;
  });
  for (const std::string& name : names) {
    // With no slash in the path, the folder is "." and the bare name is returned, so the result
    // stays as relative as the path.
    const std::string candidate = (slash == std::string::npos ? std::string() : folder + "/") + name;
    // A candidate that is not an executable regular file is passed over, and the next one in
    // sorted order is tried.
    if (IsProgramFile(candidate)) return candidate;
  }
  return {};
}

bool ImageNameMatches(std::string_view executableName, std::string_view image) {
  // An empty image never matches; without this check, a process whose executable name could not be
  // read ("") would match "".
  return !image.empty() && WithoutExe(executableName) == WithoutExe(image);
}

bool ProcessMatchesImage(std::string_view commandName, std::string_view executableName, std::string_view image) {
  constexpr std::size_t kCommandNameMax = 15;
  // Executable "averylongprogramname" (20 bytes) shows as command name "averylongprogra". That
  // command name is ignored, so image "averylongprogra" does not match, while
  // "averylongprogramname" still matches through the executable name.
  const bool cutExecutableName = commandName.size() == kCommandNameMax &&
                                 executableName.size() > kCommandNameMax && executableName.starts_with(commandName);
  return ImageNameMatches(executableName, image) || (!cutExecutableName && ImageNameMatches(commandName, image));
}

std::vector<int> ProcessesWithImage(std::string_view image) {
  std::vector<int> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    // Only the all-digit entries of /proc are processes.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::string dir = "/proc/" + name;
    std::string comm = ReadSmallFile(dir + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    char target[4096];
    // readlink does not terminate the text, so n is its length. When it fails, the executable name
    // stays "" and the command name alone decides.
    const ssize_t n = readlink((dir + "/exe").c_str(), target, sizeof target - 1);
    std::string exeName;
    if (n > 0) {
      std::string_view exe(target, static_cast<std::size_t>(n));
      // A deleted executable's link ends in " (deleted)" (10 bytes), which is cut off before the
      // name after the last "/" is taken.
      if (exe.ends_with(" (deleted)")) exe.remove_suffix(10);
      exeName = std::string(exe.substr(exe.rfind('/') + 1));
    }
    if (ProcessMatchesImage(comm, exeName, image)) pids.push_back(std::stoi(name));
  }
  closedir(proc);
  return pids;
}

}  // namespace platform

long Shell(const std::string& commandLine, int windowStyle) {
  std::shared_ptr<platform::Launcher> launcher;
  {
    std::lock_guard lock(platform::LauncherMutex());
    // The launcher is copied under the lock and started outside it, so a SetLauncher during a
    // start neither waits for it nor frees the launcher in use.
    launcher = platform::CurrentLauncher();
  }
  return launcher ? launcher->Start(commandLine, windowStyle) : 0;
}
