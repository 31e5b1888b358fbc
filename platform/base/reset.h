#pragma once
// A test begins from a fresh platform: each module registers how to drop its state, and
// ResetPlatform runs those hooks, newest first.
#include <functional>

namespace platform {

void AddResetHook(std::function<void()> hook);
void ResetPlatform();

}  // namespace platform
