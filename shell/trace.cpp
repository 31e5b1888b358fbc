#include "shell/trace.h"

#include <cstdio>

#include "platform/base/reset.h"

namespace trace {
namespace {

// Off again after a platform reset, like every other switch of the process.
bool& Enabled() {
  static bool on = [] {
    platform::AddResetHook([] { Enabled() = false; });
    return false;
  }();
  return on;
}

}  // namespace

void Enable() { Enabled() = true; }

void Line(const std::string& text) {
  if (!Enabled()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace trace
