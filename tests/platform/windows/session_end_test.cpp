// The end of the session: a signal noted by its handler, the registered save run by the
// loop, and the program then ending as the signal (or the display's loss) ends it. Each
// case runs in a forked child, since it ends the process it runs in.
#include "platform/windows/session_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/clock.h"
#include "platform/windows/windows.h"
#include "tests/platform/windows/recorder.h"

namespace {

using wintest::WindowsTest;

// What the child tells the parent through a pipe: "r" once it waits in its loop, then "s"
// from the save, "w" when the save saw the loop's window still there.
struct LoopChild {
  pid_t pid = -1;
  int fromChild = -1;
};

void Tell(int fd, const char* what) { [[maybe_unused]] const ssize_t n = write(fd, what, 1); }

// The child: a window with a timer on the real clock, the save registered, the loop run.
LoopChild StartLoopingChild(bool catchSignals) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int out = fds[1];
    alarm(20);  // a child that is never ended must not outlive the test
    platform::UseRealClock();
    HWND window = CreateWindowExA(0, "Test", "", 0, 0, 0, 10, 10, nullptr, wintest::RecordProc);
    SetTimer(window, 1, 30);
    platform::SetSessionEndHandler([out, window] {
      Tell(out, "s");
      if (IsWindow(window)) Tell(out, "w");
    });
    if (catchSignals) platform::CatchSessionEndSignals();
    Tell(out, "r");
    platform::RunMessageLoop();
    _exit(0);
  }
  close(fds[1]);
  return LoopChild{pid, fds[0]};
}

std::string ReadAll(int fd) {
  std::string text;
  char c;
  while (read(fd, &c, 1) == 1) text += c;
  close(fd);
  return text;
}

void AwaitReady(const LoopChild& child) {
  char c = 0;
  ASSERT_EQ(read(child.fromChild, &c, 1), 1);
  ASSERT_EQ(c, 'r');
}

int Reap(pid_t pid) {
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return status;
}

TEST_F(WindowsTest, ACaughtSignalRunsTheSaveFromTheLoopThenEndsTheProgramAsTheSignalDoes) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const LoopChild child = StartLoopingChild(true);
    AwaitReady(child);
    ASSERT_EQ(kill(child.pid, signal), 0);
    const int status = Reap(child.pid);
    EXPECT_EQ(ReadAll(child.fromChild), "sw");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

TEST_F(WindowsTest, WithoutTheCatchASignalEndsTheProgramWithNoSave) {
  const LoopChild child = StartLoopingChild(false);
  AwaitReady(child);
  ASSERT_EQ(kill(child.pid, SIGTERM), 0);
  const int status = Reap(child.pid);
  EXPECT_EQ(ReadAll(child.fromChild), "");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST_F(WindowsTest, TheDisplaysLossRunsTheSaveOnceAndEndsWithStatusOne) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int out = fds[1];
    platform::SetSessionEndHandler([out] {
      Tell(out, "s");
      platform::EndSession(0);  // the save itself losing the display: no second save
    });
    platform::EndSession(0);
  }
  close(fds[1]);
  const int status = Reap(pid);
  EXPECT_EQ(ReadAll(fds[0]), "s");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(WindowsTest, NoSignalNoEnd) {
  bool saved = false;
  platform::SetSessionEndHandler([&] { saved = true; });
  platform::HandleSessionEndSignal();
  platform::DoEvents();
  EXPECT_FALSE(saved);
}

}  // namespace
