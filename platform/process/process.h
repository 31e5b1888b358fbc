#pragma once
// Starting other programs by command line, never waiting and never through a shell. The
// programs' commands name platform programs (the command interpreter's taskkill, the
// browser at its fixed path, an .exe in the program folder); the Linux launcher maps them
// onto this machine, the recording launcher only writes them down for tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int vbHide = 0;
inline constexpr int vbNormalFocus = 1;
inline constexpr int vbMinimizedFocus = 2;

class Launcher {
 public:
  virtual ~Launcher() = default;
  // A task id (nonzero) once the program is started, 0 when it cannot be.
  virtual long Start(const std::string& commandLine, int windowStyle) = 0;
};

struct LaunchRecord {
  std::string commandLine;
  int windowStyle = 0;
  friend bool operator==(const LaunchRecord&, const LaunchRecord&) = default;
};

// Starts nothing; keeps each command in order. Task ids count up from 1.
class RecordingLauncher : public Launcher {
 public:
  long Start(const std::string& commandLine, int windowStyle) override;
  std::vector<LaunchRecord> launches;
  // Every start fails (returns 0) while set; the command is still recorded.
  bool failStarts = false;
};

class LinuxLauncher : public Launcher {
 public:
  long Start(const std::string& commandLine, int windowStyle) override;
};

// Opens an http or https address with the desktop's default opener (what the browser's
// command line runs here), in a session of its own so that it outlives the program, which
// may be ending as it asks. 0 for any other address, or when the opener cannot start.
long OpenWithDesktop(const std::string& url);
// Whether OpenWithDesktop hands the address on: only the web's own schemes, never a
// page's request for a local file or another program's scheme.
bool OpensWithDesktop(std::string_view url);

// The launcher Shell uses. The programs start with the Linux one; ResetPlatform installs a
// fresh recording one.
void SetLauncher(std::shared_ptr<Launcher> launcher);
std::shared_ptr<RecordingLauncher> UseRecordingLauncher();

// What the Linux launcher does with a command line.
struct LaunchPlan {
  enum class Kind { kInvalid, kKillByImage, kOpenUrl, kRun };
  Kind kind = Kind::kInvalid;
  std::string image;                    // kKillByImage: the image name, blanks trimmed
  std::vector<std::string> argv;        // kOpenUrl: the opener and the URL
  std::string program;                  // kRun: the program's path, "/" separators
};
LaunchPlan PlanLaunch(std::string_view commandLine);

// The program file a path names. The platform's file names ignore case: when the exact
// file is no executable, the first executable in its folder whose name equals the path's
// without regard to ASCII case, with or without a trailing ".exe" on either side. "" when
// none.
std::string FindProgramFile(const std::string& path);

// Whether a process's executable name stands for the image name: equal without regard
// to ASCII case and to a trailing ".exe" on either side.
bool ImageNameMatches(std::string_view executableName, std::string_view image);
// Whether a process stands for the image, given its command name (cut to 15 bytes by the
// system) and its executable's file name ("" when unreadable). A command name that is only
// the executable's longer name cut short is not matched on its own: it would match the
// prefixes of the name.
bool ProcessMatchesImage(std::string_view commandName, std::string_view executableName, std::string_view image);
// Ids of the processes that stand for the image.
std::vector<int> ProcessesWithImage(std::string_view image);

}  // namespace platform

// The runtime's Shell: starts the command line with a window style (0 hidden, 1 normal, 2
// minimised) and returns at once. 0 when nothing could be started.
long Shell(const std::string& commandLine, int windowStyle);
