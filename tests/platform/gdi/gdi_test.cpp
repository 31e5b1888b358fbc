/*
 * Exercises an emulated GDI layer through its Win32-style calls: memory and window DCs, bitmaps,
 * brushes, fonts, clip regions, the blits, pixel access, text drawing and measuring, system
 * colours, the draw log and PNG output. GdiTest resets the platform before each test and, on
 * teardown, compares the live object counts with those taken after the reset. So every test must
 * free each object it creates, deselecting bitmaps, fonts and brushes first, because a selected
 * object refuses deletion. Paint and Pixels give surfaces recognisable contents and flatten them
 * row by row, so whole surfaces can be compared against an expectation built pixel by pixel.
 * DrawTextTest and TextExtentTest add a default 12-pixel font and helpers for drawing on white
 * paper, finding the inked box and measuring.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/gdi/back_buffer.h"

namespace {

using platform::Surface;

using platform::BackBuffer;

// Returns the surface behind the buffer's DC by reference, so writes through it are what BitBlt
// later reads, and blits show up in it. The buffer must have a DC with a surface, since the
// pointer is dereferenced unchecked.
Surface& SurfaceOf(const BackBuffer& m) { return *platform::SurfaceOf(m.Dc()); }

// Every pixel gets a distinct colour, so that a misplaced copy shows.
void Paint(Surface& s, COLORREF base) {
  // The colour is base + y * 256 + x, with x in the low (red) byte and y in the next one. For
  // example, base 0x100000 at (3, 2) gives 0x100203. Pixels differ from one another while x stays
  // below 256.
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, base + static_cast<COLORREF>(y * 256 + x));
}

// Flattens the surface row-major, so pixel (x, y) sits at index y * Width + x. The expected
// vectors in the tests index it the same way.
std::vector<COLORREF> Pixels(const Surface& s) {
  std::vector<COLORREF> v;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) v.push_back(s.Pixel(x, y));
  return v;
}

// Fixture that checks each test frees what it created, by comparing live GDI object counts at
// teardown with those taken at setup.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come before the snapshot, so that objects left by earlier tests neither raise
    // the baseline nor survive into this test.
    platform::ResetPlatform();
    start_ = platform::LiveGdiObjects();
  }
  void TearDown() override {
    // Every test frees what it made.
    EXPECT_EQ(platform::LiveGdiObjects(), start_);
  }
  // The counts right after the reset. Tests that derive from this fixture and create objects in
  // their own SetUp must delete them before the base TearDown runs.
  platform::GdiCounts start_;
};

// Each case gives the destination origin (x, y), the extent (cx, cy) and the source origin (x1,
// y1), in the order BitBlt takes them.
struct BltCase {
  const char* name;
  int x, y, cx, cy, x1, y1;
};

TEST_F(GdiTest, BitBltCopiesTheOverlapOfBothSurfaces) {
  // Take "negative source": destination (2, 3) maps to source (0, 0). Only destination row 3 and
  // columns 2..3 lie in both the 4x4 extent and the 5x4 source, so just two pixels change.
  const BltCase cases[] = {
      {"inside", 1, 2, 3, 2, 0, 1},
      {"negative destination", -2, -1, 4, 3, 0, 0},
      {"negative source", 0, 0, 4, 4, -2, -3},
      {"past destination edge", 5, 3, 10, 10, 0, 0},
      {"past source edge", 0, 0, 8, 6, 3, 2},
      {"fully outside", 9, 0, 4, 4, 0, 0},
      {"zero extent", 0, 0, 0, 3, 0, 0},
      {"negative extent", 2, 2, -2, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both buffers are fresh for each case, so pixels copied in one case cannot satisfy the next.
    // The sizes 7x5 and 5x4 are the bounds hard-coded in the loops and checks below.
    BackBuffer dst(nullptr, 7, 5), src(nullptr, 5, 4);
    // Different bases keep every source colour apart from every destination colour, so a pixel
    // that was not copied cannot pass by chance.
    Paint(SurfaceOf(dst), 0x100000);
    Paint(SurfaceOf(src), 0x200000);
    // Starts from the untouched destination and overwrites only the pixels that are both inside
    // the destination rectangle and mapped onto a real source pixel. The blit is expected to copy
    // exactly that intersection.
    std::vector<COLORREF> expected = Pixels(SurfaceOf(dst));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // Source coordinates of destination pixel (x, y). In the "inside" case, (1, 2) maps to (0,
        // 1).
        const int sx = x - c.x + c.x1, sy = y - c.y + c.y1;
        if (x >= c.x && x < c.x + c.cx && y >= c.y && y < c.y + c.cy && sx >= 0 && sx < 5 && sy >= 0 && sy < 4)
          expected[static_cast<std::size_t>(y * 7 + x)] = SurfaceOf(src).Pixel(sx, sy);
      }
    // The call is expected to succeed even when nothing is copied: fully outside, zero extent and
    // negative extent all return true.
    EXPECT_TRUE(BitBlt(dst.Dc(), c.x, c.y, c.cx, c.cy, src.Dc(), c.x1, c.y1, SRCCOPY));
    EXPECT_EQ(Pixels(SurfaceOf(dst)), expected);
  }
}

// Large surfaces sit page-aligned, so small offsets put the destination just ahead of its
// source modulo 4 KiB, where rows are copied in batches of their own; with a clip, span by
// span.
TEST_F(GdiTest, BitBltOfLargeSurfacesCopiesEveryPixelAtAnyOffset) {
  // 800 columns push x past 255, so colours repeat across the row. The checks still hold, because
  // they compare against src's own pixel at the mapped place.
  BackBuffer src(nullptr, 800, 60);
  Paint(SurfaceOf(src), 0);
  for (bool clipped : {false, true}) {
    for (int x : {0, 1, 2, 3, 5, 17, 40}) {
      SCOPED_TRACE(testing::Message() << "x " << x << (clipped ? ", clipped" : ""));
      BackBuffer dst(nullptr, 800, 60);
      // No pixel Paint gives src (at most 59 * 256 + 799) equals RGB(1, 1, 1), so any pixel left
      // at this fill was not copied.
      SurfaceOf(dst).Fill(RGB(1, 1, 1));
      // Takes columns 700..709 out of the clip, splitting every row into two spans.
      if (clipped) ExcludeClipRect(dst.Dc(), 700, 0, 710, 60);
      // 790 columns from x run past the 800-wide surface for x above 10. With x = 40, columns
      // 40..799 receive source columns 0..759, and the rest is cut.
      ASSERT_TRUE(BitBlt(dst.Dc(), x, 0, 790, 60, src.Dc(), 0, 0, SRCCOPY));
      for (int y = 0; y < 60; ++y)
        for (int px = 0; px < 800; ++px) {
          // A pixel is copied when it lies in the blit's columns and outside the excluded band.
          // The extent covers all 60 rows.
          const bool copied = px >= x && px < x + 790 && !(clipped && px >= 700 && px < 710);
          const COLORREF want = copied ? SurfaceOf(src).Pixel(px - x, y) : RGB(1, 1, 1);
          ASSERT_EQ(SurfaceOf(dst).Pixel(px, y), want) << px << "," << y;
        }
    }
  }
}

TEST_F(GdiTest, BitBltWithinOneSurfaceReadsBeforeItWrites) {
  BackBuffer m(nullptr, 4, 6);
  Paint(SurfaceOf(m), 0);
  // A copy by value, so it keeps the original pixels while m is overwritten.
  const Surface before = SurfaceOf(m);
  // Destination rows 2..5 overlap source rows 0..3. Copying top-down in place would read rows
  // already overwritten, so each pixel is checked against the saved copy.
  ASSERT_TRUE(BitBlt(m.Dc(), 1, 2, 3, 4, m.Dc(), 0, 0, SRCCOPY));  // down and right, overlapping
  for (int y = 2; y < 6; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(SurfaceOf(m).Pixel(x, y), before.Pixel(x - 1, y - 2)) << x << "," << y;
  // After the first blit, pixel (2, 2) holds before's (1, 0). Moving rows 2..5 up to 0..3 must
  // therefore leave before's (1, 0) at (2, 0).
  ASSERT_TRUE(BitBlt(m.Dc(), 0, 0, 4, 4, m.Dc(), 0, 2, SRCCOPY));  // up
  EXPECT_EQ(SurfaceOf(m).Pixel(2, 0), before.Pixel(1, 0));
}

TEST_F(GdiTest, BitBltRefusesUnknownHandlesAndRops) {
  BackBuffer m(nullptr, 2, 2);
  // A null source DC is refused rather than treated as an empty surface.
  EXPECT_FALSE(BitBlt(m.Dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  // Only the SRCCOPY path is shown working. This other raster operation code is expected to return
  // false.
  EXPECT_FALSE(BitBlt(m.Dc(), 0, 0, 2, 2, m.Dc(), 0, 0, 0x00EE0086));
}

TEST_F(GdiTest, SurfaceDcIsClippedToItsRegion) {
  // Shared ownership: the DC and the test both hold the window surface, so its pixels can still be
  // read after DeleteDC.
  auto window = std::make_shared<Surface>(10, 10);
  // As RegionsExcludeRightAndBottomEdges shows, this rounded region leaves out column 9 and row 9
  // as well as its corners.
  HRGN rgn = CreateRoundRectRgn(0, 0, 10, 10, 5, 5);
  // The region passed here clips every drawing call through dc: BitBlt, FillRect and SetPixel
  // below.
  HDC dc = platform::CreateSurfaceDC(window, rgn);
  BackBuffer src(nullptr, 10, 10);
  SurfaceOf(src).Fill(RGB(1, 2, 3));
  ASSERT_TRUE(BitBlt(dc, 0, 0, 10, 10, src.Dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(window->Pixel(x, y), PtInRegion(rgn, x, y) ? RGB(1, 2, 3) : 0u) << x << "," << y;
  EXPECT_EQ(window->Pixel(0, 0), 0u);  // a rounded corner stays out
  EXPECT_EQ(window->Pixel(5, 5), RGB(1, 2, 3));
  RECT all{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  EXPECT_EQ(window->Pixel(0, 0), 0u);
  EXPECT_EQ(window->Pixel(8, 5), RGB(255, 0, 0));
  EXPECT_EQ(window->Pixel(9, 5), 0u);  // the rounded rectangle's right column is left out
  // A pixel outside the clip is refused with CLR_INVALID and not written.
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(9, 9, 9)), CLR_INVALID);
  EXPECT_EQ(window->Pixel(0, 0), 0u);
  // The brush and the DC go before the region. The region's delete is then expected to succeed.
  DeleteObject(red);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(rgn));
  EXPECT_EQ(window->Pixel(5, 5), RGB(255, 0, 0));  // the window keeps its pixels
}

// SelectClipRgn clips the DC to a region, and selecting null removes the clip again.
TEST_F(GdiTest, SelectClipRgnClipsUntilRemoved) {
  BackBuffer m(nullptr, 4, 4);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HRGN rgn = CreateRectRgn(1, 1, 3, 3);
  // The results follow Win32's region kinds: 1 null, 2 simple, 3 complex, 0 error. A single
  // rectangle gives 2.
  EXPECT_EQ(SelectClipRgn(m.Dc(), rgn), 2);
  // Deleting the region right away must not lift the clip, since the DC holds its own copy.
  DeleteObject(rgn);  // the DC keeps its own copy
  RECT all{0, 0, 4, 4};
  FillRect(m.Dc(), &all, blue);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(SurfaceOf(m).Pixel(x, y), (x >= 1 && x < 3 && y >= 1 && y < 3) ? RGB(0, 0, 255) : 0u);
  // Selecting null clears the clip, so the next fill reaches pixel (0, 0).
  SelectClipRgn(m.Dc(), nullptr);
  FillRect(m.Dc(), &all, blue);
  EXPECT_EQ(SurfaceOf(m).Pixel(0, 0), RGB(0, 0, 255));
  DeleteObject(blue);
}

TEST_F(GdiTest, ExcludeClipRectTakesRectanglesOutOfTheClip) {
  BackBuffer m(nullptr, 6, 4);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // A 6x4 surface with a 2x2 hole inside it is no longer a rectangle, hence 3.
  EXPECT_EQ(ExcludeClipRect(m.Dc(), 1, 1, 3, 3), 3);  // no clip yet: out of the whole surface
  // Only the part inside the surface counts: columns 4..5 of rows 0..1.
  EXPECT_EQ(ExcludeClipRect(m.Dc(), 4, -5, 9, 2), 3);  // overhanging the surface
  // Zero width: the clip is unchanged, and the result still reports it as complex.
  EXPECT_EQ(ExcludeClipRect(m.Dc(), 2, 2, 2, 9), 3);   // empty: nothing changes
  RECT all{0, 0, 6, 4};
  FillRect(m.Dc(), &all, blue);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // The pixels removed by the two non-empty exclusions, which the fill must leave at 0.
      const bool out = (x >= 1 && x < 3 && y >= 1 && y < 3) || (x >= 4 && y < 2);
      EXPECT_EQ(SurfaceOf(m).Pixel(x, y), out ? 0u : RGB(0, 0, 255)) << x << "," << y;
    }
  // Excluding a rectangle larger than the surface leaves the null region, reported as 1.
  EXPECT_EQ(ExcludeClipRect(m.Dc(), -1, -1, 7, 5), 1);  // nothing left
  // A null DC gives 0, the error result.
  EXPECT_EQ(ExcludeClipRect(nullptr, 0, 0, 1, 1), 0);
  DeleteObject(blue);
}

TEST_F(GdiTest, RegionsExcludeRightAndBottomEdges) {
  // With these arguments, the probes expect columns 0..8 and rows 0..6 to be covered.
  HRGN round = CreateRoundRectRgn(0, 0, 10, 8, 5, 5);
  // A plain rectangle excludes only its own right and bottom edges, so it covers [1, 4) x [1, 3).
  HRGN rect = CreateRectRgn(1, 1, 4, 3);
  struct Probe {
    HRGN rgn;
    int x, y;
    bool in;
  };
  // A rounded rectangle leaves out one more column and row than a plain one: (0, 0, 10, 8)
  // covers [0, 9) x [0, 7), with all four corners cut.
  const Probe probes[] = {
      {round, 0, 0, false},  {round, 8, 0, false}, {round, 0, 6, false}, {round, 8, 6, false}, {round, 2, 0, true},
      {round, 0, 2, true},   {round, 8, 4, true},  {round, 9, 4, false}, {round, 5, 6, true},  {round, 5, 7, false},
      {round, 5, -1, false}, {round, 6, 0, true},  {rect, 1, 1, true},   {rect, 3, 2, true},   {rect, 4, 2, false},
      {rect, 3, 3, false},   {rect, 0, 1, false},
  };
  // PtInRegion gives an integer, so it is reduced to a bool before comparison.
  for (const auto& p : probes) EXPECT_EQ(PtInRegion(p.rgn, p.x, p.y) != 0, p.in) << p.x << "," << p.y;
  // The bounds use exclusive right and bottom, so the rounded region's extra column and row are
  // already missing from them.
  EXPECT_EQ(platform::RegionBounds(round), (RECT{0, 0, 9, 7}));
  EXPECT_EQ(platform::RegionBounds(rect), (RECT{1, 1, 4, 3}));
  // A null region contains no point and is not an error.
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
  DeleteObject(round);
  DeleteObject(rect);
}

// A rounding as large as the rectangle: a circle whose arithmetic passes 64 bits.
TEST_F(GdiTest, LargeRoundRegionIsACircle) {
  // 65536, large enough that squared distances at this scale no longer fit 32-bit arithmetic.
  constexpr int kSide = 1 << 16;
  // One beyond the side: the rounded rectangle leaves its last column and row out.
  HRGN circle = CreateRoundRectRgn(0, 0, kSide + 1, kSide + 1, kSide, kSide);
  // ASSERT stops the test before any probe runs on a null region.
  ASSERT_NE(circle, nullptr);
  struct Probe {
    int x, y;
    bool in;
  };
  // 23167.5 and 23177.5 from the centre on both axes lie 32763.7 and 32777.9 away.
  const Probe probes[] = {
      {kSide / 2, 0, true},          {0, kSide / 2, true},           {0, 0, false},
      {kSide - 1, kSide - 1, false}, {9600, 9600, true},             {9590, 9590, false},
      {kSide - 1 - 9600, 9600, true}, {kSide - 1 - 9590, kSide - 1 - 9590, false},
  };
  // The mirrored probes test other quadrants at the same distance. kSide - 1 - 9600 is 55935, also
  // 23167.5 from the centre at 32767.5.
  for (const auto& p : probes) EXPECT_EQ(PtInRegion(circle, p.x, p.y) != 0, p.in) << p.x << "," << p.y;
  // The bounds end at kSide, not kSide + 1, since the rounded rectangle drops its last column and
  // row.
  EXPECT_EQ(platform::RegionBounds(circle), (RECT{0, 0, kSide, kSide}));
  DeleteObject(circle);
}

TEST_F(GdiTest, StretchBltTakesTheNearestSourcePixel) {
  BackBuffer src(nullptr, 2, 2), dst(nullptr, 4, 5);
  SurfaceOf(src).SetPixel(0, 0, RGB(10, 0, 0));
  SurfaceOf(src).SetPixel(1, 0, RGB(20, 0, 0));
  SurfaceOf(src).SetPixel(0, 1, RGB(30, 0, 0));
  SurfaceOf(src).SetPixel(1, 1, RGB(40, 0, 0));
  // Picks the whole-pixel stretch mode, so each destination pixel takes exactly one source pixel.
  SetStretchBltMode(dst.Dc(), COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, 4, 5, src.Dc(), 0, 0, 2, 2, SRCCOPY));
  // Matches floor(y * 2 / 5): rows 0..2 give 0, rows 3..4 give 1. Columns likewise give floor(x *
  // 2 / 4).
  const int rowOf[5] = {0, 0, 0, 1, 1};  // 2 rows over 5
  const int colOf[4] = {0, 0, 1, 1};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(SurfaceOf(dst).Pixel(x, y), SurfaceOf(src).Pixel(colOf[x], rowOf[y])) << x << "," << y;
}

// The clipped part of a stretch must keep the same scale and offset as the unclipped whole.
TEST_F(GdiTest, StretchBltKeepsItsMappingWhenClipped) {
  BackBuffer src(nullptr, 1, 4), dst(nullptr, 1, 4);
  // Blue is row + 1, so each row is told apart by its blue value alone.
  for (int y = 0; y < 4; ++y) SurfaceOf(src).SetPixel(0, y, RGB(0, 0, static_cast<BYTE>(y + 1)));
  // Eight rows from 4, starting two rows above the surface: the visible rows are 2..5.
  ASSERT_TRUE(StretchBlt(dst.Dc(), 0, -2, 1, 8, src.Dc(), 0, 0, 1, 4, SRCCOPY));
  // Visible row y is row y + 2 of the 8-row stretch and comes from source row (y + 2) / 2. That
  // gives rows 1, 1, 2, 2, whose blue values are 2, 2, 3, 3.
  const BYTE expected[4] = {2, 2, 3, 3};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(SurfaceOf(dst).Pixel(0, y), RGB(0, 0, expected[y])) << y;
}

TEST_F(GdiTest, StretchBltWithoutExtentDrawsNothing) {
  BackBuffer src(nullptr, 2, 2), dst(nullptr, 3, 3);
  SurfaceOf(src).Fill(RGB(1, 1, 1));
  // Each entry sets one of the four extents to zero or a negative value: destination width,
  // destination height, source width or source height.
  const int extents[][4] = {{0, 3, 2, 2}, {3, 0, 2, 2}, {-3, 3, 2, 2}, {3, -3, 2, 2}, {3, 3, 0, 2}, {3, 3, 2, -2}};
  // Return values are not checked. Only the pixels count: all nine must stay 0.
  for (const auto& e : extents) StretchBlt(dst.Dc(), 0, 0, e[0], e[1], src.Dc(), 0, 0, e[2], e[3], SRCCOPY);
  EXPECT_EQ(Pixels(SurfaceOf(dst)), std::vector<COLORREF>(9, 0));
}

TEST_F(GdiTest, TransparentBltSkipsTheKeyColour) {
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  BackBuffer src(nullptr, 2, 1), dst(nullptr, 4, 2);
  SurfaceOf(dst).Fill(RGB(7, 7, 7));
  SurfaceOf(src).SetPixel(0, 0, kMagenta);
  SurfaceOf(src).SetPixel(1, 0, RGB(0, 200, 0));
  // A 2x1 source stretched to 4x2 gives each source pixel a 2x2 block. The magenta pixel's block,
  // columns 0..1, keeps its earlier colour.
  ASSERT_TRUE(TransparentBlt(dst.Dc(), 0, 0, 4, 2, src.Dc(), 0, 0, 2, 1, kMagenta));
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(SurfaceOf(dst).Pixel(0, y), RGB(7, 7, 7));
    EXPECT_EQ(SurfaceOf(dst).Pixel(1, y), RGB(7, 7, 7));
    EXPECT_EQ(SurfaceOf(dst).Pixel(2, y), RGB(0, 200, 0));
    EXPECT_EQ(SurfaceOf(dst).Pixel(3, y), RGB(0, 200, 0));
  }
  // A zero destination width fails outright.
  EXPECT_FALSE(TransparentBlt(dst.Dc(), 0, 0, 0, 2, src.Dc(), 0, 0, 2, 1, kMagenta));
}

// A skin piece drawn straight onto a rounded window: the key, the region and the source's
// edge each leave their pixels alone.
TEST_F(GdiTest, TransparentBltOntoAWindowKeepsToItsRegion) {
  constexpr COLORREF kMagenta = RGB(255, 0, 255), kPaper = RGB(9, 9, 9);
  auto window = std::make_shared<Surface>(6, 6);
  window->Fill(kPaper);
  // Covers columns and rows 0..4 with the corners cut, so column 5, row 5 and the corners keep the
  // paper colour.
  HRGN rgn = CreateRoundRectRgn(0, 0, 6, 6, 4, 4);
  HDC dc = platform::CreateSurfaceDC(window, rgn);
  BackBuffer src(nullptr, 4, 6);
  Paint(SurfaceOf(src), RGB(0, 100, 0));
  // With the source starting at column 1, this key pixel lands on destination (1, 3).
  SurfaceOf(src).SetPixel(2, 3, kMagenta);
  // Six columns asked of a four-column source starting at its second: the last two have none.
  ASSERT_TRUE(TransparentBlt(dc, 0, 0, 6, 6, src.Dc(), 1, 0, 6, 6, kMagenta));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // A pixel changes only inside the region, where a source column exists (x + 1 < 4, so
      // destination columns 0..2) and away from the key pixel.
      const bool drawn = PtInRegion(rgn, x, y) && x + 1 < 4 && !(x == 1 && y == 3);
      EXPECT_EQ(window->Pixel(x, y), drawn ? SurfaceOf(src).Pixel(x + 1, y) : kPaper) << x << "," << y;
    }
  DeleteDC(dc);
  DeleteObject(rgn);
}

TEST_F(GdiTest, SelectObjectGivesBackThePreviousObjectOfItsKind) {
  // A DC made without a bitmap still holds a stock 1x1 bitmap. It must be selected back before the
  // DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  auto stock = platform::SurfaceOf(dc);
  ASSERT_TRUE(stock);
  EXPECT_EQ(stock->Width(), 1);
  EXPECT_EQ(stock->Height(), 1);

  HBITMAP a = CreateCompatibleBitmap(dc, 3, 2);
  HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
  // A new compatible bitmap starts with all pixels 0.
  EXPECT_EQ(Pixels(*platform::SurfaceOfBitmap(a)), std::vector<COLORREF>(6, 0));
  // Each first selection returns the DC's stock object of that kind. The test keeps these to
  // restore them at the end.
  HBITMAP initial = SelectObject(dc, a);
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(platform::SurfaceOf(dc)->Width(), 3);
  // Selecting b returns the bitmap it replaces, a, which is no longer selected.
  EXPECT_EQ(SelectObject(dc, b), a);

  HFONT f1 = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HFONT f2 = CreateFontA(-16, 0, 0, 0, FW_BOLD, 1, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HFONT initialFont = SelectObject(dc, f1);
  ASSERT_NE(initialFont, nullptr);
  EXPECT_EQ(SelectObject(dc, f2), f1);
  HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
  HBRUSH initialBrush = SelectObject(dc, br);
  ASSERT_NE(initialBrush, nullptr);

  // Selected objects cannot be deleted; a bitmap lives in one DC only.
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(f2));
  EXPECT_FALSE(DeleteObject(br));
  HDC other = CreateCompatibleDC(dc);
  // b is selected in dc, so another DC cannot take it. That DC keeps its stock 1x1 bitmap.
  EXPECT_EQ(SelectObject(other, b), nullptr);
  EXPECT_EQ(platform::SurfaceOf(other)->Width(), 1);
  EXPECT_EQ(SelectObject(other, f2), initialFont);  // fonts may be shared
  // Gives the other DC back its stock font, so f2 stays selected only in dc.
  SelectObject(other, initialFont);
  DeleteDC(other);

  // Not a GDI object, or already gone: NULL.
  EXPECT_TRUE(DeleteObject(a));
  // A second delete of the same handle fails.
  EXPECT_FALSE(DeleteObject(a));
  EXPECT_EQ(SelectObject(dc, a), nullptr);
  // A DC handle is not an object that can be selected or deleted.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc)));

  // Restoring each stock object returns the one it replaces. Only after all three are back can b,
  // f1, f2 and br be deleted.
  EXPECT_EQ(SelectObject(dc, initial), b);
  EXPECT_EQ(SelectObject(dc, initialFont), f2);
  EXPECT_EQ(SelectObject(dc, initialBrush), br);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(f1));
  EXPECT_TRUE(DeleteObject(f2));
  EXPECT_TRUE(DeleteObject(br));
  EXPECT_TRUE(DeleteDC(dc));
  // Deleting a DC twice fails the second time.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(GdiTest, CountersFollowCreationAndDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 2, 2);
  HBRUSH brush = CreateSolidBrush(0);
  HFONT font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  // A window DC made without a region still counts as a DC, hence two DCs above the baseline.
  HDC window = platform::CreateSurfaceDC(std::make_shared<Surface>(2, 2));
  platform::GdiCounts live = platform::LiveGdiObjects();
  // Each count rises only by what this test created, because start_ was taken after the reset.
  EXPECT_EQ(live.dcs, start_.dcs + 2);
  EXPECT_EQ(live.bitmaps, start_.bitmaps + 1);
  EXPECT_EQ(live.brushes, start_.brushes + 1);
  EXPECT_EQ(live.fonts, start_.fonts + 1);
  EXPECT_EQ(live.regions, start_.regions + 1);
  DeleteDC(window);
  DeleteObject(rgn);
  DeleteObject(font);
  DeleteObject(brush);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST_F(GdiTest, BackBufferResizesAndReleasesInOrder) {
  // Constructed without a size, the buffer has a DC but no bitmap, and it converts to true.
  BackBuffer b(nullptr);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.Bitmap(), nullptr) << "no bitmap before the first size";
  EXPECT_EQ(platform::LiveGdiObjects().dcs, start_.dcs + 1);
  // The first size creates the bitmap.
  b.Resize(nullptr, 3, 2);
  HBITMAP first = b.Bitmap();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SurfaceOf(b).Width(), 3);
  b.Resize(nullptr, 5, 4);
  // Resizing replaces the bitmap with a new handle rather than growing the old one.
  EXPECT_NE(b.Bitmap(), first);
  EXPECT_EQ(SurfaceOf(b).Width(), 5);
  EXPECT_EQ(b.Height(), 4);
  // Only one bitmap stays alive, so the buffer deleted its old one.
  EXPECT_EQ(platform::LiveGdiObjects().bitmaps, start_.bitmaps + 1) << "the old bitmap is deleted";
  b.Resize(nullptr, -1, 4);  // refused by the platform: the buffer keeps its bitmap
  EXPECT_EQ(SurfaceOf(b).Width(), 5);

  // The font it was given is deselected on release, so its owner can delete it then.
  HFONT font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
  // While the buffer's DC holds the font, the font cannot be deleted.
  b.SelectFont(font);
  EXPECT_FALSE(DeleteObject(font)) << "still selected";
  // Release deselects the font and frees the DC and bitmap. Afterwards the buffer is false and its
  // DC is null.
  b.Release();
  EXPECT_FALSE(b);
  EXPECT_EQ(b.Dc(), nullptr);
  EXPECT_TRUE(DeleteObject(font));
  b.Release();  // nothing more to free
}

TEST_F(GdiTest, BackBufferMovesItsObjectsAndFreesThemOnce) {
  BackBuffer a(nullptr, 2, 2);
  HDC dc = a.Dc();
  // The new buffer takes the same DC handle, and the moved-from one becomes empty.
  BackBuffer b(std::move(a));
  EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
  EXPECT_EQ(b.Dc(), dc);
  BackBuffer c(nullptr, 4, 4);
  // Move assignment frees c's own DC and bitmap before taking b's.
  c = std::move(b);  // c's own objects are freed first
  EXPECT_EQ(c.Dc(), dc);
  // After both moves, one DC and one bitmap remain, held by c.
  EXPECT_EQ(platform::LiveGdiObjects().dcs, start_.dcs + 1);
  EXPECT_EQ(platform::LiveGdiObjects().bitmaps, start_.bitmaps + 1);
  // A default-constructed temporary is destroyed at once. This must not touch any live object.
  BackBuffer{};  // an empty one frees nothing
}

// Uses no fixture, since it leaks on purpose and relies on the reset itself.
TEST(GdiResetTest, ResetDropsWhatATestLeaked) {
  platform::ResetPlatform();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 2, 2);
  SelectObject(dc, bmp);
  // Deliberately left alive, along with the DC and its selected bitmap.
  CreateSolidBrush(0);
  EXPECT_GT(platform::LiveGdiObjects().Total(), 0);
  platform::ResetPlatform();
  // After a reset, every count is zero.
  EXPECT_EQ(platform::LiveGdiObjects(), platform::GdiCounts{});
  // Handles from before the reset no longer resolve to anything.
  EXPECT_EQ(platform::SurfaceOf(dc), nullptr);  // stale handles are refused
  EXPECT_FALSE(DeleteObject(bmp));
}

TEST_F(GdiTest, FillRectPaintsTheBrushColourWithinTheSurface) {
  BackBuffer m(nullptr, 4, 3);
  HBRUSH plain = CreateSolidBrush(RGB(0, 0, 255));
  // The top bit marks a system colour index, which TranslateColor resolves below.
  HBRUSH system = CreateSolidBrush(0x80000000u | COLOR_BTNFACE);
  // Fills only the part inside the 4x3 surface: columns 0..1 of rows 1..2.
  RECT r{-5, 1, 2, 9};
  EXPECT_TRUE(FillRect(m.Dc(), &r, plain));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(SurfaceOf(m).Pixel(x, y), (y >= 1 && x < 2) ? RGB(0, 0, 255) : 0u);
  RECT one{3, 0, 4, 1};
  FillRect(m.Dc(), &one, system);
  EXPECT_EQ(SurfaceOf(m).Pixel(3, 0), RGB(212, 208, 200)) << "button face";
  // A null brush fills nothing and returns 0.
  EXPECT_EQ(FillRect(m.Dc(), &one, nullptr), 0);
  DeleteObject(plain);
  DeleteObject(system);
}

TEST_F(GdiTest, PixelsAndCaps) {
  BackBuffer m(nullptr, 2, 2);
  // SetPixel returns the colour it stored.
  EXPECT_EQ(SetPixel(m.Dc(), 1, 0, RGB(5, 6, 7)), RGB(5, 6, 7));
  EXPECT_EQ(GetPixel(m.Dc(), 1, 0), RGB(5, 6, 7));
  // Column 2 is outside a 2-wide surface, so the read fails with CLR_INVALID.
  EXPECT_EQ(GetPixel(m.Dc(), 2, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(m.Dc(), -1, 0, 0), CLR_INVALID);
  // The device reports 96 pixels per logical inch vertically.
  EXPECT_EQ(GetDeviceCaps(m.Dc(), LOGPIXELSY), 96);
  EXPECT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
}

// One translation for forms, controls and brushes: with the top bit set, the rest of the
// value is the GetSysColor index; an index the table does not have gives 0.
TEST(TranslateColorTest, SystemColoursAreLookedUpByTheValueWithoutItsTopBit) {
  // Each case pairs an OLE_COLOR with the COLORREF expected from TranslateColor.
  struct Case { OLE_COLOR in; COLORREF want; };
  const Case cases[] = {
      {0x80000005u, RGB(255, 255, 255)},  // window background
      {0x80000008u, RGB(0, 0, 0)},        // window text
      {0x8000000Fu, RGB(212, 208, 200)},  // button face
      {0x8000000Du, RGB(10, 36, 106)},    // highlight
      {0x8000001Eu, RGB(236, 233, 216)},  // the table's last entry
      {0x8000001Fu, 0},                   // one past it
      {0x80010005u, 0},                   // not index 5: the upper bits belong to the index
      {0xFF000005u, 0},
      {0x002E2E2Eu, RGB(0x2E, 0x2E, 0x2E)},
      {0x00B6F8u, 0x00B6F8u},
      {0x7FFFFFFFu, 0x7FFFFFFFu},  // without the top bit the value is its own colour
  };
  // Printed in hex on failure, so the index bits are easy to read.
  for (const auto& c : cases) EXPECT_EQ(TranslateColor(c.in), c.want) << std::hex << c.in;
}

TEST_F(GdiTest, BrushesAndPixelsOfSystemColoursUseTheSameTranslation) {
  BackBuffer m(nullptr, 2, 1);
  // SetPixel translates a system colour and returns the translated value.
  EXPECT_EQ(SetPixel(m.Dc(), 0, 0, 0x80000005u), RGB(255, 255, 255));
  // 0x80010005 has no table entry, so it translates to black.
  EXPECT_EQ(SetPixel(m.Dc(), 1, 0, 0x80010005u), RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(0x8000000Fu);
  const RECT all{0, 0, 2, 1};
  FillRect(m.Dc(), &all, brush);
  // The brush's system colour is translated the same way as TranslateColor does it.
  EXPECT_EQ(GetPixel(m.Dc(), 1, 0), RGB(212, 208, 200));
  DeleteObject(brush);
}

// Resize keeps the overlapping pixels and sets the rest to 0.
TEST(SurfaceTest, ResizeKeepsTheOverlap) {
  Surface s(3, 2);
  Paint(s, 0x10);
  const Surface before = s;
  // The width shrinks from 3 to 2, cropping column 2. The height grows from 2 to 4, adding two
  // zeroed rows.
  s.Resize(2, 4);
  EXPECT_EQ(s.Width(), 2);
  EXPECT_EQ(s.Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(s.Pixel(x, y), y < 2 ? before.Pixel(x, y) : 0u);
}

TEST(SurfaceTest, SavedPngReadsBackEqual) {
  Surface s(5, 3);
  Paint(s, RGB(0, 0, 100));
  s.SetPixel(4, 2, RGB(255, 0, 255));
  // A fixed name in the temporary directory, removed at the end of the test.
  const std::string path = (std::filesystem::temp_directory_path() / "zeph_gdi_surface.png").string();
  ASSERT_TRUE(s.SavePng(path));
  png_image image;
  // libpng's simplified API needs a zeroed image with its version set before the read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // Asks for plain RGB, 3 bytes per pixel, so the PNG's own layout does not matter.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 lets libpng use the tightly packed width * 3.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 5u);
  ASSERT_EQ(image.height, 3u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Pixel (x, y) starts at byte (y * 5 + x) * 3. For (4, 2) that is byte 42.
      const png_byte* p = &rgb[static_cast<std::size_t>((y * 5 + x) * 3)];
      EXPECT_EQ(RGB(p[0], p[1], p[2]), s.Pixel(x, y)) << x << "," << y;
    }
  std::filesystem::remove(path);
}

TEST_F(GdiTest, DrawLogHasOneLinePerCallWhenOn) {
  BackBuffer a(nullptr, 16, 48), b(nullptr, 16, 16);
  // Logging is off by default, so this call leaves no line.
  BitBlt(b.Dc(), 0, 0, 16, 16, a.Dc(), 0, 32, SRCCOPY);
  EXPECT_TRUE(platform::DrawLog().empty());
  platform::EnableDrawLog(true);
  BitBlt(b.Dc(), 0, 0, 16, 16, a.Dc(), 0, 32, SRCCOPY);
  StretchBlt(b.Dc(), 0, 0, 16, 16, a.Dc(), 0, 0, 16, 16, SRCCOPY);
  SetTextColor(b.Dc(), RGB(255, 255, 255));
  RECT rc{4, 0, 200, 20};
  DrawTextA(b.Dc(), "caption", -1, &rc, DT_SINGLELINE | DT_VCENTER);
  platform::EnableDrawLog(false);
  BitBlt(b.Dc(), 0, 0, 16, 16, a.Dc(), 0, 32, SRCCOPY);
  // One line per call made while logging was on. The DrawText format is shown in hex
  // (DT_SINGLELINE 0x20 | DT_VCENTER 0x04) and the text colour as 0x00ffffff. SetTextColor adds no
  // line.
  const std::vector<std::string> expected = {
      "BitBlt 0,0 16x16 <- 0,32",
      "StretchBlt 0,0 16x16 <- 0,0 16x16",
      "DrawText 'caption' 4,0,200,20 fmt=0x24 color=0x00ffffff",
  };
  EXPECT_EQ(platform::DrawLog(), expected);
  // Clearing empties the log. Turning logging off does not.
  platform::ClearDrawLog();
  EXPECT_TRUE(platform::DrawLog().empty());
}

// Text: where ink lands, not the glyph shapes.
class DrawTextTest : public GdiTest {
 protected:
  // Paper is white, and ink is a red with zero green and blue, so blends are easy to recognise.
  static constexpr COLORREF kPaper = RGB(255, 255, 255);
  static constexpr COLORREF kInk = RGB(200, 0, 0);

  void SetUp() override {
    // The base SetUp must come first: the reset and the baseline come before the font is created,
    // so the font is neither wiped nor counted in the baseline.
    GdiTest::SetUp();
    font_ = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  }
  void TearDown() override {
    // The font must be deleted before the base TearDown compares counts.
    DeleteObject(font_);
    GdiTest::TearDown();
  }
  // Draws on a fresh paper-white surface and gives the pixels.
  int Draw(BackBuffer& m, const char* text, RECT rc, UINT format, HFONT font = nullptr) {
    // Repaints the whole surface, so each Draw starts from white.
    SurfaceOf(m).Fill(kPaper);
    // Selects the requested font or the fixture's own. The old font is selected back afterwards so
    // the font can still be deleted.
    HFONT old = SelectObject(m.Dc(), font ? font : font_);
    SetTextColor(m.Dc(), kInk);
    SetBkMode(m.Dc(), TRANSPARENT);
    int h = DrawTextA(m.Dc(), text, -1, &rc, format);
    SelectObject(m.Dc(), old);
    // The height DrawTextA returns is handed back to the caller.
    return h;
  }
  // The inked bounding box, or an empty one.
  static RECT Ink(const Surface& s) {
    // Starts inverted (left at Width, right at 0), so a surface with no ink gives an empty box
    // whose right is not past its left.
    RECT r{s.Width(), s.Height(), 0, 0};
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Pixel(x, y) != kPaper) r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                                         std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
    return r;
  }
  // Ink in the text colour: a pixel at least three quarters of it over the paper (thin
  // strokes of small text are smoothed, and may cover no pixel whole).
  static bool HasInk(const Surface& s) {
    for (COLORREF c : Pixels(s))
      if (GetRValue(c) >= 200 && GetGValue(c) <= 64 && GetGValue(c) == GetBValue(c)) return true;
    return false;
  }
  // Created in SetUp and deleted in TearDown.
  HFONT font_ = nullptr;
};

TEST_F(DrawTextTest, InkStaysInsideTheRectangleInTheTextColour) {
  BackBuffer m(nullptr, 120, 40);
  const RECT rc{10, 5, 50, 25};
  // The text is far wider than the 40-pixel box.
  Draw(m, "WWWW中文中文 clipped", rc, DT_SINGLELINE | DT_VCENTER);
  EXPECT_TRUE(HasInk(SurfaceOf(m)));
  const RECT ink = Ink(SurfaceOf(m));
  EXPECT_GE(ink.left, rc.left);
  EXPECT_GE(ink.top, rc.top);
  EXPECT_LE(ink.right, rc.right);
  EXPECT_LE(ink.bottom, rc.bottom);
  // The ink reaching the right edge exactly shows the text is cut there.
  EXPECT_EQ(ink.right, rc.right);  // the text is cut, not wrapped or dropped
}

TEST_F(DrawTextTest, AlignmentMovesTheInk) {
  BackBuffer m(nullptr, 200, 30);
  const RECT rc{0, 0, 200, 30};
  Draw(m, "中文", rc, DT_SINGLELINE);
  const RECT left = Ink(SurfaceOf(m));
  Draw(m, "中文", rc, DT_SINGLELINE | DT_CENTER);
  const RECT center = Ink(SurfaceOf(m));
  Draw(m, "中文", rc, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  const RECT right = Ink(SurfaceOf(m));
  EXPECT_LT(left.left, 5);
  // The centre of the inked box is expected within 3 pixels of column 100.
  EXPECT_NEAR((center.left + center.right) / 2, 100, 3);
  EXPECT_GT(right.right, 195);
  EXPECT_GT(right.top, left.top);  // centred vertically in 30 rows
}

TEST_F(DrawTextTest, HeightFollowsTheFont) {
  BackBuffer m(nullptr, 100, 60);
  HFONT big = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  const int small = Draw(m, "Ag", {0, 0, 100, 60}, DT_SINGLELINE);
  const int large = Draw(m, "Ag", {0, 0, 100, 60}, DT_SINGLELINE, big);
  EXPECT_GE(small, 12);
  EXPECT_GE(large, 24);
  EXPECT_GT(large, small);
  // Two lines are expected to be twice one line's height.
  EXPECT_EQ(Draw(m, "Ag\nAg", {0, 0, 100, 60}, DT_LEFT), 2 * small);
  // An empty string draws nothing and returns height 0.
  EXPECT_EQ(Draw(m, "", {0, 0, 100, 60}, DT_LEFT), 0);
  DeleteObject(big);
}

// Text is smoothed the same way at every size, the play list's 12-pixel Chinese as much
// as a caption's: the edges of the strokes take tones between the ink and the paper, and
// the tones lie on the line between the two colours.
TEST_F(DrawTextTest, EverySizeIsDrawnWithSmoothEdges) {
  // Negative heights ask for a character height in pixels, in CreateFont's convention.
  for (int height : {-9, -12, -16, -24}) {
    SCOPED_TRACE(height);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    BackBuffer m(nullptr, 160, 40);
    Draw(m, "第1部 影片", {0, 0, 160, 40}, DT_SINGLELINE, font);
    DeleteObject(font);
    const Surface& s = SurfaceOf(m);
    int full = 0, partial = 0;
    for (COLORREF c : Pixels(s)) {
      if (c == kInk) {
        ++full;
      } else if (c != kPaper) {
        ++partial;
        // A blend of red ink (200, 0, 0) over white by some weight a: green and blue are 255 - a.
        const unsigned a = 255u - GetGValue(c);
        EXPECT_EQ(GetRValue(c), (200 * a + 255 * (255 - a) + 127) / 255) << std::hex << c;
        EXPECT_EQ(GetGValue(c), GetBValue(c));
      }
    }
    EXPECT_TRUE(HasInk(s));
    // More than a quarter of the inked pixels must be partial tones.
    EXPECT_GT(partial, (full + partial) / 4) << "full " << full << ", partial " << partial;
  }
}

TEST_F(DrawTextTest, AmpersandIsAPrefixUnlessNoPrefix) {
  BackBuffer a(nullptr, 80, 20), b(nullptr, 80, 20);
  const RECT rc{0, 0, 80, 20};
  Draw(a, "A&&B", rc, DT_SINGLELINE);
  Draw(b, "A&B", rc, DT_SINGLELINE | DT_NOPREFIX);
  // "&&" draws a single ampersand, the same as "&" drawn with DT_NOPREFIX.
  EXPECT_EQ(Pixels(SurfaceOf(a)), Pixels(SurfaceOf(b)));
  Draw(a, "&AB", rc, DT_SINGLELINE);
  Draw(b, "AB", rc, DT_SINGLELINE);
  EXPECT_NE(Pixels(SurfaceOf(a)), Pixels(SurfaceOf(b)));  // the underline under A
  // The prefix draws an underline below A, so the ink reaches further down.
  EXPECT_GT(Ink(SurfaceOf(a)).bottom, Ink(SurfaceOf(b)).bottom);
}

TEST_F(DrawTextTest, EndEllipsisFitsTheRoom) {
  BackBuffer m(nullptr, 200, 20);
  Draw(m, "ABCDEFGHIJKLMNOP", {0, 0, 200, 20}, DT_SINGLELINE);
  const RECT full = Ink(SurfaceOf(m));
  Draw(m, "ABCDEFGHIJKLMNOP", {0, 0, 40, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
  const RECT cut = Ink(SurfaceOf(m));
  // The full text runs past column 40, so the ellipsis case really has to shorten it.
  EXPECT_GT(full.right, 40);
  EXPECT_LE(cut.right, 40);
}

TEST_F(DrawTextTest, OpaqueModeFillsBehindTheText) {
  BackBuffer m(nullptr, 60, 20);
  SurfaceOf(m).Fill(kPaper);
  // No SetBkMode here, so the DC's default mode is expected to paint the background colour.
  SetBkColor(m.Dc(), RGB(0, 0, 90));
  SetTextColor(m.Dc(), kInk);
  HFONT old = SelectObject(m.Dc(), font_);
  RECT rc{0, 0, 60, 20};
  DrawTextA(m.Dc(), "ab", -1, &rc, DT_SINGLELINE);
  SelectObject(m.Dc(), old);
  EXPECT_EQ(SurfaceOf(m).Pixel(0, 0), RGB(0, 0, 90));
  // The background fills only the text's box, not the rest of the rectangle.
  EXPECT_EQ(SurfaceOf(m).Pixel(59, 0), kPaper);  // only the text's own box
}

TEST_F(DrawTextTest, WorksOnAWindowSurfaceWithinItsRegion) {
  auto window = std::make_shared<Surface>(60, 20);
  window->Fill(kPaper);
  // Only the left half of the window is in the region.
  HRGN rgn = CreateRectRgn(0, 0, 30, 20);
  HDC dc = platform::CreateSurfaceDC(window, rgn);
  SetTextColor(dc, kInk);
  SetBkMode(dc, TRANSPARENT);
  HFONT old = SelectObject(dc, font_);
  RECT rc{0, 0, 60, 20};
  DrawTextA(dc, "中文中文中文中文", -1, &rc, DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(rgn);
  EXPECT_TRUE(HasInk(*window));
  // The text is wide enough to run past column 30, but the region cuts the ink there.
  EXPECT_LE(Ink(*window).right, 30);
}

// Text measuring: advance widths and the cell height of the selected font.
class TextExtentTest : public DrawTextTest {
 protected:
  SIZE Extent(const std::string& text, HFONT font = nullptr) {
    // The DC keeps its stock bitmap, which is enough for measuring.
    HDC dc = CreateCompatibleDC(nullptr);  // no bitmap: measuring needs none
    HFONT old = SelectObject(dc, font ? font : font_);
    // Starting at -1 shows whether the call writes the size.
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size)) << text;
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
  }
  // Measuring an empty string gives width 0 and the font's line height.
  int LineHeight() { return Extent("").cy; }
};

TEST_F(TextExtentTest, WidthGrowsWithTheTextAndHeightIsTheFontsCell) {
  const struct {
    const char* shorter;
    const char* longer;
  } growing[] = {
      {"", "a"}, {"a", "ab"}, {"ab", "ab cd"}, {"ab cd", "ab cdW"},
      {"", "中"}, {"中", "中文"}, {"中文", "中文a"},
  };
  for (const auto& c : growing) {
    SCOPED_TRACE(std::string(c.shorter) + " < " + c.longer);
    EXPECT_LT(Extent(c.shorter).cx, Extent(c.longer).cx);
    EXPECT_EQ(Extent(c.shorter).cy, Extent(c.longer).cy);
  }
  EXPECT_EQ(Extent("").cx, 0);
  // Widths are sums of advances, with no kerning between "ab" and "cd".
  EXPECT_EQ(Extent("ab").cx + Extent("cd").cx, Extent("abcd").cx);  // advances add up
  // A CJK character takes the full em; a Latin one less.
  EXPECT_GT(Extent("中").cx, Extent("a").cx);
  EXPECT_GT(Extent("中文").cx, Extent("ab").cx);
  // A 12-pixel font is expected to give one CJK character a 12-pixel advance.
  EXPECT_EQ(Extent("中").cx, 12);
  // The height is the line height DrawText steps by.
  BackBuffer m(nullptr, 100, 40);
  // The measured cell height equals what DrawText returns for one line.
  EXPECT_EQ(LineHeight(), Draw(m, "Ag", {0, 0, 100, 40}, DT_SINGLELINE));
}

TEST_F(TextExtentTest, FontSizeAndWeightChangeTheExtent) {
  HFONT big = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HFONT bold = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  EXPECT_GT(Extent("", big).cy, Extent("").cy);
  EXPECT_GT(Extent("中文ab", big).cx, Extent("中文ab").cx);
  // Bold may widen text but never narrows it.
  EXPECT_GE(Extent("ab", bold).cx, Extent("ab").cx);
  // Weight does not change the cell height.
  EXPECT_EQ(Extent("", bold).cy, Extent("").cy);
  DeleteObject(big);
  DeleteObject(bold);
}

TEST_F(TextExtentTest, CountIsInBytesAndBadArgumentsFail) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT old = SelectObject(dc, font_);
  SIZE size{};
  // The count is in bytes, not characters. Three bytes of the two-character string are expected to
  // measure the same as its first character alone.
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "中文", 3, &size));
  EXPECT_EQ(size, Extent("中"));
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "a&b", 3, &size));
  EXPECT_EQ(size, Extent("a&b"));
  // Measuring counts '&' as a character, unlike DrawText's prefix handling.
  EXPECT_GT(Extent("a&b").cx, Extent("ab").cx);  // no mnemonic prefix when measuring
  // A null string is accepted when the count is 0 and measures 0 wide.
  ASSERT_TRUE(GetTextExtentPoint32A(dc, nullptr, 0, &size));
  EXPECT_EQ(size.cx, 0);
  // A sentinel, to show that the failing calls below leave the output alone.
  size = {7, 7};
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "ab", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(dc, nullptr, 2, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "ab", 2, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "ab", 2, &size));
  EXPECT_EQ(size, (SIZE{7, 7}));  // untouched on failure
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_F(TextExtentTest, CalcRectFitsTheLinesAndDrawsNothing) {
  // The line height and one CJK advance of the fixture's font. The expected rectangles are built
  // from them.
  const int h = LineHeight(), w = Extent("中").cx;
  const int ab = Extent("ab").cx;
  const struct {
    const char* text;
    int width;  // of the rectangle given
    UINT format;
    int lines;
    std::string widest;  // the line the rectangle's width comes to fit
  } cases[] = {
      {"中文中文", 20, DT_SINGLELINE, 1, "中文中文"},  // one line is measured whole, not cut
      {"中文中文", 2 * w + 1, DT_WORDBREAK, 2, "中文"},
      {"中文中文中", 2 * w, DT_WORDBREAK | DT_CENTER, 3, "中文"},
      {"中文\n中", 200, DT_LEFT, 2, "中文"},
      {"中文\r\n中", 200, DT_LEFT, 2, "中文"},
      {"中文\n中", 200, DT_SINGLELINE, 1, "中文中"},
      {"中文中文", 2 * w, DT_WORDBREAK | DT_SINGLELINE, 1, "中文中文"},  // one line cannot break
      {"ab cd", 200, DT_WORDBREAK, 1, "ab cd"},
      {"abcdefgh ij", ab, DT_WORDBREAK, 2, "abcdefgh"},  // the long word widens the rectangle
      {"&ab", 200, DT_SINGLELINE, 1, "ab"},
      {"&ab", 200, DT_SINGLELINE | DT_NOPREFIX, 1, "&ab"},
  };
  BackBuffer m(nullptr, 60, 20);
  platform::EnableDrawLog(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The rectangle is only 2 pixels tall; with DT_CALCRECT its bottom is replaced, not used for
    // clipping.
    RECT rc{5, 7, 5 + c.width, 9};
    // Draw takes the rectangle by value, so it checks only the returned height and the absence of
    // ink. The call below checks the rectangle itself.
    EXPECT_EQ(Draw(m, c.text, rc, c.format | DT_CALCRECT), c.lines * h);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT old = SelectObject(dc, font_);
    // On a bitmap-less DC, DT_CALCRECT rewrites rc in place.
    ASSERT_EQ(DrawTextA(dc, c.text, -1, &rc, c.format | DT_CALCRECT), c.lines * h);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Left and top stay. Right becomes left plus the widest line, and bottom becomes top plus
    // lines * h. For "中文中文" with w = 12, right is 5 + 48 = 53.
    EXPECT_EQ(rc, (RECT{5, 7, 5 + Extent(c.widest).cx, 7 + c.lines * h}));
    EXPECT_FALSE(HasInk(SurfaceOf(m)));
  }
  RECT rc{5, 7, 50, 50};
  EXPECT_EQ(Draw(m, "", rc, DT_WORDBREAK | DT_CALCRECT), 0);
  // Measuring with DT_CALCRECT is expected to leave no draw log line.
  EXPECT_TRUE(platform::DrawLog().empty()) << "measuring is no drawing";
  platform::EnableDrawLog(false);
}

// A word-broken text looks like its lines drawn one under the other.
TEST_F(TextExtentTest, WordBreakDrawsLineUnderLineWithinTheRectangle) {
  const int h = LineHeight(), w = Extent("中").cx;
  const struct {
    const char* text;
    int width, height;
    UINT align;
    // The lines expected to be visible inside the rectangle's height.
    std::vector<std::string> lines;  // as far as they show
    // The height returned counts every line laid out, including those clipped away.
    int total;                       // lines laid out, shown or not
  } cases[] = {
      {"中文中文中", 2 * w + 3, 3 * h, DT_LEFT, {"中文", "中文", "中"}, 3},
      {"中文中文中", 2 * w + 3, 3 * h, DT_CENTER, {"中文", "中文", "中"}, 3},
      {"中文中文中", 2 * w + 3, 3 * h, DT_RIGHT, {"中文", "中文", "中"}, 3},
      {"中文中文中", 2 * w + 3, 2 * h - 4, DT_LEFT, {"中文", "中文"}, 3},  // the last lines clipped
      {"ab 中文\nxy", 100, 3 * h, DT_LEFT, {"ab 中文", "xy"}, 2},
      {"abcdefghijkl mn", 3 * w, 3 * h, DT_LEFT, {"abcdefghijkl", "mn"}, 2},  // cut, not split
  };
  BackBuffer got(nullptr, 120, 80), want(nullptr, 120, 80);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RECT rc{4, 6, 4 + c.width, 6 + c.height};
    // The word-broken draw, which is compared below with line-by-line single-line draws.
    EXPECT_EQ(Draw(got, c.text, rc, c.align | DT_WORDBREAK), c.total * h);
    SurfaceOf(want).Fill(kPaper);
    HFONT old = SelectObject(want.Dc(), font_);
    SetTextColor(want.Dc(), kInk);
    SetBkMode(want.Dc(), TRANSPARENT);
    // Draws each expected line in its own strip, h tall from top + i * h. The strip's bottom is
    // capped at the rectangle's, so a clipped last line is cut the same way.
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int top = rc.top + static_cast<int>(i) * h;
      RECT line{rc.left, top, rc.right, std::min<LONG>(rc.bottom, top + h)};
      DrawTextA(want.Dc(), c.lines[i].c_str(), -1, &line, c.align | DT_SINGLELINE);
    }
    SelectObject(want.Dc(), old);
    EXPECT_TRUE(HasInk(SurfaceOf(got)));
    // A whole-surface comparison, so position, alignment and clipping all have to match.
    EXPECT_EQ(Pixels(SurfaceOf(got)), Pixels(SurfaceOf(want)));
    const RECT ink = Ink(SurfaceOf(got));
    EXPECT_GE(ink.left, rc.left);
    EXPECT_LE(ink.right, rc.right);
    EXPECT_LE(ink.bottom, rc.bottom);
  }
}

}  // namespace
