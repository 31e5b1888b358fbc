#pragma once
// A case that ends the process it runs in (a signal, the session's end) runs its body in a
// forked child, which reports to the test through a pipe.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

struct PipedChild {
  pid_t pid = -1;      // -1 when no child could be started
  int fromChild = -1;  // the pipe's end the test reads
};

// Forks a child that runs body with the pipe's other end; the child leaves with _exit(0)
// should body return.
PipedChild StartPipedChild(const std::function<void(int toParent)>& body);

// In the child: writes what to the test.
void Tell(int toParent, std::string_view what);

// All the child wrote until its end of the pipe closed (it ended); closes the test's end.
std::string ReadAll(const PipedChild& child);

// The child's wait status, once it has ended.
int Reap(const PipedChild& child);

}  // namespace testsupport
