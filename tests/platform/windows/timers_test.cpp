// Window timers on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "tests/platform/windows/recorder.h"

namespace {

using wintest::Log;
using wintest::RecordProc;
using wintest::Sent;
using wintest::WindowsTest;

using Tick = std::pair<UINT_PTR, std::uint64_t>;  // timer id, virtual time

// Reduces the log to (timer id, virtual time) pairs of WM_TIMER, in delivery order.
std::vector<Tick> Ticks() {
  std::vector<Tick> out;
  for (const auto& m : Sent(WM_TIMER)) out.emplace_back(m.wParam, m.at);
  return out;
}

class Timers : public WindowsTest {
 protected:
  // The clock is set to 0 after the base SetUp's 1000, so expected tick times count from zero; the
  // log is cleared after creation.
  void SetUp() override {
    WindowsTest::SetUp();
    platform::UseVirtualClock(0);
    hWnd = CreateWindowExA(0, "Timers", "", 0, 0, 0, 10, 10, nullptr, Proc);
    Log().clear();
  }
  // onTick runs before the tick is recorded, so a handler's KillTimer or SetTimer takes effect
  // before the next due timer is checked.
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_TIMER && onTick) onTick(h, w);
    return RecordProc(h, m, w, l);
  }
  void TearDown() override {
    // onTick is static and shared by every Timers test, so it is cleared here to keep one test's
    // handler out of the next.
    onTick = nullptr;
    WindowsTest::TearDown();
  }
  static inline std::function<void(HWND, UINT_PTR)> onTick;
  HWND hWnd = nullptr;
};

TEST_F(Timers, FireInDueOrderThenInArmingOrderAndRepeat) {
  SetTimer(hWnd, 1, 100);
  SetTimer(hWnd, 2, 30);
  SetTimer(hWnd, 3, 100);
  platform::AdvanceTime(200);
  // Timer 2 ticks every 30 up to 180. At 100 and at 200, timers 1 and 3 are both due and fire in
  // arming order, 1 before 3.
  const std::vector<Tick> expected{{2, 30},  {2, 60},  {2, 90},  {1, 100}, {3, 100},
                                   {2, 120}, {2, 150}, {2, 180}, {1, 200}, {3, 200}};
  EXPECT_EQ(Ticks(), expected);
  EXPECT_EQ(platform::NowMs(), 200u);
}

TEST_F(Timers, ReArmingAnIdReplacesItCountedFromNow) {
  SetTimer(hWnd, 7, 100);
  platform::AdvanceTime(60);
  // Re-arming at 60 restarts the period, so the next tick is due at 160, not at 100: nothing by
  // 120, one tick at 160.
  SetTimer(hWnd, 7, 100);
  platform::AdvanceTime(60);
  EXPECT_TRUE(Ticks().empty());
  platform::AdvanceTime(40);
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{7, 160}}));
}

TEST_F(Timers, AHandlerKillingATimerDueAtTheSameMomentDropsItsTick) {
  onTick = [](HWND h, UINT_PTR id) {
    if (id == 1) KillTimer(h, 2);
  };
  SetTimer(hWnd, 1, 50);
  SetTimer(hWnd, 2, 50);
  platform::AdvanceTime(120);
  // At 50, timer 1 fires first and its handler kills timer 2, so timer 2 never ticks even though
  // it was due at 50 as well.
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{1, 50}, {1, 100}}));
}

TEST_F(Timers, AHandlerReArmingItsOwnTimerIsHonoured) {
  // As the scroll bar's repeat does: a 500 ms delay, then 50 ms steps.
  onTick = [](HWND h, UINT_PTR id) { SetTimer(h, id, 50); };
  SetTimer(hWnd, 1, 500);
  platform::AdvanceTime(600);
  // The first tick comes at 500; the handler re-arms with 50, giving 550 and 600.
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{1, 500}, {1, 550}, {1, 600}}));
}

TEST_F(Timers, AHandlerKillingItsOwnTimerStopsIt) {
  onTick = [](HWND h, UINT_PTR id) { KillTimer(h, id); };
  SetTimer(hWnd, 4, 100);
  platform::AdvanceTime(1000);
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{4, 100}}));
}

TEST_F(Timers, KillingDropsATickAlreadyQueued) {
  SetTimer(hWnd, 5, 100);
  PostMessageA(hWnd, WM_TIMER, 5, 0);
  // KillTimer also removes the WM_TIMER already posted for id 5. The second call returns false
  // because id 5 no longer exists.
  EXPECT_TRUE(KillTimer(hWnd, 5));
  EXPECT_FALSE(KillTimer(hWnd, 5));
  platform::AdvanceTime(300);
  EXPECT_TRUE(Ticks().empty());
}

TEST_F(Timers, DoEventsFiresWhatIsDueOnceWithoutMovingTheClock) {
  SetTimer(hWnd, 1, 50);
  // The clock moves to 120 without firing. The timer missed 50 and 100 but owes one tick,
  // delivered at 120; the second DoEvents finds nothing due.
  platform::AdvanceVirtualClock(120);  // late: only one tick is owed, as on the real platform
  platform::DoEvents();
  platform::DoEvents();
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{1, 120}}));
  EXPECT_EQ(platform::NowMs(), 120u);
}

TEST_F(Timers, AZeroPeriodStillLeavesTimeBetweenTicks) {
  SetTimer(hWnd, 1, 0);
  platform::AdvanceTime(35);
  // A zero period still leaves 10 ms between ticks, as the ticks at 10, 20 and 30 show.
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{1, 10}, {1, 20}, {1, 30}}));
}

TEST_F(Timers, ADestroyedWindowsTimersEnd) {
  SetTimer(hWnd, 1, 10);
  DestroyWindow(hWnd);
  Log().clear();
  platform::AdvanceTime(100);
  EXPECT_TRUE(Log().empty());
  // SetTimer on a destroyed window returns 0.
  EXPECT_EQ(SetTimer(hWnd, 1, 10), 0u);
}

}  // namespace

namespace {

TEST_F(Timers, TheMessageLoopRunsTimersUntilAHandlerQuits) {
  int ticks = 0;  // this test's own count, so that a repeated run starts from zero
  onTick = [&ticks](HWND h, UINT_PTR id) {
    // On the third tick the handler kills the timer and quits. On the virtual clock the loop
    // reaches each due time, giving ticks at 250, 500 and 750.
    if (++ticks == 3) {
      KillTimer(h, id);
      platform::QuitMessageLoop();
    }
  };
  SetTimer(hWnd, 1, 250);
  platform::RunMessageLoop();
  EXPECT_EQ(Ticks(), (std::vector<Tick>{{1, 250}, {1, 500}, {1, 750}}));
}

TEST_F(Timers, TheMessageLoopReturnsWhenNothingCanHappen) {
  platform::QuitMessageLoop();  // asked before the loop runs: it returns at once
  SetTimer(hWnd, 1, 100);
  platform::RunMessageLoop();
  EXPECT_TRUE(Ticks().empty());
  KillTimer(hWnd, 1);
  PostMessageA(hWnd, WM_USER, 0, 0);
  platform::RunMessageLoop();  // a virtual clock with no timer left never moves again
  // The posted WM_USER is still delivered, once, before the loop returns.
  EXPECT_EQ(wintest::Sent(WM_USER).size(), 1u);
}

}  // namespace
