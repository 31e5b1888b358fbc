/*
 * Checks three functions: Update::LayoutBar, which lists the bitmap copies that draw a bar of a
 * given pixel width; BarBoundary, which gives the column where fill gives way to track; and
 * NormaliseBarRange, which corrects property values that break the range. ColumnSources replays
 * the copies into a per-column map of parts-bitmap source columns. In that map, source columns 0
 * and 7 are the frames, below 8 is frame or fill, and 8 and above is track.
 */
#include <gtest/gtest.h>

#include <vector>

#include "updater/bar_layout.h"

namespace {

using Update::BarCopy;

// Which source column of the parts bitmap each bar column ends up showing.
std::vector<int> ColumnSources(int width, int min, int max, int value) {
  // -1 marks a column that no copy reaches; the narrow-bar test requires that none remain.
  std::vector<int> shown(static_cast<std::size_t>(width), -1);
  for (const BarCopy& c : Update::LayoutBar(width, min, max, value)) {
    EXPECT_GE(c.dstX, 0);
    EXPECT_LE(c.dstX + c.dstWidth, width);
    EXPECT_GT(c.dstWidth, 0);
    for (int x = 0; x < c.dstWidth; ++x) {
      // Nearest-neighbour stretch, and later copies overwrite earlier ones. For a copy of srcWidth
      // 2 over dstWidth 271, x=135 gives srcX + 270/271 = srcX, and x=136 gives srcX + 272/271 =
      // srcX+1.
      shown[static_cast<std::size_t>(c.dstX + x)] = c.srcX + x * c.srcWidth / c.dstWidth;
    }
  }
  return shown;
}

TEST(BarLayout, NewBarShowsFrameTrackFrame) {
  const std::vector<BarCopy> want = {{0, 3, 0, 3}, {3, 2, 3, 267}, {5, 3, 270, 3}, {8, 2, 1, 271}};
  EXPECT_EQ(Update::LayoutBar(273, 0, 100, 0), want);
  const std::vector<int> cols = ColumnSources(273, 0, 100, 0);
  EXPECT_EQ(cols.front(), 0);
  EXPECT_EQ(cols.back(), 7);
  // The last copy covers columns 1 to 271 with track, so only the two outer columns keep their
  // frame.
  for (int x = 1; x <= 271; ++x) EXPECT_GE(cols[static_cast<std::size_t>(x)], 8) << x;
}

TEST(BarLayout, BoundaryRoundsHalfToEven) {
  struct Case { int width, min, max, value, boundary; };
  const Case cases[] = {
      {273, 0, 100, 50, 136},   // 136.5 -> 136
      {273, 0, 100, 0, 1},      {273, 0, 100, 100, 272},
      {273, 10, 20, 15, 136},   {273, 0, 2147483647, 2147483647, 272},
      {10, 0, 4, 1, 3},         // 2.0 + 1
      {12, 0, 4, 1, 4},         // 3.5 -> 4
  };
  for (const auto& c : cases) {
    // The case with max 2147483647 needs the full int range to still give column 272.
    EXPECT_EQ(Update::BarBoundary(c.width, c.min, c.max, c.value), c.boundary)
        << c.width << " " << c.min << ".." << c.max << " @" << c.value;
  }
}

TEST(BarLayout, HalfBarFillsColumnsOneTo135) {
  const std::vector<int> cols = ColumnSources(273, 0, 100, 50);
  // For 50 of 0..100 the boundary is 136, so columns 1..135 show frame or fill sources and
  // 136..271 show track.
  for (int x = 1; x <= 135; ++x) EXPECT_LT(cols[static_cast<std::size_t>(x)], 8) << x;
  for (int x = 136; x <= 271; ++x) EXPECT_GE(cols[static_cast<std::size_t>(x)], 8) << x;
  EXPECT_EQ(cols[272], 7);
}

TEST(BarLayout, FullBarShowsNoTrack) {
  // Source column 8 begins the track slice, so at 100% no copy may read from it.
  for (const BarCopy& c : Update::LayoutBar(273, 0, 100, 100)) EXPECT_NE(c.srcX, 8);
}

TEST(BarLayout, NarrowBarsStayInsideTheirWidth) {
  for (int width = 0; width < 8; ++width) {
    for (int value : {0, 50, 100}) {
      const std::vector<int> cols = ColumnSources(width, 0, 100, value);
      // At width 0, cols is empty, so the loop must continue before front() is reached. At width 1
      // the single column is the left frame, so the right frame is checked only from width 2.
      if (width == 0) {
        EXPECT_TRUE(Update::LayoutBar(width, 0, 100, value).empty());
        continue;
      }
      EXPECT_EQ(cols.front(), 0) << width;
      if (width > 1) {
        EXPECT_EQ(cols.back(), 7) << width;
      }
      for (int c : cols) EXPECT_GE(c, 0) << width;
    }
  }
}

TEST(BarLayout, BagValuesAreNormalised) {
  struct Case { int min, max, value; Update::BarRange want; };
  const Case cases[] = {
      {0, 100, 50, {0, 100, 50}},  {5, 5, 5, {0, 100, 5}},     {10, 0, 3, {0, 100, 3}},
      {-1, 100, 7, {0, 100, 7}},   {0, 100, 500, {0, 100, 100}}, {20, 40, 3, {20, 40, 20}},
      {0, 0, 0, {0, 100, 0}},
  };
  // The cases show two rules. A range with min >= max or a negative min falls back to 0..100,
  // keeping the value (10..0 at 3 gives 0..100 at 3). A value outside an otherwise valid range is
  // clamped (500 becomes 100, and 3 in 20..40 becomes 20).
  for (const auto& c : cases) {
    EXPECT_EQ(Update::NormaliseBarRange(c.min, c.max, c.value), c.want) << c.min << " " << c.max << " " << c.value;
  }
}

}  // namespace
