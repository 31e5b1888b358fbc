#include "shell/trace.h"

#include <cstdio>

namespace trace {
namespace {
bool g_enabled = false;
}

void Enable() { g_enabled = true; }

void Line(const std::string& text) {
  if (!g_enabled) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace trace
