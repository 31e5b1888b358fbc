#pragma once
// Permission cases run as root in CI, where no mode bit refuses anything. They run their
// body in a forked child that first drops to the unprivileged user "nobody" (when the
// tests run as root; otherwise the child keeps the caller's user), so the refusal is real.
#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace testsupport {

// The user the child runs as: "nobody" under root, else the caller.
struct Unprivileged {
  uid_t uid;
  gid_t gid;
};
Unprivileged UnprivilegedUser();

// Hands path to that user, so that its mode bits and not its owner decide what the child
// may do there. Nothing when the tests do not run as root.
void GiveToUnprivileged(const std::filesystem::path& path);

// Runs body in a child as that user and returns the child's exit status (body's result);
// -1 when the child could not be started or did not exit normally. The child leaves with
// _exit: it shares no test state back, so body reports through its result only.
int RunUnprivileged(const std::function<int()>& body);

}  // namespace testsupport
