#include "tests/support/piped_child.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

PipedChild StartPipedChild(const std::function<void(int toParent)>& body) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for the child";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    ADD_FAILURE() << "no child";
    return {};
  }
  return PipedChild{pid, fds[0]};
}

void Tell(int toParent, std::string_view what) {
  [[maybe_unused]] const ssize_t n = write(toParent, what.data(), what.size());
}

std::string ReadAll(const PipedChild& child) {
  std::string text;
  char c;
  while (read(child.fromChild, &c, 1) == 1) text += c;
  close(child.fromChild);
  return text;
}

int Reap(const PipedChild& child) {
  int status = 0;
  if (child.pid <= 0) return -1;
  EXPECT_EQ(waitpid(child.pid, &status, 0), child.pid);
  return status;
}

}  // namespace testsupport
