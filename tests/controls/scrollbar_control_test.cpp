/*
 * Drives SFVScrollBar, hosted at 17 by 200 pixels on a test form, through simulated mouse input,
 * clock advances and property bags. The form counts Change events and logs the value at each
 * Scroll. Press, Move and Release take points in the bar's own coordinates. The tests cover arrow
 * and page auto-repeat timing, thumb dragging with its tolerance, wheel steps, hover images, the
 * fixed width, property rules and persistence, drawing from bitmap 103, unloading from a handler,
 * and GDI object release. The 16-pixel arrows leave 168 pixels of track, from y 16 to 184.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/SFVScrollBar.h"
#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "tests/controls/hosted_control_fixture.h"

namespace {

namespace Image = ScrollBarRules::Image;
using ScrollBarRules::Part;

using controltest::NextBag;

class HostForm : public controltest::PixelHostForm {
 public:
  // Change counts value steps caused by arrow and track presses, and Scroll records the value each
  // time one is reported.
  HostForm() : PixelHostForm(300) {
    Bar.Move(100, 10, 17, 200);
    Bar->Change = [this] { ++changes; };
    Bar->Scroll = [this] { scrolls.push_back(Bar->ValueLong()); };
  }
  // NextBag supplies the property bag the control loads from, so a test can fill it before the
  // form is created.
  forms::UserControlHost<SFVScrollBar> Bar{this, "SFVScrollBar1", NextBag()};
  int changes = 0;
  std::vector<LONG> scrolls;  // Value at each Scroll
};

class ScrollBarControl : public controltest::HostedControlTest<HostForm> {
 protected:
  HWND ControlWindow() override { return Bar().hwnd(); }
  SFVScrollBar& Bar() { return *Host().Bar; }
  // The wheel turns with the pointer in the middle of the track.
  void Wheel(int delta) { WheelAt(8, 100, delta); }
};

TEST_F(ScrollBarControl, HeldArrowStepsAtPressAfterDelayThenRepeatsAndStopsAtMin) {
  SFVScrollBar& bar = Bar();
  HostForm& host = Host();
  // The first step comes at the press itself, before any timer runs.
  bar.ValueLong(3);
  Press(8, 8);
  EXPECT_EQ(bar.ValueLong(), 2);
  EXPECT_EQ(host.changes, 1);
  EXPECT_EQ(bar.PartImage(Part::UpArrow), Image::UpPressed);

  struct Tick {
    std::uint64_t advanceMs;
    LONG value;
    int changes;
  };
  // Nothing happens for 499 ms. The first repeat comes at 500 ms, then one every 50 ms until Min
  // 0, after which time passes with no further Change.
  const Tick ticks[] = {{499, 2, 1}, {1, 1, 2}, {49, 1, 2}, {1, 0, 3}, {50, 0, 3}, {500, 0, 3}};
  for (const Tick& t : ticks) {
    platform::AdvanceTime(t.advanceMs);
    EXPECT_EQ(bar.ValueLong(), t.value) << "after " << platform::NowMs();
    EXPECT_EQ(host.changes, t.changes) << "after " << platform::NowMs();
  }
  // Value 0 puts the thumb at the top of the track, y 16.
  EXPECT_EQ(bar.Layout().ThumbTop, 16);

  Release(8, 8);
  EXPECT_EQ(bar.PartImage(Part::UpArrow), Image::UpHover);
  // After release the timer is gone, so a value set now stays for two seconds.
  bar.ValueLong(1);
  platform::AdvanceTime(2000);
  EXPECT_EQ(bar.ValueLong(), 1);
}

TEST_F(ScrollBarControl, HeldArrowStopsWhileThePointerIsOffItAndResumesOnReturn) {
  SFVScrollBar& bar = Bar();
  bar.ValueLong(50);
  Press(8, 192);
  EXPECT_EQ(bar.ValueLong(), 51);

  // Off the arrow, the arrow draws as normal and the timer steps nothing.
  Move(8, 50);
  EXPECT_EQ(bar.PartImage(Part::DownArrow), Image::DownNormal);
  platform::AdvanceTime(1000);
  EXPECT_EQ(bar.ValueLong(), 51);

  // Back on the arrow the repeat restarts at once at its fast pace, without the delay.
  Move(8, 192);
  EXPECT_EQ(bar.PartImage(Part::DownArrow), Image::DownPressed);
  platform::AdvanceTime(49);
  EXPECT_EQ(bar.ValueLong(), 51);
  platform::AdvanceTime(1);
  EXPECT_EQ(bar.ValueLong(), 52);

  Release(8, 192);
  EXPECT_EQ(bar.PartImage(Part::DownArrow), Image::DownHover);
  // One Change came from the press and one from the resumed step.
  EXPECT_EQ(Host().changes, 2);
}

TEST_F(ScrollBarControl, HeldPageTrackPausesWhenTheThumbReachesTheCursorWhileTheTimerRunsOn) {
  SFVScrollBar& bar = Bar();
  HostForm& host = Host();
  bar.LargeChangeLong(10);  // thumb round(168 / 11) = 15, free track 153
  ASSERT_EQ(bar.Layout().ThumbHeight, 15);
  // y 100 lies in the track below the thumb, which covers 16 to 30, so the press pages down at
  // once by LargeChange.
  Press(8, 100);
  EXPECT_EQ(bar.ValueLong(), 10);

  struct Tick {
    std::uint64_t advanceMs;
    LONG value;
    int thumbTop;
    int trackImage;
  };
  // 16 + round(153 / 100 * 50) = 16 + 76 (76.5 to even): the thumb now covers y 100.
  const Tick ticks[] = {{500, 20, 47, Image::TrackPressed}, {50, 30, 62, Image::TrackPressed},
                        {50, 40, 77, Image::TrackPressed},  {50, 50, 92, Image::TrackPressed},
                        {50, 50, 92, Image::Track},         {200, 50, 92, Image::Track}};
  for (const Tick& t : ticks) {
    platform::AdvanceTime(t.advanceMs);
    EXPECT_EQ(bar.ValueLong(), t.value) << "after " << platform::NowMs();
    EXPECT_EQ(bar.Layout().ThumbTop, t.thumbTop) << "after " << platform::NowMs();
    EXPECT_EQ(bar.PartImage(Part::PageDownTrack), t.trackImage) << "after " << platform::NowMs();
  }
  // Each of the five steps from 10 to 50 raised Change, and the paused ticks raised none.
  EXPECT_EQ(host.changes, 5);

  // The timer still runs: once the track lies under the cursor again, stepping resumes.
  bar.ValueLong(0);
  platform::AdvanceTime(50);
  EXPECT_EQ(bar.ValueLong(), 10);

  Release(8, 100);
  EXPECT_EQ(bar.PartImage(Part::PageDownTrack), Image::Track);
  platform::AdvanceTime(1000);
  EXPECT_EQ(bar.ValueLong(), 10);
  // The step at the 50 ms tick is the only Change after the first five.
  EXPECT_EQ(host.changes, 6);
}

TEST_F(ScrollBarControl, ThumbDragSnapsBackOutsideTheToleranceAndResumes) {
  SFVScrollBar& bar = Bar();
  HostForm& host = Host();
  bar.ValueLong(50);
  // With the default range, the thumb top sits at 16 plus 50% of the 160 free pixels.
  ASSERT_EQ(bar.Layout().ThumbTop, 96);
  Press(8, 100);
  EXPECT_EQ(bar.PartImage(Part::Thumb), Image::ThumbPressed);

  struct Step {
    int x, y;
    LONG value;
    int thumbTop;
  };
  // During the drag, the thumb top follows the pointer from the press, 96 + (y - 100), clamped to
  // 16..176. The value is that offset from 16 times 100 / 160, rounded half to even.
  const Step steps[] = {
      {8, 130, 69, 126},   // round(100 / 160 * 110) = 68.75
      {9, 130, 69, 126},   // same value: no Scroll
      {-131, 130, 50, 96}, // beyond the left tolerance: back to the start
      {8, 40, 12, 36},     // back inside: relative to the press again; 12.5 rounds to even
      {8, 229, 100, 176},  // less than 30 below the bar is inside, clamped to the bottom
      {8, 230, 50, 96},    // 30 below is beyond it
  };
  for (const Step& s : steps) {
    Move(s.x, s.y);
    EXPECT_EQ(bar.ValueLong(), s.value) << s.x << "," << s.y;
    EXPECT_EQ(bar.Layout().ThumbTop, s.thumbTop) << s.x << "," << s.y;
  }
  // There is one Scroll per new value, so the repeated 69 is absent.
  EXPECT_EQ(host.scrolls, (std::vector<LONG>{69, 50, 12, 100, 50}));
  Release(8, 100);
  EXPECT_EQ(bar.PartImage(Part::Thumb), Image::ThumbHover);
  // Dragging raises only Scroll and never Change.
  EXPECT_EQ(host.changes, 0);
}

TEST_F(ScrollBarControl, DragAfterAValueChangeElsewhereStillReportsScroll) {
  SFVScrollBar& bar = Bar();
  HostForm& host = Host();
  // A first drag leaves 12 as the last value it reported.
  bar.ValueLong(50);
  Press(8, 100);
  Move(8, 40);
  Release(8, 40);
  ASSERT_EQ(host.scrolls, (std::vector<LONG>{12}));

  // The value moves away without a drag, then a drag takes it back to 12.
  bar.ValueLong(69);
  ASSERT_EQ(bar.Layout().ThumbTop, 126);
  Press(8, 130);
  Move(8, 40);
  EXPECT_EQ(bar.ValueLong(), 12);
  EXPECT_EQ(host.scrolls, (std::vector<LONG>{12, 12}));
  Release(8, 40);
}

TEST_F(ScrollBarControl, ThumbDragWithNoFreeTrackKeepsTheValue) {
  HostForm& host = Host();
  host.Bar.Move(100, 10, 17, 40);  // minimum thumb on a 40-pixel bar: 40 - 32 - 8 = 0
  SFVScrollBar& bar = *host.Bar;
  bar.ValueLong(30);
  // With no free track, a drag has no distance to map to values, so moves leave 30 and raise no
  // Scroll.
  ASSERT_EQ(bar.Layout().FreeTrack(), 0);
  Press(8, 20);
  Move(8, 23);
  Move(8, 10);
  EXPECT_EQ(bar.ValueLong(), 30);
  EXPECT_TRUE(host.scrolls.empty());
  Release(8, 10);
}

TEST_F(ScrollBarControl, AChangeHandlerMayUnloadTheFormUnderThePress) {
  HostForm& host = Host();
  host.Bar->ValueLong(5);
  host.Bar->Change = [] { forms::Unload<HostForm>(); };
  const std::weak_ptr<SFVScrollBar> watch = host.Bar.Object();
  // The step raises Change before it lays out and refreshes: the control must still be
  // there for the rest of its window procedure.
  Press(8, 8);
  EXPECT_FALSE(forms::IsLoaded<HostForm>());
  forms::RunHandler([] {});  // the next event dispatch frees unloaded forms
  EXPECT_TRUE(watch.expired());
  // Time advanced after the control is freed lets any leftover repeat timer come due with the
  // control gone.
  platform::AdvanceTime(1000);
}

// Each wheel message moves one LargeChange (-240 moves one step, as -120 does), clamps to Min and
// Max, and reports Scroll even when the value stays the same.
TEST_F(ScrollBarControl, WheelStepsByLargeChangeAndAlwaysRaisesScroll) {
  SFVScrollBar& bar = Bar();
  HostForm& host = Host();
  bar.LargeChangeLong(30);
  Wheel(120);  // at Min already
  Wheel(-120);
  Wheel(-240);
  Wheel(-120);
  Wheel(-120);  // 100 is Max
  Wheel(120);
  EXPECT_EQ(host.scrolls, (std::vector<LONG>{0, 30, 60, 90, 100, 70}));
  // A 200-pixel bar at LargeChange 30: the thumb is 168 / (100 / 30 + 1) = 39 pixels, and
  // at 70 it sits 16 + 70% of the 129 free pixels down.
  EXPECT_EQ(bar.Layout().ThumbHeight, 39);
  EXPECT_EQ(bar.Layout().ThumbTop, 106);
  EXPECT_EQ(host.changes, 0);
}

TEST_F(ScrollBarControl, HoverShowsLighterImagesUntilTheMouseLeaves) {
  SFVScrollBar& bar = Bar();
  Move(8, 190);
  EXPECT_EQ(bar.PartImage(Part::DownArrow), Image::DownHover);
  Move(8, 100);  // the thumb of the default range sits at the top: this is the track
  EXPECT_EQ(bar.PartImage(Part::DownArrow), Image::DownNormal);
  Move(8, 18);
  EXPECT_EQ(bar.PartImage(Part::Thumb), Image::ThumbHover);
  // Leaving clears both the hover image and the part's hot flag.
  platform::InjectMouseLeaveAll();
  EXPECT_EQ(bar.PartImage(Part::Thumb), Image::ThumbNormal);
  EXPECT_FALSE(bar.PartHot(Part::Thumb));
}

// The requested 60-pixel width is overridden to 17 pixels, which is 255 twips, while the height
// follows the move. The down arrow takes the last 16 rows.
TEST_F(ScrollBarControl, ResizeKeepsTheBar255TwipsWide) {
  HostForm& host = Host();
  host.Bar.Move(100, 10, 60, 321);
  SFVScrollBar& bar = *host.Bar;
  RECT client{};
  GetClientRect(bar.hwnd(), &client);
  EXPECT_EQ(client.right, 17);
  EXPECT_EQ(client.bottom, 321);
  EXPECT_DOUBLE_EQ(bar.Width(), 255);
  EXPECT_EQ(bar.Layout().Height, 321);
  EXPECT_EQ(bar.Layout().PartRect(Part::DownArrow), (RECT{0, 305, 16, 321}));
}

TEST_F(ScrollBarControl, LetsFollowTheirRangeRulesAndMarkTheProperty) {
  SFVScrollBar& bar = Bar();
  // From here each Let appends its property name. The six calls below give six entries in order,
  // the clamped and ignored ones included.
  bar.RecordPropertyChanges();
  bar.ValueLong(150);
  EXPECT_EQ(bar.ValueLong(), 100);
  bar.LargeChangeLong(0);
  bar.SmallChangeLong(-4);
  EXPECT_EQ(bar.LargeChangeLong(), 1);
  EXPECT_EQ(bar.SmallChangeLong(), 1);
  bar.MinLong(200);  // reversed range: Value is brought between 100 and 200
  EXPECT_EQ(bar.ValueLong(), 100);
  bar.ValueLong(250);  // outside a reversed range: ignored
  EXPECT_EQ(bar.ValueLong(), 100);
  bar.ValueLong(150);
  EXPECT_EQ(bar.ValueLong(), 150);
  EXPECT_EQ(bar.PropertyChanges(), (std::vector<std::string>{"Value", "LargeChange", "SmallChange", "Min",
                                                             "Value", "Value"}));
  // The 16-bit interface over a 32-bit range.
  bar.MinLong(0);
  bar.MaxLong(40000);
  bar.ValueLong(39000);
  EXPECT_EQ(bar.ValueLong(), 39000);
  // Value narrows the 32-bit value to SHORT.
  EXPECT_EQ(bar.Value(), static_cast<SHORT>(39000));
  // Lowering Max below Value pulls Value down to it.
  bar.Max(SHORT{500});
  EXPECT_EQ(bar.ValueLong(), 500);
}

TEST_F(ScrollBarControl, PropertyBagRoundTripStoresOnlyWhatDiffersFromDefaults) {
  // With every property at its default, nothing is written.
  forms::PropertyBag fresh = Host().Bar.SaveProperties();
  EXPECT_TRUE(fresh.Empty());

  SFVScrollBar& bar = Bar();
  bar.MaxLong(40000);
  bar.MinLong(5);
  bar.ValueLong(30000);
  bar.LargeChangeLong(28);
  bar.SmallChangeLong(28);
  forms::PropertyBag saved = Host().Bar.SaveProperties();
  // The names come back in alphabetical order.
  EXPECT_EQ(saved.Names(), (std::vector<std::string>{"LargeChange", "Max", "Min", "SmallChange", "Value"}));

  // Unloading drops the form, so the next Bar() loads a fresh one from the saved bag.
  forms::Unload<HostForm>();
  NextBag() = saved;
  SFVScrollBar& again = Bar();
  EXPECT_EQ(again.MinLong(), 5);
  EXPECT_EQ(again.MaxLong(), 40000);
  EXPECT_EQ(again.ValueLong(), 30000);
  EXPECT_EQ(again.LargeChangeLong(), 28);
  EXPECT_EQ(again.SmallChangeLong(), 28);
  EXPECT_EQ(Host().Bar.SaveProperties(), saved);
}

TEST_F(ScrollBarControl, DamagedBagValuesAreNormalised) {
  forms::PropertyBag bag;
  // Each write gives a name, a value and a default. The loader must raise both changes to 1 and
  // clamp Value to Max 100, which puts the thumb at the bottom, 16 + 160 = 176.
  bag.WriteProperty<int>("LargeChange", 0, 1);
  bag.WriteProperty<int>("SmallChange", -3, 1);
  bag.WriteProperty<int>("Value", 500, 0);
  NextBag() = bag;
  SFVScrollBar& bar = Bar();
  EXPECT_EQ(bar.LargeChangeLong(), 1);
  EXPECT_EQ(bar.SmallChangeLong(), 1);
  EXPECT_EQ(bar.ValueLong(), 100);
  EXPECT_EQ(bar.Layout().ThumbTop, 176);
}

class ScrollBarPixels : public ScrollBarControl {
 protected:
  // Compares a 16-pixel-wide band of the bar's window with rows of bitmap 103.
  static void ExpectBand(const platform::Surface& window, int y, int height, const platform::Surface& skin, int srcY,
                         const char* what) {
    // ASSERT_EQ returns from the helper at the first differing pixel, so one bad band reports a
    // single failure.
    for (int row = 0; row < height; ++row) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(window.Pixel(x, y + row), skin.Pixel(x, srcY + row)) << what << " at " << x << "," << y + row;
      }
    }
  }
};

TEST_F(ScrollBarPixels, ArrowsAndThumbComeFromTheirBitmapSlices) {
  platform::PicturePtr skin = platform::LoadResPicture(103);
  ASSERT_TRUE(skin);
  const std::shared_ptr<platform::Surface> pixels = skin->Pixels();
  ASSERT_EQ(pixels->Width(), 16);
  ASSERT_EQ(pixels->Height(), 130);

  SFVScrollBar& bar = Bar();
  bar.LargeChangeLong(10);  // a 15-pixel thumb: caps and a stretched middle
  bar.ValueLong(50);
  bar.Refresh();
  const std::shared_ptr<platform::Surface> window = platform::WindowSurface(bar.hwnd());
  ASSERT_TRUE(window);
  // The 15-pixel thumb draws a 4-row cap at each end, from source rows ThumbNormal to +3 and +6 to
  // +9. The 7 rows between come from rows +4 and +5 stretched.
  const int top = bar.Layout().ThumbTop;
  ExpectBand(*window, 0, 16, *pixels, Image::UpNormal, "up arrow");
  ExpectBand(*window, 184, 16, *pixels, Image::DownNormal, "down arrow");
  ExpectBand(*window, top, 4, *pixels, Image::ThumbNormal, "thumb top cap");
  ExpectBand(*window, top + 11, 4, *pixels, Image::ThumbNormal + 6, "thumb bottom cap");
  // The two middle rows stretched over the 7 rows between the caps.
  ExpectBand(*window, top + 4, 1, *pixels, Image::ThumbNormal + 4, "thumb middle, first row");
  ExpectBand(*window, top + 10, 1, *pixels, Image::ThumbNormal + 5, "thumb middle, last row");
  // Value 50 leaves track above the thumb, so y 16 shows the track bitmap.
  ExpectBand(*window, 16, 1, *pixels, Image::Track, "page-up track");

  Move(8, 8);  // hover
  ExpectBand(*window, 0, 16, *pixels, Image::UpHover, "hovered up arrow");
  Press(8, 190);
  ExpectBand(*window, 184, 16, *pixels, Image::DownPressed, "pressed down arrow");
  Release(8, 190);
}

TEST_F(ScrollBarPixels, EmptyRangeDrawsTheWholeTrackWithoutThumb) {
  platform::PicturePtr skin = platform::LoadResPicture(103);
  ASSERT_TRUE(skin);
  SFVScrollBar& bar = Bar();
  // Max 0 equals Min, so the range is empty and no thumb is drawn. Samples every 21 pixels down
  // the track must each match one of the two track rows.
  bar.MaxLong(0);
  bar.Refresh();
  const std::shared_ptr<platform::Surface> window = platform::WindowSurface(bar.hwnd());
  for (int y = 16; y < 184; y += 21) {
    const COLORREF c = window->Pixel(8, y);
    EXPECT_TRUE(c == skin->Pixels()->Pixel(8, Image::Track) || c == skin->Pixels()->Pixel(8, Image::Track + 1)) << y;
  }
}

TEST_F(ScrollBarControl, GdiObjectsComeBackAfterResizesAndTerminate) {
  // The count is taken before the form loads, so the final check covers the bar's whole life.
  const platform::GdiCounts before = platform::LiveGdiObjects();
  HostForm& host = Host();
  const platform::GdiCounts loaded = platform::LiveGdiObjects();
  // Sixty resizes must leave no new GDI objects behind.
  for (int h = 100; h < 160; ++h) host.Bar.Move(100, 10, 17, h);
  EXPECT_EQ(platform::LiveGdiObjects(), loaded);
  forms::Unload<HostForm>();
  // DoEvents lets the unloaded form actually be freed before the final count.
  forms::DoEvents();
  EXPECT_EQ(platform::LiveGdiObjects(), before);
}

}  // namespace
