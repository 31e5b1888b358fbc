/*
 * Reset hooks live in a function-local static vector, so a module may register from any static
 * initialiser; ResetPlatform calls them last-registered first.
 */
#include "platform/base/reset.h"

#include <vector>

namespace platform {
namespace {
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void AddResetHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void ResetPlatform() {
  auto& hooks = Hooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace platform
