#pragma once
// Runs code that must not block on a FIFO. When it does block, the FIFO is opened at both
// ends and closed at once, which releases the blocked side, and the call counts as hung: a
// test shows the fault as a failure instead of hanging until the test runner kills it.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <string>

namespace testsupport {

template <typename F>
bool ReturnsWithoutBlockingOn(const std::string& fifo, F&& call) {
  auto done = std::async(std::launch::async, std::forward<F>(call));
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    done.get();
    return true;
  }
  // A writer released this way writes into a pipe nobody reads: a failed write, not a
  // killed test.
  std::signal(SIGPIPE, SIG_IGN);
  // Opening both ends releases a blocked reader or writer; repeat while the code under
  // test opens it again.
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  done.get();
  return false;
}

}  // namespace testsupport
