// Opens the display backend when a display is named. The backend is a module in the
// program folder, so GTK and WebKit are mapped only by a run that shows windows.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/base/files.h"
#include "platform/base/program_folder.h"
#include "platform/display/display.h"
#include "platform/forms/runtime.h"

namespace platform::display {
namespace {

constexpr const char* kModule = "zephdisplay.so";

void LoadAndStart() {
  if (!DisplayNamed()) return;
  const std::string path = ProgramFolder() + "/" + kModule;
  // The loader would block for good on a FIFO of that name: only a regular file is loaded.
  const int fd = OpenRegularFile(path);
  if (fd < 0) {
    std::fprintf(stderr, "display: cannot load %s (no regular file); running without a display\n", path.c_str());
    return;
  }
  ::close(fd);
  // Never closed: GTK and its threads stay for the whole run.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "display: cannot load %s (%s); running without a display\n", path.c_str(), dlerror());
    return;
  }
  auto start = reinterpret_cast<bool (*)()>(dlsym(module, "zeph_display_start"));
  if (!start) {
    std::fprintf(stderr, "display: %s has no start; running without a display\n", path.c_str());
    return;
  }
  if (!start()) std::fprintf(stderr, "display: cannot open the display; running without it\n");
}

// The programs link this unit whole: it joins the forms runtime here.
[[maybe_unused]] const bool registered = (forms::RegisterDisplayStarter(&LoadAndStart), true);

}  // namespace
}  // namespace platform::display
