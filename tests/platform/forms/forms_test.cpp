/*
 * Tests the forms layer against a simulated platform. Forms load on first use, unload, and can
 * cancel an unload; they raise resize events, keep the twips that were set, run timers, hit-test
 * mouse input, resize child windows, draw, and show message boxes and popup menus; End stops the
 * program. Each fixture test starts from ResetPlatform with a virtual clock and a 1366 x 768
 * screen, and drives events by injecting mouse input or advancing virtual time. Throughout, a
 * pixel is 15 twips. CountingForm keeps static counters that outlive its instances, so its fixture
 * zeroes them before each test. Message boxes and popup menus answer from scripts, from an
 * installed DialogHost, or from their default, and every answer is logged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/forms/detail.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"

namespace {

class FormsTest : public ::testing::Test {
 protected:
  // The virtual clock lets AdvanceTime fire timers deterministically. The fixed screen size makes
  // a maximised width read 1366 pixels and Screen::Width read 1366 * 15 twips.
  void SetUp() override {
    platform::ResetPlatform();
    platform::UseVirtualClock();
    platform::SetScreenSize(1366, 768);
  }
  // A second reset drops the forms, scripts and logs a test leaves behind, so none of them reaches
  // the next test.
  void TearDown() override { platform::ResetPlatform(); }
};

// Counts what happened to the instances of a form class.
struct Counters {
  // One counter per event kind. The tests compare these counts before and after calls to see which
  // events fired.
  int constructed = 0, loads = 0, unloads = 0, resizes = 0, paints = 0;
};

class CountingForm : public forms::Form {
 public:
  // The counters are static so they survive an Unload and a fresh load. They can be read after the
  // instance that raised the events is gone.
  static inline Counters counts;
  // Form_Unload copies this into Cancel. A nonzero value makes Unload return false and keeps the
  // form loaded.
  static inline int cancelUnload = 0;

  CountingForm() : Form("CountingForm") { ++counts.constructed; }
  void Form_Load() override { ++counts.loads; }
  void Form_Unload(int& Cancel) override {
    ++counts.unloads;
    Cancel = cancelUnload;
  }
  void Form_Resize() override { ++counts.resizes; }
  void Form_Paint() override { ++counts.paints; }
};

class CountingFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The statics outlive each test, so they must be zeroed here or the counts of earlier tests
    // would add up.
    CountingForm::counts = {};
    CountingForm::cancelUnload = 0;
  }
};

// Get constructs and loads the form only on the first call. The second call returns the same
// instance without raising Load again.
TEST_F(CountingFormTest, LoadsOnFirstUseOnly) {
  EXPECT_FALSE(forms::IsLoaded<CountingForm>());
  CountingForm& a = forms::Get<CountingForm>();
  CountingForm& b = forms::Get<CountingForm>();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(CountingForm::counts.constructed, 1);
  EXPECT_EQ(CountingForm::counts.loads, 1);
  EXPECT_TRUE(a.Loaded());
  EXPECT_FALSE(a.Visible()) << "a form loads hidden";
}

// Unload of a form that was never loaded reports success without constructing anything, so neither
// Load nor Unload runs.
TEST_F(CountingFormTest, UnloadOfAFormNotLoadedDoesNothingAndNeverLoads) {
  EXPECT_TRUE(forms::Unload<CountingForm>());
  EXPECT_FALSE(forms::IsLoaded<CountingForm>());
  EXPECT_EQ(CountingForm::counts.constructed, 0);
  EXPECT_EQ(CountingForm::counts.unloads, 0);
}

// After Unload the old window handle is destroyed. The next Get builds a new instance whose
// caption is back to its design value "".
TEST_F(CountingFormTest, UnloadThenUseLoadsAFreshInstance) {
  CountingForm& first = forms::Get<CountingForm>();
  first.Caption("changed");
  const HWND firstWindow = first.hWnd();
  EXPECT_TRUE(forms::Unload<CountingForm>());
  EXPECT_EQ(CountingForm::counts.unloads, 1);
  EXPECT_FALSE(forms::IsLoaded<CountingForm>());
  EXPECT_FALSE(IsWindow(firstWindow));

  CountingForm& second = forms::Get<CountingForm>();
  EXPECT_EQ(CountingForm::counts.constructed, 2);
  EXPECT_EQ(CountingForm::counts.loads, 2);
  EXPECT_EQ(second.Caption(), "") << "design state again";
  EXPECT_TRUE(forms::Unload<CountingForm>());
  // Unloading an already unloaded form returns true and does not raise Form_Unload, so the count
  // stays at 2.
  EXPECT_TRUE(forms::Unload<CountingForm>()) << "second unload is a no-op";
  EXPECT_EQ(CountingForm::counts.unloads, 2);
}

// With cancelUnload set, Unload returns false and the form stays loaded. Once it is cleared, the
// same call succeeds.
TEST_F(CountingFormTest, CancelledUnloadKeepsTheForm) {
  forms::Get<CountingForm>();
  CountingForm::cancelUnload = 1;
  EXPECT_FALSE(forms::Unload<CountingForm>());
  EXPECT_TRUE(forms::IsLoaded<CountingForm>());
  CountingForm::cancelUnload = 0;
  EXPECT_TRUE(forms::Unload<CountingForm>());
  EXPECT_FALSE(forms::IsLoaded<CountingForm>());
}

// The system close command goes through Form_Unload, so a nonzero Cancel keeps both the form and
// its window. The count is 2 because the refused attempt also ran the handler.
TEST_F(CountingFormTest, TheSystemsCloseCommandUnloads) {
  CountingForm& f = forms::Get<CountingForm>();
  f.Show();
  CountingForm::cancelUnload = 1;
  SendMessageA(f.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(forms::IsLoaded<CountingForm>());
  EXPECT_TRUE(IsWindow(f.hWnd()));
  CountingForm::cancelUnload = 0;
  SendMessageA(f.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(forms::IsLoaded<CountingForm>());
  EXPECT_EQ(CountingForm::counts.unloads, 2);
}

// Resize fires once on the first Show and again on each later size change. A second Show and a
// position-only Move do not fire it.
TEST_F(CountingFormTest, ResizeOnFirstShowAndOnEverySizeChange) {
  CountingForm& f = forms::Get<CountingForm>();
  f.Width(3000);  // design-time and hidden changes before the first show
  const int beforeShow = CountingForm::counts.resizes;
  f.Show();
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(CountingForm::counts.resizes, beforeShow + 1);
  f.Show();
  EXPECT_EQ(CountingForm::counts.resizes, beforeShow + 1) << "only the first show";
  f.Move(0, 0, 6000, 4500);
  EXPECT_EQ(CountingForm::counts.resizes, beforeShow + 2);
  EXPECT_DOUBLE_EQ(f.Width(), 6000);
  EXPECT_DOUBLE_EQ(f.Height(), 4500);
  f.Move(150, 150);  // position only
  EXPECT_EQ(CountingForm::counts.resizes, beforeShow + 2);
}

// ScaleWidth is in pixels here. 14700 twips / 15 = 980, the width that vbNormal restores.
// Maximising reads the full 1366-pixel screen, and each state change raises one Resize.
TEST_F(CountingFormTest, WindowStateResizesAndRaisesResize) {
  CountingForm& f = forms::Get<CountingForm>();
  f.ScaleMode(forms::vbPixels);
  f.Move(0, 0, 14700, 9450);
  f.Show();
  int resizes = CountingForm::counts.resizes;
  f.WindowState(forms::vbMaximized);
  EXPECT_EQ(f.WindowState(), forms::vbMaximized);
  EXPECT_EQ(CountingForm::counts.resizes, resizes + 1);
  EXPECT_DOUBLE_EQ(f.ScaleWidth(), 1366);
  f.WindowState(forms::vbNormal);
  EXPECT_EQ(CountingForm::counts.resizes, resizes + 2);
  EXPECT_DOUBLE_EQ(f.ScaleWidth(), 980);
  f.WindowState(forms::vbMinimized);
  EXPECT_EQ(f.WindowState(), forms::vbMinimized);
  EXPECT_EQ(CountingForm::counts.resizes, resizes + 3);
}

// The window gets truncated pixels while the properties keep the twips set. For example, 1010/15 =
// 67.3 gives 67, and 3500/15 = 233.3 gives 233.
TEST_F(CountingFormTest, PositionAndSizeReadBackInTheTwipsSetUntilTheWindowIsPlacedOtherwise) {
  CountingForm& f = forms::Get<CountingForm>();
  // 3500 twips is 233 1/3 pixels: the window has 233, the form still says 3500, so that a
  // place computed from it is the place computed from the size that was set.
  f.Move(1010, 2000, 4500, 3500);
  RECT r{};
  GetWindowRect(f.hWnd(), &r);
  EXPECT_EQ(r, (RECT{67, 133, 67 + 300, 133 + 233}));
  EXPECT_DOUBLE_EQ(f.Left(), 1010);
  EXPECT_DOUBLE_EQ(f.Top(), 2000);
  EXPECT_DOUBLE_EQ(f.Width(), 4500);
  EXPECT_DOUBLE_EQ(f.Height(), 3500);
  // One property set keeps the others as they were set.
  f.Top(7370);
  EXPECT_DOUBLE_EQ(f.Height(), 3500);
  EXPECT_DOUBLE_EQ(f.Left(), 1010);
  EXPECT_DOUBLE_EQ(f.Top(), 7370);
  // Placed by someone else (the user, the system), the window's pixels count again; what
  // it did not change still reads as set.
  MoveWindow(f.hWnd(), 70, 491, 300, 240, TRUE);
  // Only the values the outside move changed switch to pixels * 15. Left becomes 70 * 15 and
  // Height 240 * 15. Top stays 7370 because 491 pixels is still 7370/15 truncated, and Width stays
  // 4500 because 300 pixels is 4500/15.
  EXPECT_DOUBLE_EQ(f.Left(), 70 * 15);
  EXPECT_DOUBLE_EQ(f.Top(), 7370);
  EXPECT_DOUBLE_EQ(f.Width(), 4500);
  EXPECT_DOUBLE_EQ(f.Height(), 240 * 15);
  f.WindowState(forms::vbMaximized);
  RECT max{};
  GetWindowRect(f.hWnd(), &max);
  // Once maximised, Width follows the window's actual pixel width times 15.
  EXPECT_DOUBLE_EQ(f.Width(), (max.right - max.left) * 15.0);
  // A negative size is none.
  f.WindowState(forms::vbNormal);
  // A negative height reads back as 0.
  f.Height(-30);
  EXPECT_DOUBLE_EQ(f.Height(), 0);
}

// The rectangle is taken out to whole pixels: floor of left and top, ceiling of right and bottom.
// For -8/3 the left is floor(-2.67) = -3 and the right is ceil(297.33) = 298. A zero or negative
// size collapses to an empty rectangle at left and top.
TEST(CoveringPixels, TakesEveryPixelTheRectangleTouches) {
  const struct {
    double left, top, width, height;
    RECT expected;
  } cases[] = {
      {0, 0, 10, 20, {0, 0, 10, 20}},                      // whole pixels stay
      {-2.0 / 3, -2.0 / 3, 200, 200, {-1, -1, 200, 200}},  // a third of the last row
      {-8.0 / 3, 0, 300, 10, {-3, 0, 298, 10}},            // two thirds short of 298
      {0.5, 262.5, 10, 128, {0, 262, 11, 391}},            // halves reach both ways
      {5, 5, 0, 0, {5, 5, 5, 5}},                          // nothing covers nothing
      {5, 5, -3, -3, {5, 5, 5, 5}},
  };
  for (const auto& c : cases) {
    // Labels each failure with the case's origin, since the loop shares one assertion.
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    EXPECT_EQ(forms::CoveringPixels(c.left, c.top, c.width, c.height), c.expected);
  }
}

// Setting WindowState while the form is hidden only records the state. The state last set is
// applied when the form is shown again, so restoring to vbNormal before showing leaves the window
// not iconic.
TEST_F(CountingFormTest, WindowStateOfAHiddenFormWaitsForShow) {
  CountingForm& f = forms::Get<CountingForm>();
  f.Show();
  f.Hide();
  f.WindowState(forms::vbMinimized);
  EXPECT_FALSE(f.Visible()) << "minimising a hidden form does not show it";
  EXPECT_EQ(f.WindowState(), forms::vbMinimized);
  f.WindowState(forms::vbNormal);
  f.Visible(true);
  EXPECT_EQ(f.WindowState(), forms::vbNormal);
  EXPECT_FALSE(IsIconic(f.hWnd()));
}

// ResetPlatform unloads loaded forms without raising Form_Unload.
TEST_F(CountingFormTest, ResetUnloadsWithoutUnloadEvents) {
  forms::Get<CountingForm>();
  platform::ResetPlatform();
  EXPECT_FALSE(forms::IsLoaded<CountingForm>());
  EXPECT_EQ(CountingForm::counts.unloads, 0);
}

// A form that unloads itself from its own handlers and keeps using its members after.
class SelfUnloading : public forms::Form {
 public:
  // The log is static so the test can read it after the form that wrote it has been unloaded.
  static inline std::vector<std::string> log;
  SelfUnloading() : Form("SelfUnloading") {
    // The timer is enabled by default, so with a 100 ms interval it ticks at 100 ms after load.
    T1.Interval(100);
    T1.Timer = [this] { T1_Timer(); };
  }
  void T1_Timer() {
    // Unloading from inside the form's own timer handler must leave the object usable until the
    // handler returns. The following label calls check exactly that.
    forms::Unload(*this);
    label.Caption("after unload");  // still a live object
    log.push_back("timer:" + label.Caption());
  }
  forms::Timer T1{this, "T1"};
  forms::Label label{this, "label"};
};

// One tick at 100 ms unloads the form. Another 500 ms with no new entry shows that the timer went
// away with the form.
TEST_F(FormsTest, UnloadInsideOwnHandlerIsSafe) {
  SelfUnloading::log.clear();
  forms::Get<SelfUnloading>();
  platform::AdvanceTime(100);
  EXPECT_EQ(SelfUnloading::log, std::vector<std::string>{"timer:after unload"});
  EXPECT_FALSE(forms::IsLoaded<SelfUnloading>());
  platform::AdvanceTime(500);
  EXPECT_EQ(SelfUnloading::log.size(), 1u) << "its timer died with it";
}

class UnloadsInLoad : public forms::Form {
 public:
  UnloadsInLoad() : Form("UnloadsInLoad") {}
  // The form unloads itself before Load even returns, then keeps using itself.
  void Form_Load() override {
    forms::Unload(*this);
    Caption("still usable");
  }
};

TEST_F(FormsTest, UnloadInsideLoadLeavesNothingLoaded) {
  // Get still returns a live reference to the instance, but neither the registry nor the form
  // reports it as loaded.
  UnloadsInLoad& f = forms::Get<UnloadsInLoad>();
  EXPECT_FALSE(forms::IsLoaded<UnloadsInLoad>());
  EXPECT_FALSE(f.Loaded());
  EXPECT_TRUE(forms::LoadedForms().empty());
}

// RunProgram returns 0 at once when its startup form leaves nothing loaded. After a reset, End has
// no handler to unwind to and throws EndProgram to the caller.
TEST_F(FormsTest, AProgramWhoseStartupFormUnloadsInLoadEndsAtOnce) {
  EXPECT_EQ(forms::RunProgram<UnloadsInLoad>(), 0);
  EXPECT_TRUE(forms::LoadedForms().empty());
  platform::ResetPlatform();
  EXPECT_THROW(forms::End(), forms::EndProgram) << "a reset leaves the program's End behind";
}

TEST_F(FormsTest, AProgramStartsByRemovingWhatAKilledRunWasWriting) {
  // The folder name includes the process id, so parallel test runs do not share it.
  const auto folder = std::filesystem::temp_directory_path() / ("zeph-forms-start-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  platform::SetProgramFolder(folder.string());
  // A file named in the scratch pattern is removed when the program starts. A neighbouring file
  // outside that pattern is kept.
  const auto stale = folder / ".zeph-scratch.4242.1.Update.exe";
  std::ofstream(stale) << "half a package";
  std::ofstream(folder / "Update.exe.new") << "a file of the user";
  EXPECT_EQ(forms::RunProgram<UnloadsInLoad>(), 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(folder / "Update.exe.new"));
  platform::ResetPlatform();
  // Reset first, then remove the temporary folder the program was pointed at.
  std::filesystem::remove_all(folder);
}

// ---- timers ----

class TimerForm : public forms::Form {
 public:
  TimerForm() : Form("TimerForm") {
    T.Interval(100);
    // Disabled at design, so nothing ticks until the test enables it.
    T.Enabled(false);
    // Records the virtual time of each tick, so the tests can check exact due times.
    T.Timer = [this] { ticks.push_back(platform::NowMs()); };
  }
  std::vector<std::uint64_t> ticks;
  forms::Timer T{this, "T"};
};

// Enabled at 500 ms with a 100 ms period, the timer ticks at 600 and 700 within the next 250 ms.
// Setting Interval to 0 stops it.
TEST_F(FormsTest, TimerTicksOnlyWhileEnabledWithAnInterval) {
  TimerForm& f = forms::Get<TimerForm>();
  platform::AdvanceTime(500);
  EXPECT_TRUE(f.ticks.empty()) << "disabled at design";
  f.T.Enabled(true);
  platform::AdvanceTime(250);
  EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{600, 700}));
  f.T.Interval(0);
  platform::AdvanceTime(500);
  EXPECT_EQ(f.ticks.size(), 2u) << "interval 0 is off";
}

// Every set of Interval or Enabled restarts the period from the current time, even when the value
// does not change. Enabled at 0 it is due at 100; Interval set at 60 makes it due at 160;
// Enabled(true) again at 120 makes it due at 220. So nothing fires at 219, and one tick fires at
// 220.
TEST_F(FormsTest, SettingIntervalOrEnabledRestartsThePeriod) {
  TimerForm& f = forms::Get<TimerForm>();
  f.T.Enabled(true);  // at 0: due at 100
  platform::AdvanceTime(60);
  f.T.Interval(100);  // at 60: due at 160
  platform::AdvanceTime(60);
  EXPECT_TRUE(f.ticks.empty());
  f.T.Enabled(true);  // at 120: due at 220
  platform::AdvanceTime(99);
  EXPECT_TRUE(f.ticks.empty());
  platform::AdvanceTime(1);
  EXPECT_EQ(f.ticks, (std::vector<std::uint64_t>{220}));
}

// A timer enabled at design does not tick before Form_Load. loadedWhenFirstTick is true only if
// Load ran while ticks was still 0.
TEST_F(FormsTest, DesignTimeTimerWaitsForLoad) {
  class EarlyTimer : public forms::Form {
   public:
    EarlyTimer() : Form("EarlyTimer") {
      T.Interval(50);
      T.Timer = [this] { ++ticks; };
    }
    void Form_Load() override { loadedWhenFirstTick = ticks == 0; }
    int ticks = 0;
    bool loadedWhenFirstTick = false;
    forms::Timer T{this, "T"};
  };
  EarlyTimer& f = forms::Get<EarlyTimer>();
  platform::AdvanceTime(50);
  EXPECT_TRUE(f.loadedWhenFirstTick);
  EXPECT_EQ(f.ticks, 1);
}

// ---- mouse ----

class ZoneForm : public forms::Form {
 public:
  // Borderless and pixel-scaled, 600 x 300. Zone i spans x 180+100i to 286+100i, 107 pixels wide,
  // so each zone overlaps the next by 7 pixels. For example, zones 0 and 1 share 280..286.
  ZoneForm() : Form("ZoneForm") {
    ScaleMode(forms::vbPixels);
    BorderStyle(0);
    Move(0, 0, 600 * 15, 300 * 15);
    for (int i = 0; i < 4; ++i) {
      auto& zone = Button2.Load(i);
      zone.BackStyle(forms::vbTransparent);
      zone.Move(180 + 100 * i, 0, 107, 41);
    }
    // Reports the zone index and the coordinates relative to that zone, truncated to whole pixels.
    Button2.MouseMove = [this](int Index, int, int, float X, float Y) {
      hits.push_back("move " + std::to_string(Index) + " " + std::to_string(static_cast<int>(X)) + "," +
                     std::to_string(static_cast<int>(Y)));
    };
    Button2.Click = [this](int Index) { hits.push_back("click " + std::to_string(Index)); };
  }
  void Form_MouseMove(int Button, int, float X, float Y) override {
    hits.push_back("form " + std::to_string(Button) + " " + std::to_string(static_cast<int>(X)) + "," +
                   std::to_string(static_cast<int>(Y)));
  }
  void Form_Click() override { hits.push_back("form click"); }
  void Form_DblClick() override { hits.push_back("form dblclick"); }
  std::vector<std::string> hits;
  forms::ControlArray<forms::Label> Button2{this, "Button2"};
};

// Where zones overlap, the higher index wins. x 283 goes to zone 1 at 283-280 = 3. x 287 is past
// zone 0, and x 386 falls in the 380..386 overlap of zones 1 and 2, so zone 2 gets it at 6. x 587
// is past zone 3's last pixel, 586, and goes to the form.
TEST_F(FormsTest, OverlappingHotZonesGoToTheHigherIndex) {
  ZoneForm& f = forms::Get<ZoneForm>();
  f.Show();
  struct Case {
    int x;
    std::string want;
  };
  const Case cases[] = {
      {200, "move 0 20,10"},  {283, "move 1 3,10"},  // overlap of 0 and 1 (280..286)
      {286, "move 1 6,10"},   {287, "move 1 7,10"},   {386, "move 2 6,10"},
      {586, "move 3 106,10"}, {587, "form 0 587,10"}, {100, "form 0 100,10"},
  };
  for (const auto& c : cases) {
    f.hits.clear();
    platform::InjectMouseMove(c.x, 10);
    ASSERT_EQ(f.hits.size(), 1u) << c.x;
    EXPECT_EQ(f.hits[0], c.want) << c.x;
  }
}

TEST_F(FormsTest, ZonesLoadedOutOfOrderStillStackByIndex) {
  class Reversed : public forms::Form {
   public:
    Reversed() : Form("Reversed") {
      ScaleMode(forms::vbPixels);
      BorderStyle(0);
      Move(0, 0, 300 * 15, 100 * 15);
      // Loading from index 2 down to 0 checks that stacking follows the index, not the load order.
      // Zone i spans 10i..10i+49, so x 25 lies in all three zones.
      for (int i = 2; i >= 0; --i) zones.Load(i).Move(10 * i, 0, 50, 20);
      zones.MouseDown = [this](int Index, int, int, float, float) { pressed = Index; };
    }
    int pressed = -1;
    forms::ControlArray<forms::Label> zones{this, "zones"};
  };
  Reversed& f = forms::Get<Reversed>();
  f.Show();
  platform::InjectMouseDown(25, 5);
  platform::InjectMouseUp(25, 5);
  EXPECT_EQ(f.pressed, 2);
  f.zones(2).Visible(false);
  // Advances the clock so the second press is not paired with the first as a double click.
  platform::AdvanceTime(1000);  // not a double click
  platform::InjectMouseDown(25, 5);
  platform::InjectMouseUp(25, 5);
  EXPECT_EQ(f.pressed, 1);
}

// A press and release on zone 0 gives click 0. A press on zone 0 followed by a move to x 400
// reports the move to zone 0 at 400-180 = 220, and no click follows. A right-button press and
// release adds nothing.
TEST_F(FormsTest, ClickNeedsPressAndReleaseOnTheSameReceiver) {
  ZoneForm& f = forms::Get<ZoneForm>();
  f.Show();
  platform::InjectMouseDown(200, 10);
  platform::InjectMouseUp(200, 10);
  EXPECT_EQ(f.hits.back(), "click 0");
  f.hits.clear();
  platform::InjectMouseDown(200, 10);
  platform::InjectMouseMove(400, 10);  // the press keeps the mouse on zone 0
  platform::InjectMouseUp(400, 10);
  EXPECT_EQ(f.hits, (std::vector<std::string>{"move 0 220,10"}));
  f.hits.clear();
  platform::InjectMouseDown(20, 200, 2);  // a right click is no Click
  platform::InjectMouseUp(20, 200, 2);
  EXPECT_TRUE(f.hits.empty());
}

// A borderless form dragged by its background the way the programs do it: the press hands
// the window to the system's move loop, which takes the release.
class DraggableForm : public forms::Form {
 public:
  // The transparent background covers the whole 200 x 100 client, and the button sits over it at
  // (150, 10), 20 x 20.
  DraggableForm() : Form("DraggableForm") {
    ScaleMode(forms::vbPixels);
    BorderStyle(0);
    Move(0, 0, 200 * 15, 100 * 15);
    background.BackStyle(forms::vbTransparent);
    background.Move(0, 0, 200, 100);
    button.BackStyle(forms::vbTransparent);
    button.Move(150, 10, 20, 20);
    background.MouseDown = [this](int Button, int, float, float) {
      log.push_back("background down " + std::to_string(Button));
      // Capture is released and SC_DRAGMOVE is sent, so the system's move loop takes over the drag
      // and consumes the release.
      ReleaseCapture();
      SendMessageA(hWnd(), WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    };
    button.MouseDown = [this](int Button, int, float, float) {
      log.push_back("button down " + std::to_string(Button));
    };
    button.MouseMove = [this](int, int, float, float) { log.push_back("button move"); };
    button.MouseUp = [this](int Button, int, float, float) { log.push_back("button up " + std::to_string(Button)); };
    button.Click = [this] { log.push_back("button click"); };
  }
  std::vector<std::string> log;
  forms::Label background{this, "background"};
  forms::Label button{this, "button"};
};

// The test parameter is the mouse button used for the drag, so every case runs with the left,
// right and middle buttons.
class DragTest : public FormsTest, public ::testing::WithParamInterface<int> {
 protected:
  // Presses the background at (10, 10) with the button under test and lets go at (30, 40).
  DraggableForm& Dragged() {
    DraggableForm& f = forms::Get<DraggableForm>();
    f.Show();
    // Moves to the press point first, so the press happens with no movement still pending.
    platform::InjectMouseMove(10, 10);
    platform::InjectMouseDown(10, 10, GetParam());
    platform::InjectMouseMove(20, 25);
    platform::InjectMouseMove(30, 40);
    platform::InjectMouseUp(30, 40, GetParam());
    return f;
  }
};

// The drag from (10, 10) to (30, 40) moves the form by (20, 30) pixels, which is Left 300 and Top
// 450 twips. A move after the release leaves it there. Only the background's MouseDown is logged.
TEST_P(DragTest, TheFormFollowsUntilTheButtonComesUpAndNoMore) {
  DraggableForm& f = Dragged();
  EXPECT_DOUBLE_EQ(f.Left(), 20 * 15);
  EXPECT_DOUBLE_EQ(f.Top(), 30 * 15);
  platform::InjectMouseMove(300, 300);
  EXPECT_DOUBLE_EQ(f.Left(), 20 * 15);
  EXPECT_DOUBLE_EQ(f.Top(), 30 * 15);
  EXPECT_EQ(f.log, (std::vector<std::string>{"background down " + std::to_string(GetParam())}));
}

TEST_P(DragTest, TheNextPressGoesToWhatIsUnderThePointer) {
  DraggableForm& f = Dragged();
  f.log.clear();
  platform::AdvanceTime(1000);  // no double click
  // With the form at (20, 30), the screen point (180, 50) is client point (160, 20), which lies
  // inside the button's 150..170 by 10..30.
  const POINT overButton{20 + 160, 30 + 20};  // screen pixels, the form now at (20, 30)
  platform::InjectMouseDown(overButton.x, overButton.y);  // no movement since the drag
  platform::InjectMouseUp(overButton.x, overButton.y);
  platform::InjectMouseMove(overButton.x + 1, overButton.y);
  EXPECT_EQ(f.log, (std::vector<std::string>{"button down 1", "button up 1", "button click", "button move"}));
  EXPECT_DOUBLE_EQ(f.Left(), 20 * 15) << "the window stays put";
}

INSTANTIATE_TEST_SUITE_P(AnyButton, DragTest,
                         ::testing::Values(forms::vbLeftButton, forms::vbRightButton, forms::vbMiddleButton));

// Coordinates are reported in the receiver's scale. The form and the label use twips: pixel (10,
// 20) on the form gives (150, 300). Pixel (110, 120) is (10, 20) inside the label, which also
// gives (150, 300). The pane uses pixels, so (210, 20) is (10, 20), with 10000 added to mark the
// pane.
TEST_F(FormsTest, MouseCoordinatesAreInTheReceiversScale) {
  class TwipsForm : public forms::Form {
   public:
    TwipsForm() : Form("TwipsForm") {
      BorderStyle(0);
      Move(0, 0, 400 * 15, 300 * 15);
      zone.BackStyle(forms::vbTransparent);
      zone.Move(1500, 1500, 1500, 1500);  // pixels 100..200
      zone.MouseMove = [this](int, int, float X, float Y) { got = {X, Y}; };
      pane.Move(3000, 0, 1500, 1500);  // pixels 200..300
      pane.ScaleMode(forms::vbPixels);
      pane.MouseMove = [this](int, int, float X, float Y) { got = {X + 10000, Y}; };
    }
    void Form_MouseMove(int, int, float X, float Y) override { got = {X, Y}; }
    std::pair<float, float> got;
    forms::Label zone{this, "zone"};
    forms::PictureBox pane{this, "pane"};
  };
  TwipsForm& f = forms::Get<TwipsForm>();
  f.Show();
  platform::InjectMouseMove(10, 20);
  EXPECT_EQ(f.got, (std::pair<float, float>{150, 300}));
  platform::InjectMouseMove(110, 120);
  EXPECT_EQ(f.got, (std::pair<float, float>{150, 300})) << "relative to the label, in twips";
  platform::InjectMouseMove(210, 20);
  EXPECT_EQ(f.got, (std::pair<float, float>{10010, 20})) << "the pane's own pixel scale";
}

// Two press-and-release pairs with no time between them give a Click followed by a DblClick. Only
// entries containing "click" are compared, which ignores the moves.
TEST_F(FormsTest, DoubleClickOnTheForm) {
  ZoneForm& f = forms::Get<ZoneForm>();
  f.Show();
  platform::InjectMouseDown(50, 200);
  platform::InjectMouseUp(50, 200);
  platform::InjectMouseDown(50, 200);
  platform::InjectMouseUp(50, 200);
  std::vector<std::string> clicks;
  for (auto& h : f.hits)
    if (h.find("click") != std::string::npos) clicks.push_back(h);
  EXPECT_EQ(clicks, (std::vector<std::string>{"form click", "form dblclick"}));
}

// ---- child windows ----

class PaneForm : public forms::Form {
 public:
  // Picture5 is created inside Picture2. Picture2's Resize moves Picture5 to the bottom 41-pixel
  // strip of Picture2, as wide as Picture2.
  PaneForm() : Form("PaneForm") {
    ScaleMode(forms::vbPixels);
    BorderStyle(0);
    Move(0, 0, 500 * 15, 400 * 15);
    Picture2.ScaleMode(forms::vbPixels);
    Picture2.Resize = [this] {
      log.push_back("Picture2 " + std::to_string(static_cast<int>(Picture2.ScaleWidth())) + "x" +
                    std::to_string(static_cast<int>(Picture2.ScaleHeight())));
      Picture5.Move(0, Picture2.ScaleHeight() - 41, Picture2.ScaleWidth(), 41);
    };
    Picture5.Resize = [this] { log.push_back("Picture5 " + std::to_string(static_cast<int>(Picture5.Width()))); };
  }
  void Form_Resize() override {
    log.push_back("form");
    // Width and height are set in two steps with a log entry between them. This shows that each
    // assignment runs the child's Resize before the next line.
    Picture2.Width(ScaleWidth() - 4);
    log.push_back("after width");
    Picture2.Height(ScaleHeight() - 44);
  }
  std::vector<std::string> log;
  forms::PictureBox Picture2{this, "Picture2"};
  forms::PictureBox Picture5{&Picture2, "Picture5"};
};

// The width set is 500-4 = 496. Picture2's height is still 0, so its Resize moves Picture5 to
// width 496, which is a size change and fires Picture5's Resize. The height set is 400-44 = 356.
TEST_F(FormsTest, AssigningAChildsSizeRunsItsResizeAtOnce) {
  PaneForm& f = forms::Get<PaneForm>();
  EXPECT_TRUE(f.log.empty()) << "no events at design";
  f.Show();
  // Picture5 only moves on the second pass: a move is no Resize.
  const std::vector<std::string> want = {"form", "Picture2 496x0", "Picture5 496", "after width",
                                         "Picture2 496x356"};
  EXPECT_EQ(f.log, want);
  // The parent given in Picture5's constructor becomes the parent of its window.
  EXPECT_EQ(GetParent(f.Picture5.hWnd()), f.Picture2.hWnd());
}

// ---- drawing ----

forms::Picture SolidPicture(int w, int h, COLORREF left, COLORREF right) {
  // Columns x < w/2 take the left colour and the rest take the right. At w = 4 that is columns
  // 0..1 and 2..3; at w = 1 every pixel takes the right colour.
  auto surface = std::make_shared<platform::Surface>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) surface->SetPixel(x, y, x < w / 2 ? left : right);
  return platform::Picture::FromBitmap(platform::CreateBitmapFromSurface(surface));
}

TEST_F(FormsTest, PaintPictureCopiesAndStretchesInTheFormsScale) {
  class Canvas : public forms::Form {
   public:
    Canvas() : Form("Canvas") {
      BorderStyle(0);
      Move(0, 0, 100 * 15, 50 * 15);  // twips scale
    }
  };
  Canvas& f = forms::Get<Canvas>();
  f.Show();
  forms::DoEvents();
  auto pic = SolidPicture(4, 2, RGB(255, 0, 0), RGB(0, 0, 255));
  // Source: the right half (x 2, width 2), drawn 1:1 at pixel (10, 10).
  f.PaintPicture(pic, 150, 150, 30, 30, 30, 0, 30, 30);
  // The whole picture stretched to 8 x 4 at pixel (20, 20).
  f.PaintPicture(pic, 300, 300, 120, 60, 0, 0, 60, 30);
  auto surface = platform::WindowSurface(f.hWnd());
  // Source x 30 twips is pixel 2 and width 30 twips is 2 pixels, so blue lands only at pixels
  // 10..11.
  EXPECT_EQ(surface->Pixel(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(11, 11), RGB(0, 0, 255));
  EXPECT_NE(surface->Pixel(12, 10), RGB(0, 0, 255));
  // 60 x 30 twips of source is the whole 4 x 2 picture, stretched into 120 x 60 twips, which is 8
  // x 4 pixels. Each source column becomes two: red at 20..23, blue at 24..27.
  EXPECT_EQ(surface->Pixel(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(surface->Pixel(23, 23), RGB(255, 0, 0));
  EXPECT_EQ(surface->Pixel(24, 20), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(27, 23), RGB(0, 0, 255));
  f.PaintPicture(nullptr, 0, 0);  // no picture draws nothing
}

// Form_Paint stretches one red pixel over the whole 40 x 20 client. The line and the image are
// then drawn over it. The image takes its picture's size, 2 x 2 here because the scale is pixels.
TEST_F(FormsTest, WindowlessControlsPaintOverTheFormsPaint) {
  class Layers : public forms::Form {
   public:
    Layers() : Form("Layers") {
      ScaleMode(forms::vbPixels);
      BorderStyle(0);
      BackColor(RGB(10, 10, 10));
      Move(0, 0, 40 * 15, 20 * 15);
      // Sets both end points of a horizontal line at y 5, from x 0 to x 10.
      line.X1(0), line.Y1(5), line.X2(10), line.Y2(5);
      line.BorderColor(RGB(0, 255, 0));
      image.Move(20, 0);
    }
    void Form_Paint() override { PaintPicture(bg, 0, 0, 40, 20, 0, 0, 1, 1); }
    forms::Picture bg = SolidPicture(1, 1, RGB(200, 0, 0), RGB(200, 0, 0));
    forms::Line line{this, "line"};
    forms::Image image{this, "image"};
  };
  Layers& f = forms::Get<Layers>();
  f.image.Picture(SolidPicture(2, 2, RGB(1, 2, 3), RGB(1, 2, 3)));
  EXPECT_DOUBLE_EQ(f.image.Width(), 2) << "an image takes its picture's size";
  f.Show();
  f.Refresh();
  auto s = platform::WindowSurface(f.hWnd());
  EXPECT_EQ(s->Pixel(0, 5), RGB(0, 255, 0));
  EXPECT_EQ(s->Pixel(9, 5), RGB(0, 255, 0));
  EXPECT_EQ(s->Pixel(10, 5), RGB(200, 0, 0)) << "the end point is not drawn";
  EXPECT_EQ(s->Pixel(21, 1), RGB(1, 2, 3));
  EXPECT_EQ(s->Pixel(22, 1), RGB(200, 0, 0));
}

// For each case the line is redrawn, and every pixel of the window is compared with the expected
// set. "a point" expects nothing drawn. Points past x 19 lie outside the 20 x 20 surface and are
// never checked.
TEST_F(FormsTest, LinesStopBeforeTheirEndPointInEveryDirection) {
  class Canvas : public forms::Form {
   public:
    Canvas() : Form("Canvas") {
      ScaleMode(forms::vbPixels);
      BorderStyle(0);
      BackColor(RGB(0, 0, 0));
      Move(0, 0, 20 * 15, 20 * 15);
      line.BorderColor(RGB(0, 255, 0));
    }
    forms::Line line{this, "line"};
  };
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"rightwards", 2, 5, 12, 5},
      {"leftwards", 12, 5, 2, 5},
      {"downwards", 4, 1, 4, 15},
      {"upwards", 4, 15, 4, 1},
      {"diagonal", 1, 1, 9, 5},
      {"a point", 6, 6, 6, 6},
      {"cut by the window", 15, 3, 30, 3},
  };
  Canvas& f = forms::Get<Canvas>();
  f.Show();
  for (const Case& c : cases) {
    f.line.X1(c.x1), f.line.Y1(c.y1), f.line.X2(c.x2), f.line.Y2(c.y2);
    f.Refresh();
    // The pixels a GDI line takes: Bresenham from the start, the end point left out.
    std::set<std::pair<int, int>> expected;
    // Bresenham's error term starts at |dx| - |dy|. The loop stops on reaching the end point, so
    // the end point is never inserted.
    int x = c.x1, y = c.y1, err = std::abs(c.x2 - c.x1) - std::abs(c.y2 - c.y1);
    while (x != c.x2 || y != c.y2) {
      expected.insert({x, y});
      const int e2 = 2 * err;
      // Each step moves x, y or both, depending on whether twice the error has passed the -|dy| or
      // the |dx| threshold.
      if (e2 >= -std::abs(c.y2 - c.y1)) err -= std::abs(c.y2 - c.y1), x += c.x1 < c.x2 ? 1 : -1;
      if (e2 <= std::abs(c.x2 - c.x1)) err += std::abs(c.x2 - c.x1), y += c.y1 < c.y2 ? 1 : -1;
    }
    auto s = platform::WindowSurface(f.hWnd());
    for (int py = 0; py < s->Height(); ++py)
      for (int px = 0; px < s->Width(); ++px)
        EXPECT_EQ(s->Pixel(px, py), expected.count({px, py}) ? RGB(0, 255, 0) : RGB(0, 0, 0))
            << c.what << " at " << px << "," << py;
  }
}

// Without AutoRedraw, a Refresh erases what PaintPicture drew. With it, the drawing survives a
// resize and a refresh, and the new area beyond it shows the back colour. The GDI counts taken
// before the test must match those after the form is unloaded and dispatched away.
TEST_F(FormsTest, AutoRedrawKeepsGraphicsAcrossRepaintsAndNothingLeaks) {
  class Persistent : public forms::Form {
   public:
    Persistent() : Form("Persistent") {
      ScaleMode(forms::vbPixels);
      BorderStyle(0);
      BackColor(RGB(0, 0, 0));
      Move(0, 0, 20 * 15, 20 * 15);
      caption.Caption("字");
      caption.Move(0, 10, 20, 10);
    }
    forms::Label caption{this, "caption"};
  };
  const platform::GdiCounts before = platform::LiveGdiObjects();
  {
    auto pic = SolidPicture(2, 2, RGB(9, 9, 9), RGB(9, 9, 9));
    Persistent& f = forms::Get<Persistent>();
    f.Show();
    f.PaintPicture(pic, 0, 0);
    f.Refresh();
    EXPECT_EQ(platform::WindowSurface(f.hWnd())->Pixel(0, 0), RGB(0, 0, 0)) << "without AutoRedraw a repaint erases";
    f.AutoRedraw(true);
    f.PaintPicture(pic, 0, 0);
    f.Move(0, 0, 30 * 15, 30 * 15);  // the image follows the size
    f.Refresh();
    auto s = platform::WindowSurface(f.hWnd());
    EXPECT_EQ(s->Pixel(1, 1), RGB(9, 9, 9));
    EXPECT_EQ(s->Pixel(25, 25), RGB(0, 0, 0));
    (void)f.hDC();
    forms::Unload(f);
  }
  forms::DoEvents();  // the unloaded form goes at the next dispatch
  EXPECT_EQ(platform::LiveGdiObjects(), before);
}

// ---- MsgBox, PopupMenu, End ----

TEST_F(FormsTest, MsgBoxAnswersFromTheScriptThenTheDefaultButton) {
  // The scripted answer is used first. Later boxes answer with their default button: vbYesNo gives
  // Yes, vbDefaultButton3 on a three-button box gives Cancel, and style 48 gives OK.
  forms::ScriptMsgBoxAnswers({forms::vbNo});
  EXPECT_EQ(forms::MsgBox("是否立即升级新版本", forms::vbYesNo + forms::vbInformation, "检测到更新"), forms::vbNo);
  EXPECT_EQ(forms::MsgBox("q", forms::vbYesNo), forms::vbYes);
  EXPECT_EQ(forms::MsgBox("q", forms::vbYesNoCancel + forms::vbDefaultButton3), forms::vbCancel);
  EXPECT_EQ(forms::MsgBox("网络连接失败，无法完成更新！", 48, "网络异常"), forms::vbOK);
  const auto& log = forms::MsgBoxLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].prompt, "是否立即升级新版本");
  EXPECT_EQ(log[0].title, "检测到更新");
  // The log keeps the style argument exactly as passed, here vbYesNo + vbInformation.
  EXPECT_EQ(log[0].buttons, 68);
  EXPECT_EQ(log[0].answer, forms::vbNo);
  EXPECT_EQ(log[3].title, "网络异常");
  // A reset clears both the log and any remaining scripted answers.
  platform::ResetPlatform();
  EXPECT_TRUE(forms::MsgBoxLog().empty());
  EXPECT_EQ(forms::MsgBox("q", forms::vbYesNo), forms::vbYes) << "the script is forgotten at reset";
}

class MenuForm : public forms::Form {
 public:
  MenuForm() : Form("MenuForm") {
    // dddde is disabled and shnhhy is hidden. The popup log shows the hidden item left out and the
    // disabled one listed with enabled false.
    dddde.Enabled(false);
    shnhhy.Visible(false);
    close.Click = [this] { log.push_back("close"); };
    dddde.Click = [this] { log.push_back("dddde"); };
    display.Click = [this] { log.push_back("display"); };
  }
  std::vector<std::string> log;
  forms::Menu menu{this, "menu", "托盘菜单"};
  forms::Menu close{&menu, "close", "退出程序"};
  forms::Menu df{&menu, "df", "-"};
  forms::Menu dddde{&menu, "dddde", "关于我们"};
  forms::Menu shnhhy{&menu, "shnhhy", "软件设置"};
  forms::Menu display{&menu, "display", "显示或隐藏"};
};

TEST_F(FormsTest, PopupMenuRunsTheChosenItemBeforeReturning) {
  MenuForm& f = forms::Get<MenuForm>();
  // Each PopupMenu call takes the next scripted choice. A disabled item, a separator or "" runs
  // nothing.
  forms::ScriptPopupChoices({"显示或隐藏", "关于我们", "-", "", "退出程序"});
  f.PopupMenu(f.menu);
  EXPECT_EQ(f.log, std::vector<std::string>{"display"});
  for (int i = 0; i < 3; ++i) f.PopupMenu(f.menu);  // disabled, separator, nothing
  EXPECT_EQ(f.log.size(), 1u);
  f.PopupMenu(f.menu);
  EXPECT_EQ(f.log.back(), "close");
  f.PopupMenu(f.menu);  // no script left: nothing chosen
  const auto& log = forms::PopupLog();
  ASSERT_EQ(log.size(), 6u);
  // Visible items are listed in declaration order.
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"退出程序", "-", "关于我们", "显示或隐藏"}));
  EXPECT_EQ(log[0].enabled, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(log[0].chosen, "显示或隐藏");
  EXPECT_EQ(log[1].chosen, "");
  EXPECT_EQ(log[4].chosen, "退出程序");
  EXPECT_EQ(log[5].chosen, "");
}

// Without coordinates the menu is recorded at the cursor. With coordinates they are in the form's
// scale from the client origin. The Move puts the origin at 1500/15 = 100 and 3000/15 = 200, so
// (10, 20) becomes (110, 220).
TEST_F(FormsTest, PopupMenuRecordsWhereItPoppedUp) {
  MenuForm& f = forms::Get<MenuForm>();
  f.Move(1500, 3000, 6000, 4500);  // client origin at (100, 200) pixels: no border
  f.BorderStyle(0);
  f.ScaleMode(forms::vbPixels);
  SetCursorPos(640, 400);
  f.PopupMenu(f.menu);
  f.PopupMenu(f.menu, 0, 10.0, 20.0);
  const auto& log = forms::PopupLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].at.x, 640);
  EXPECT_EQ(log[0].at.y, 400);
  EXPECT_EQ(log[1].at.x, 110);
  EXPECT_EQ(log[1].at.y, 220);
}

class TakesOver : public forms::Form {
 public:
  static inline int ticks = 0;
  TakesOver() : Form("TakesOver") {
    T.Interval(100);
    // Ticks once and then unloads itself, which leaves no form loaded.
    T.Timer = [this] {
      ++ticks;
      forms::Unload(*this);
    };
  }
  forms::Timer T{this, "T"};
};

// Unloads itself in its own event and loads the next form before the handler returns.
class HandsOver : public forms::Form {
 public:
  HandsOver() : Form("HandsOver") {}
  // Unloads itself and loads another form before its handler returns.
  void Form_Click() override {
    forms::Unload(*this);
    forms::Get<TakesOver>();
  }
};
// With QuitWhenNoFormsLoaded set, the message loop checks for loaded forms only after a handler
// returns. The second form keeps it running until that form's timer unloads it, which happens
// after exactly one tick.
TEST_F(FormsTest, TheLoopEndsOnlyWhenNoFormIsLoadedAfterTheHandler) {
  TakesOver::ticks = 0;
  forms::detail::QuitWhenNoFormsLoaded(true);
  HandsOver& first = forms::Get<HandsOver>();
  first.Show();
  SendMessageA(first.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(first.hWnd(), WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(forms::IsLoaded<TakesOver>());
  // The hand-over left a form loaded, so the loop runs on until that one goes.
  platform::RunMessageLoop();
  EXPECT_EQ(TakesOver::ticks, 1);
  EXPECT_TRUE(forms::LoadedForms().empty());
}

class Owned : public forms::Form {
 public:
  Owned() : Form("Owned") {
    // Borderless, with a size of 3000 x 1500 twips, which is 200 x 100 pixels.
    BorderStyle(0);
    StartUpPosition(forms::vbStartUpOwner);
    Move(0, 0, 3000, 1500);
  }
};

// The owner is at (100, 100) and 600 x 400 pixels. Centring gives left 100+200 = 300 and top
// 100+150 = 250. A later Show keeps the position that was set in between.
TEST_F(FormsTest, AnOwnedFormOpensCentredOnItsOwner) {
  CountingForm& owner = forms::Get<CountingForm>();
  owner.Move(1500, 1500, 9000, 6000);  // 100, 100, 600 x 400 pixels
  Owned& owned = forms::Get<Owned>();
  owned.Show(0, &owner);
  const RECT r = platform::GetWindowInfo(owned.hWnd()).rect;
  EXPECT_EQ(r.left, 100 + (600 - 200) / 2);
  EXPECT_EQ(r.top, 100 + (400 - 100) / 2);
  // Later shows leave it where it is.
  owned.Move(0, 0);
  owned.Hide();
  owned.Show(0, &owner);
  EXPECT_EQ(platform::GetWindowInfo(owned.hWnd()).rect.left, 0);
}

// vbDefaultButtonN picks the Nth button, or the first when there is no Nth. For a closed box the
// table expects Cancel where a Cancel button exists, No for vbYesNo, OK for vbOKOnly, and the
// default button for vbAbortRetryIgnore.
TEST(MsgBoxRules, ButtonsDefaultAndTheAnswerOfAClosedBox) {
  using namespace forms;
  struct Case {
    int style;
    std::vector<int> buttons;
    int byDefault, closed;
  };
  const Case cases[] = {
      {vbOKOnly + vbExclamation, {vbOK}, vbOK, vbOK},
      {vbOKCancel, {vbOK, vbCancel}, vbOK, vbCancel},
      {vbAbortRetryIgnore + vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore, vbIgnore},
      {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, vbAbort, vbAbort},
      {vbYesNoCancel + vbDefaultButton2, {vbYes, vbNo, vbCancel}, vbNo, vbCancel},
      {vbYesNo + vbInformation, {vbYes, vbNo}, vbYes, vbNo},
      {vbYesNo + vbDefaultButton3, {vbYes, vbNo}, vbYes, vbNo},  // no third button: the first
      {vbRetryCancel + vbDefaultButton2, {vbRetry, vbCancel}, vbCancel, vbCancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MsgBoxButtons(c.style), c.buttons) << c.style;
    EXPECT_EQ(MsgBoxDefaultAnswer(c.style), c.byDefault) << c.style;
    EXPECT_EQ(MsgBoxClosedAnswer(c.style), c.closed) << c.style;
  }
}

// A display stands in for the scripts when none is given.
struct FakeDialogs : forms::DialogHost {
  int answer = forms::vbNo;
  std::string clicks;  // the caption to click in the next menu
  std::vector<std::string> shown;
  // Records "title:prompt:buttons" and returns the preset answer, whatever the buttons are.
  int ShowMessageBox(const std::string& prompt, int buttons, const std::string& title) override {
    shown.push_back(title + ":" + prompt + ":" + std::to_string(buttons));
    return answer;
  }
  // Returns the first item whose caption equals clicks. With no match it returns nullptr, which
  // the caller treats as nothing chosen.
  forms::Menu* ShowPopupMenu(forms::Form& form, forms::Menu& menu) override {
    shown.push_back(form.Name() + ":" + menu.Name());
    for (forms::Menu* item : menu.Items())
      if (item->Caption() == clicks) return item;
    return nullptr;
  }
};

class DialogHostTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The host is a member of the fixture. It is removed in TearDown before the reset, so no
    // pointer to it outlives the test.
    forms::SetDialogHost(&host);
  }
  void TearDown() override {
    forms::SetDialogHost(nullptr);
    FormsTest::TearDown();
  }
  FakeDialogs host;
};

// A scripted answer is used without asking the host. With no script left, the host's vbNo is
// returned and logged.
TEST_F(DialogHostTest, MsgBoxAsksTheDisplayAfterTheScriptAndLogsTheAnswer) {
  forms::ScriptMsgBoxAnswers({forms::vbYes});
  EXPECT_EQ(forms::MsgBox("a", forms::vbYesNo, "t"), forms::vbYes);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(forms::MsgBox("b", forms::vbYesNo + forms::vbInformation, "t"), forms::vbNo);
  EXPECT_EQ(host.shown, std::vector<std::string>{"t:b:68"});
  ASSERT_EQ(forms::MsgBoxLog().size(), 2u);
  EXPECT_EQ(forms::MsgBoxLog()[1].answer, forms::vbNo);
}

// The host's choice runs that item's Click. A scripted "" never reaches the host. A caption that
// matches no item runs nothing and is logged as "".
TEST_F(DialogHostTest, PopupMenuRunsWhatTheDisplayChoseAndAScriptedNothingStaysNothing) {
  MenuForm& f = forms::Get<MenuForm>();
  host.clicks = "显示或隐藏";
  f.PopupMenu(f.menu);
  EXPECT_EQ(f.log, std::vector<std::string>{"display"});
  EXPECT_EQ(host.shown, std::vector<std::string>{"MenuForm:menu"});
  EXPECT_EQ(forms::PopupLog().back().chosen, "显示或隐藏");
  forms::ScriptPopupChoices({""});
  f.PopupMenu(f.menu);
  EXPECT_EQ(host.shown.size(), 1u) << "a scripted choice of nothing does not ask the display";
  EXPECT_EQ(f.log.size(), 1u);
  host.clicks = "no such item";
  f.PopupMenu(f.menu);
  EXPECT_EQ(f.log.size(), 1u);
  EXPECT_EQ(forms::PopupLog().back().chosen, "");
}

class EndingForm : public forms::Form {
 public:
  // Static so it can be set before Get, since Form_Load runs inside Get, before the test holds the
  // instance.
  static inline bool endInLoad = false;
  EndingForm() : Form("EndingForm") {
    T.Interval(100);
    T.Timer = [this] {
      ++ticks;
      forms::End();
      ++afterEnd;  // never reached
    };
    // At 150 ms this timer would be due after T's tick at 100 ms, so it shows whether any event
    // still runs after End.
    other.Interval(150);
    other.Timer = [this] { ++otherTicks; };
  }
  void Form_Load() override {
    if (endInLoad) {
      forms::End();
      ++afterEnd;
    }
  }
  void Form_Unload(int&) override { ++unloads; }
  int ticks = 0, afterEnd = 0, otherTicks = 0, unloads = 0;
  forms::Timer T{this, "T"};
  forms::Timer other{this, "other"};
};

// End at 100 ms stops its own handler at once and every later event. The other timer never ticks,
// no unload handler runs, the form stays loaded, and End is counted once.
TEST_F(FormsTest, EndStopsTheHandlerAndEveryLaterEvent) {
  EndingForm::endInLoad = false;
  EndingForm& f = forms::Get<EndingForm>();
  platform::AdvanceTime(1000);
  EXPECT_EQ(f.ticks, 1);
  EXPECT_EQ(f.afterEnd, 0);
  EXPECT_EQ(f.otherTicks, 0) << "the program ended at 100 ms";
  EXPECT_TRUE(forms::Ended());
  EXPECT_EQ(forms::EndCount(), 1);
  EXPECT_EQ(f.unloads, 0) << "End runs no unload handler";
  EXPECT_TRUE(forms::IsLoaded<EndingForm>());
}

// End inside Form_Load cuts Load short, and Get still returns normally. Outside any handler, End
// throws EndProgram to the caller. A reset clears the ended state.
TEST_F(FormsTest, EndInsideLoadReturnsToTheCaller) {
  EndingForm::endInLoad = true;
  EndingForm& f = forms::Get<EndingForm>();
  EXPECT_TRUE(forms::Ended());
  EXPECT_EQ(f.afterEnd, 0);
  EndingForm::endInLoad = false;
  EXPECT_THROW(forms::End(), forms::EndProgram) << "outside any handler the caller sees it";
  platform::ResetPlatform();
  EXPECT_FALSE(forms::Ended());
}

// End from a menu item, chosen inside a right-button MouseUp, unwinds through both PopupMenu and
// the mouse handler without throwing out of the injected message. Neither "after" line is logged.
// Clicks after that pop no menu.
TEST_F(FormsTest, EndFromAMenuItemInsideAMouseHandlerUnwindsToTheMessage) {
  class Clicky : public MenuForm {
   public:
    Clicky() {
      BorderStyle(0);
      Move(0, 0, 100 * 15, 100 * 15);
      close.Click = [this] {
        forms::End();
        log.push_back("after End");
      };
    }
    void Form_MouseUp(int, int, float, float) override {
      PopupMenu(menu);
      log.push_back("after PopupMenu");
    }
  };
  Clicky& f = forms::Get<Clicky>();
  f.Show();
  forms::ScriptPopupChoices({"退出程序"});
  platform::InjectMouseDown(10, 10, 2);
  EXPECT_NO_THROW(platform::InjectMouseUp(10, 10, 2));
  EXPECT_TRUE(forms::Ended());
  EXPECT_TRUE(f.log.empty());
  platform::InjectMouseDown(10, 10, 2);
  platform::InjectMouseUp(10, 10, 2);
  EXPECT_EQ(forms::PopupLog().size(), 1u) << "no event after End";
}

// ---- paths and screen ----

TEST_F(FormsTest, PathsAndScreen) {
  // The trailing '/' given here is dropped by App::Path.
  platform::SetProgramFolder("/tmp/prog/");
  EXPECT_EQ(forms::App::Path(), "/tmp/prog") << "App.Path is the program folder, without its trailing '/'";
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {forms::App::Path() + "\\zephskin\\Config.ini", "/tmp/prog/zephskin/Config.ini"},
      {forms::App::Path() + "/zeph.ini", "/tmp/prog/zeph.ini"},
      {"", ""},
  };
  // LocalPath turns backslashes into '/'. An empty path stays empty.
  for (const auto& c : cases) EXPECT_EQ(forms::LocalPath(c.in), c.want);
  EXPECT_DOUBLE_EQ(forms::Screen::Width(), 1366 * 15);
  EXPECT_DOUBLE_EQ(forms::Screen::Height(), 768 * 15);
  // A value with the high bit set is read as a system colour index, and COLOR_WINDOW translates to
  // white here. A plain RGB value passes through unchanged.
  EXPECT_EQ(forms::TranslateColor(0x80000000u | COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(forms::TranslateColor(0x2E2E2E), 0x2E2E2Eu);
  EXPECT_EQ(forms::TranslateColor(0x80010005u), 0u) << "the same translation as the controls and gdi";
}

}  // namespace
