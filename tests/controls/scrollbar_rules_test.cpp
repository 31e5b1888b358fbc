/*
 * Checks the window-free rules of the scroll bar: thumb size and place from the range and bar
 * height, part rectangles and hit order, value clamping, stepping, wheel and drag, and the blit
 * list used to paint. A Geometry is written as {bar height, thumb top, thumb height}; for example,
 * {200, 96, 8} gives the thumb RECT{0, 96, 16, 104}. The thumb height from ThumbHeightFor feeds
 * ThumbTopFor, and Geometry values feed PartRect, HitTest, DragValue and PaintPlan.
 */
#include <gtest/gtest.h>

#include <climits>

#include "controls/SFVScrollBar.h"

namespace {

using namespace ScrollBarRules;

// The track is the bar height less two 16-pixel arrows. The thumb gets track * largeChange /
// (range + largeChange), rounded half to even, with at least 8 pixels. Its top is 16 plus the free
// length times (value - min) / (max - min). For 0..40000 at height 500, the thumb is 468 * 28 /
// 40028, which rounds to 0 and is raised to 8. Its top is then 16 + 460 = 476. At height 57 the
// track is 25, and 25 / 2 = 12.5 rounds to 12.
TEST(ScrollBarLayout, ThumbSizeAndPosition) {
  struct Case {
    const char* what;
    std::int32_t min, max, largeChange, value;
    int height, wantThumbHeight, wantThumbTop;
  };
  const Case cases[] = {
      // 168 / 101 rounds to 2, raised to the 8-pixel minimum; 160 / 100 * 50 = 80.
      {"worked example", 0, 100, 1, 50, 200, 8, 96},
      {"value at min", 0, 100, 1, 0, 200, 8, 16},
      {"value at max sits on the down arrow", 0, 100, 1, 100, 200, 8, 176},
      {"empty range fills the track", 7, 7, 1, 7, 200, 168, 16},
      {"size rounds half to even (12.5)", 0, 1, 1, 0, 57, 12, 16},
      {"size rounds half to even (13.5)", 0, 1, 1, 0, 59, 14, 16},
      // 168 / 11 = 15.27; (200 - 15 - 32) / -100 * -50 = 76.5, rounded to even.
      {"reversed range, mid value", 100, 0, 10, 50, 200, 15, 92},
      {"reversed range keeps Min at the top", 100, 0, 10, 100, 200, 15, 16},
      {"reversed range, Max at the bottom", 100, 0, 10, 0, 200, 15, 169},
      {"range beyond 16 bits", 0, 40000, 28, 40000, 500, 8, 476},
      {"bar shorter than its arrows", 0, 100, 1, 0, 20, 8, 16},
  };
  // The rounded thumb height from the first call is what ThumbTopFor positions, so a rounding
  // change moves both expectations.
  for (const Case& c : cases) {
    const int thumbHeight = ThumbHeightFor(c.min, c.max, c.largeChange, c.height);
    EXPECT_EQ(thumbHeight, c.wantThumbHeight) << c.what;
    EXPECT_EQ(ThumbTopFor(c.min, c.max, c.value, thumbHeight, c.height), c.wantThumbTop) << c.what;
  }
}

// The bar is 16 pixels wide, and every rectangle excludes its right and bottom edge. So y 16 is
// already the track, and x 16 or y 200 hits nothing. Each page track spans from its arrow to the
// thumb's edge.
TEST(ScrollBarLayout, PartRectanglesAndHitOrder) {
  const Geometry g{200, 96, 8};
  EXPECT_EQ(g.PartRect(Part::UpArrow), (RECT{0, 0, 16, 16}));
  EXPECT_EQ(g.PartRect(Part::DownArrow), (RECT{0, 184, 16, 200}));
  EXPECT_EQ(g.PartRect(Part::Thumb), (RECT{0, 96, 16, 104}));
  EXPECT_EQ(g.PartRect(Part::PageUpTrack), (RECT{0, 16, 16, 96}));
  EXPECT_EQ(g.PartRect(Part::PageDownTrack), (RECT{0, 104, 16, 184}));

  struct Case {
    POINT pt;
    Part want;
  };
  const Case cases[] = {
      {{5, 0}, Part::UpArrow},       {{15, 15}, Part::UpArrow},       {{5, 16}, Part::PageUpTrack},
      {{5, 95}, Part::PageUpTrack},  {{5, 96}, Part::Thumb},          {{5, 103}, Part::Thumb},
      {{5, 104}, Part::PageDownTrack}, {{5, 183}, Part::PageDownTrack}, {{5, 184}, Part::DownArrow},
      {{5, 199}, Part::DownArrow},   {{16, 50}, Part::None},          {{5, 200}, Part::None},
      {{-1, 5}, Part::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.HitTest(c.pt), c.want) << c.pt.x << "," << c.pt.y;
  }
  // Where the thumb overlaps an arrow on a tiny bar, the arrow wins.
  const Geometry tiny{30, 16, 8};
  // On the 30-pixel bar the down arrow spans y 14..30 and the thumb 16..24, so y 20 lies in both
  // and the arrow is reported.
  EXPECT_EQ(tiny.HitTest({5, 20}), Part::DownArrow);
}

// Either bound may be the larger, so a reversed range 100..0 still clamps into 0..100.
TEST(ScrollBarRules, ValueClampsBetweenTheBoundsEitherWayRound) {
  EXPECT_EQ(ClampToRange(150, 0, 100), 100);
  EXPECT_EQ(ClampToRange(-3, 0, 100), 0);
  EXPECT_EQ(ClampToRange(150, 100, 0), 100);
  EXPECT_EQ(ClampToRange(-3, 100, 0), 0);
  EXPECT_EQ(ClampToRange(42, 100, 0), 42);
}

// StepUp always moves toward Min and StepDown toward Max, even when Min is the larger number. A
// step is cut at the bound, and Changed is false only when the value already sat there. The last
// two cases would pass the int32 limits if the step were added before clamping.
TEST(ScrollBarRules, StepsStopAtTheirBoundAndReportChange) {
  struct Case {
    const char* what;
    bool up;
    std::int32_t value, min, max, n;
    StepResult want;
  };
  const Case cases[] = {
      {"up one to Min", true, 1, 0, 100, 1, {0, true}},
      {"up at Min", true, 0, 0, 100, 1, {0, false}},
      {"up cut short at Min", true, 5, 0, 100, 28, {0, true}},
      {"down one to Max", false, 99, 0, 100, 1, {100, true}},
      {"down at Max", false, 100, 0, 100, 1, {100, false}},
      {"reversed: up goes toward Min", true, 50, 100, 0, 10, {60, true}},
      {"reversed: up at Min", true, 100, 100, 0, 10, {100, false}},
      {"reversed: up cut at Min", true, 95, 100, 0, 10, {100, true}},
      {"reversed: down goes toward Max", false, 5, 100, 0, 10, {0, true}},
      {"reversed: down at Max", false, 0, 100, 0, 10, {0, false}},
      {"no overflow near the 32-bit limit", false, INT32_MAX - 10, 0, INT32_MAX, 100, {INT32_MAX, true}},
      {"no overflow near the 32-bit floor", true, INT32_MIN + 10, INT32_MIN, 0, 100, {INT32_MIN, true}},
  };
  for (const Case& c : cases) {
    const StepResult got = c.up ? StepUp(c.value, c.min, c.max, c.n) : StepDown(c.value, c.min, c.max, c.n);
    EXPECT_EQ(got.Value, c.want.Value) << c.what;
    EXPECT_EQ(got.Changed, c.want.Changed) << c.what;
  }
}

// A positive delta in the high word of the low 32 bits moves the value n toward Min, and a
// negative one toward Max, clamped at either end.
TEST(ScrollBarRules, WheelReadsWParamAsSigned32Bit) {
  const WPARAM away = MAKEWPARAM(0, 120), toward = MAKEWPARAM(0, -120);
  EXPECT_EQ(WheelValue(50, 0, 100, 10, away), 40);
  EXPECT_EQ(WheelValue(50, 0, 100, 10, toward), 60);
  EXPECT_EQ(WheelValue(5, 0, 100, 10, away), 0);
  EXPECT_EQ(WheelValue(95, 0, 100, 10, toward), 100);
  // Only the low 32 bits count: junk above them does not make a notch away read as toward.
  EXPECT_EQ(WheelValue(50, 0, 100, 10, away | 0xFFFFFFFF00000000ULL), 40);
}

// Dragging moves the top by y - startY and clamps it to 16..176. A DragValue of 0..100 at top 96
// gives 0 + 80 / 160 * 100 = 50. With no free length it returns nullopt, for example 40 - 32 - 8 =
// 0 for the minimum thumb.
TEST(ScrollBarRules, ThumbDrag) {
  EXPECT_EQ(DragRectFor(200), (RECT{-130, -30, 147, 230}));

  struct TopCase {
    int startTop, startY, y, want;
  };
  // Worked-example bar: H 200, thumb 8, so the top runs from 16 to 176.
  const TopCase tops[] = {{96, 100, 130, 126}, {96, 100, 0, 16}, {96, 100, 190, 176}, {96, 100, 180, 176}};
  for (const TopCase& c : tops) {
    EXPECT_EQ(DragThumbTop(c.startTop, c.startY, c.y, 8, 200), c.want) << c.y;
  }

  EXPECT_EQ(DragValue(0, 100, {200, 96, 8}), 50);
  EXPECT_EQ(DragValue(0, 100, {200, 16, 8}), 0);
  EXPECT_EQ(DragValue(0, 100, {200, 176, 8}), 100);
  // 100 + round(-100 / 153 * 76) = 100 - 50.
  EXPECT_EQ(DragValue(100, 0, {200, 92, 15}), 50);
  // No free length: an empty range, or the minimum thumb on a 40-pixel bar.
  EXPECT_EQ(DragValue(5, 5, {200, 16, 168}), std::nullopt);
  EXPECT_EQ(DragValue(0, 100, {40, 16, 8}), std::nullopt);
  // A thumb taller than the track is not drawn, and dragging it would jump to Max.
  EXPECT_EQ(DragValue(0, 100, {36, 12, 8}), std::nullopt);
}

// Each part is drawn from the image chosen for it in rows, indexed by Part. The first two numbers
// of each SkinBlit match a part's top and height. The thumb comes in pieces: two 4-pixel ends,
// plus a middle piece (12 pixels in tallThumb) when it is taller than the minimum. The page tracks
// are drawn between the arrows and the thumb.
TEST(ScrollBarPaint, PlanDrawsPartsFromTheirImageRows) {
  ImageRows rows{};
  rows[static_cast<int>(Part::UpArrow)] = Image::UpHover;
  rows[static_cast<int>(Part::DownArrow)] = Image::DownNormal;
  rows[static_cast<int>(Part::Thumb)] = Image::ThumbPressed;
  rows[static_cast<int>(Part::PageUpTrack)] = Image::TrackPressed;
  rows[static_cast<int>(Part::PageDownTrack)] = Image::Track;

  const std::vector<SkinBlit> minimumThumb = {
      {0, 16, 16, 16}, {16, 80, 50, 2}, {104, 80, 48, 2}, {96, 4, 72, 4}, {100, 4, 78, 4}, {184, 16, 82, 16}};
  EXPECT_EQ(PaintPlan({200, 96, 8}, rows), minimumThumb);

  const std::vector<SkinBlit> tallThumb = {{0, 16, 16, 16},  {16, 24, 50, 2}, {60, 124, 48, 2}, {40, 4, 72, 4},
                                           {44, 12, 76, 2}, {56, 4, 78, 4},  {184, 16, 82, 16}};
  EXPECT_EQ(PaintPlan({200, 40, 20}, rows), tallThumb);

  // A thumb filling the track: the whole track in its normal image and no thumb.
  const std::vector<SkinBlit> full = {{0, 16, 16, 16}, {16, 168, 48, 2}, {184, 16, 82, 16}};
  // Here the thumb height equals the 168-pixel track, so one track blit replaces both page tracks
  // and the thumb.
  EXPECT_EQ(PaintPlan({200, 16, 168}, rows), full);

  // Thumb at the top: the empty page-up track draws nothing.
  const std::vector<SkinBlit> atTop = {{0, 16, 16, 16}, {24, 160, 48, 2}, {16, 4, 72, 4},
                                       {20, 4, 78, 4},  {184, 16, 82, 16}};
  EXPECT_EQ(PaintPlan({200, 16, 8}, rows), atTop);
}

}  // namespace
