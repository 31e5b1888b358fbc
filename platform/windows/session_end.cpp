#include "platform/windows/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/reset.h"

namespace platform {
namespace {

volatile sig_atomic_t pendingSignal = 0;
int wakePipe[2] = {-1, -1};

std::function<void()>& Handler() {
  static std::function<void()>* handler = [] {
    auto* h = new std::function<void()>;
    AddResetHook([h] { *h = nullptr; });
    return h;
  }();
  return *handler;
}

// Only what is safe in a handler: note the signal, wake the loop.
void OnSignal(int signal) {
  const int saved = errno;
  pendingSignal = signal;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakePipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void SetSessionEndHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void CatchSessionEndSignals() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int SessionEndWakeFd() { return wakePipe[0]; }

void HandleSessionEndSignal() {
  const int signal = pendingSignal;
  if (signal == 0) return;
  pendingSignal = 0;  // a save that runs the loop must not start the end again
  EndSession(signal);
}

void EndSession(int signal) {
  // A second end (the handler's own work losing the display, say) ends at once.
  static bool ending = false;
  if (!ending) {
    ending = true;
    if (const std::function<void()> handler = Handler()) {
      try {
        handler();
      } catch (...) {
        // Ending regardless: what could be saved was.
      }
    }
  }
  std::fflush(nullptr);
  if (signal != 0) {
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
  }
  _exit(1);
}

}  // namespace platform
