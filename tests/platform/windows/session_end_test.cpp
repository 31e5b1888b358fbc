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
#include "tests/support/piped_child.h"

namespace {

using wintest::WindowsTest;

using testsupport::PipedChild;
using testsupport::ReadAll;
using testsupport::Reap;
using testsupport::Tell;

// The child: a window with a timer on the real clock, the save registered, the loop run.
// It tells the parent "r" once it waits in its loop, then "s" from the save, "d" when a
// save that runs the loop itself came back from it, "w" when the save saw the loop's
// window still there.
PipedChild StartLoopingChild(bool catchSignals, bool saveRunsTheLoop = false) {
  return testsupport::StartPipedChild([catchSignals, saveRunsTheLoop](int out) {
    alarm(20);  // a child that is never ended must not outlive the test
    platform::UseRealClock();
    HWND window = CreateWindowExA(0, "Test", "", 0, 0, 0, 10, 10, nullptr, wintest::RecordProc);
    SetTimer(window, 1, 30);
    platform::SetSessionEndHandler([out, window, saveRunsTheLoop] {
      Tell(out, "s");
      if (saveRunsTheLoop) {
        platform::DoEvents();
        Tell(out, "d");
      }
      if (IsWindow(window)) Tell(out, "w");
    });
    if (catchSignals) platform::CatchSessionEndSignals();
    Tell(out, "r");
    platform::RunMessageLoop();
  });
}

void AwaitReady(const PipedChild& child) {
  char c = 0;
  ASSERT_EQ(read(child.fromChild, &c, 1), 1);
  ASSERT_EQ(c, 'r');
}

TEST_F(WindowsTest, ACaughtSignalRunsTheSaveFromTheLoopThenEndsTheProgramAsTheSignalDoes) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const PipedChild child = StartLoopingChild(true);
    AwaitReady(child);
    ASSERT_EQ(kill(child.pid, signal), 0);
    const int status = Reap(child);
    EXPECT_EQ(ReadAll(child), "sw");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

TEST_F(WindowsTest, ASaveThatRunsTheLoopIsNotCutShortByItsOwnSignal) {
  const PipedChild child = StartLoopingChild(true, true);
  AwaitReady(child);
  ASSERT_EQ(kill(child.pid, SIGTERM), 0);
  const int status = Reap(child);
  EXPECT_EQ(ReadAll(child), "sdw");
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST_F(WindowsTest, WithoutTheCatchASignalEndsTheProgramWithNoSave) {
  const PipedChild child = StartLoopingChild(false);
  AwaitReady(child);
  ASSERT_EQ(kill(child.pid, SIGTERM), 0);
  const int status = Reap(child);
  EXPECT_EQ(ReadAll(child), "");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST_F(WindowsTest, TheDisplaysLossRunsTheSaveOnceAndEndsWithStatusOne) {
  const PipedChild child = testsupport::StartPipedChild([](int out) {
    platform::SetSessionEndHandler([out] {
      Tell(out, "s");
      platform::EndSession(0);  // the save itself losing the display: no second save
    });
    platform::EndSession(0);
  });
  const int status = Reap(child);
  EXPECT_EQ(ReadAll(child), "s");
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
