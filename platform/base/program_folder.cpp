/*
 * Holds the program folder as one process-wide string, first read from the /proc/self/exe link and
 * set back to that by ResetPlatform; SetProgramFolder overrides it, and LocalPath only swaps
 * separators.
 */
#include "platform/base/program_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/reset.h"

namespace platform {
namespace {

std::string ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives "." (the working folder).
  return ec ? std::string(".") : exe.parent_path().string();
}

std::string& Folder() {
  // The string is allocated and never deleted, so it outlives static destruction; the reset hook
  // is registered once, on first use.
  static std::string* folder = [] {
    auto* f = new std::string(ExecutableFolder());
    AddResetHook([] { Folder() = ExecutableFolder(); });
    return f;
  }();
  return *folder;
}

}  // namespace

std::string ProgramFolder() { return Folder(); }

// Trailing backslashes go too, and the loop stops at one character, so "/" stays "/".
void SetProgramFolder(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  Folder() = std::move(folder);
}

std::string LocalPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace platform
