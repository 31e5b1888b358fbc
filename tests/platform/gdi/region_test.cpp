// Banded regions: construction, the set operations against a pixel-by-pixel reference,
// and the shape every result keeps (sorted, disjoint, joined bands).
#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::BandedRegion;
using platform::Span;

// Every band non-empty, bands sorted and apart, touching bands unlike, spans sorted,
// non-empty and apart (touching spans would be one).
void ExpectWellFormed(const BandedRegion& r, const std::string& what) {
  // Walks the bands from the top, checking each band's own spans and then comparing it with the
  // band just above; `what` labels every failure with the case that built the region.
  const auto& bands = r.Bands();
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const auto& b = bands[i];
    EXPECT_LT(b.top, b.bottom) << what;
    // An ASSERT failure returns from this helper alone, so a band with no spans ends the checks
    // for this region while the calling test goes on.
    ASSERT_GT(b.count, 0u) << what;
    const Span* s = r.SpansOf(b);
    for (std::uint32_t k = 0; k < b.count; ++k) {
      EXPECT_LT(s[k].x1, s[k].x2) << what;
      if (k) {
        // Strict: spans {0,2} and {2,4} fail here because 2 < 2 is false, since touching spans
        // must already be the single span {0,4}.
        EXPECT_LT(s[k - 1].x2, s[k].x1) << what;
      }
    }
    if (i) {
      const auto& p = bands[i - 1];
      EXPECT_LE(p.bottom, b.top) << what;
      const bool same = p.count == b.count && std::equal(s, s + b.count, r.SpansOf(p));
      // Bands that meet with equal spans, such as rows [0,2) and [2,4) both spanning {0,4}, must
      // already have been joined into one band [0,4).
      EXPECT_FALSE(p.bottom == b.top && same) << what << ": bands " << i - 1 << " and " << i << " should be one";
    }
  }
}

// The pixels of a region within a window of the plane, row by row.
std::string Picture(const BandedRegion& r, const RECT& window) {
  // Right and bottom edges are exclusive, so a 6-by-4 window gives four rows of six characters,
  // each ending in a newline.
  std::string out;
  for (int y = window.top; y < window.bottom; ++y) {
    for (int x = window.left; x < window.right; ++x) out += r.Contains(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Arguments are left, top, right, bottom, with right and bottom exclusive.
BandedRegion Rect(int l, int t, int r, int b) { return BandedRegion::Rect(RECT{l, t, r, b}); }

// An L shape, a ring and a round window: regions of several bands and spans.
BandedRegion Ell() { return Rect(0, 0, 4, 10).Union(Rect(0, 6, 12, 10)); }
// Three bands: rows [2,5) and [11,14) span [2,14), and rows [5,11) hold the two spans [2,5) and
// [11,14) on either side of the hole.
BandedRegion Ring() { return Rect(2, 2, 14, 14).Subtract(Rect(5, 5, 11, 11)); }
BandedRegion Round() { return BandedRegion::RoundRect(1, 1, 13, 11, 6, 6); }

// Every case is drawn over the same 6-by-4 window and checked for form. Empty, zero-height and
// inverted rectangles all give no pixels, corners given in reverse order give the same shape, and
// rounding larger than the box draws as the 4-by-4 rounding does.
TEST(BandedRegion, ConstructionOfRectanglesAndRoundedRectangles) {
  struct Case {
    const char* name;
    BandedRegion region;
    const char* picture;  // over [0, 6) x [0, 4)
  };
  const Case cases[] = {
      {"rect", Rect(1, 1, 4, 3), "......\n.###..\n.###..\n......\n"},
      {"empty width", Rect(2, 0, 2, 4), "......\n......\n......\n......\n"},
      {"empty height", Rect(0, 3, 6, 3), "......\n......\n......\n......\n"},
      {"inverted", Rect(4, 3, 1, 1), "......\n......\n......\n......\n"},
      {"round 6x4 by 4x4", BandedRegion::RoundRect(0, 0, 6, 4, 4, 4), ".####.\n######\n######\n.####.\n"},
      {"round without rounding", BandedRegion::RoundRect(0, 0, 6, 4, 0, 4), "######\n######\n######\n######\n"},
      {"round, corners given backwards", BandedRegion::RoundRect(6, 4, 0, 0, 4, 4), ".####.\n######\n######\n.####.\n"},
      {"round, rounding larger than the box", BandedRegion::RoundRect(0, 0, 6, 4, 60, 40),
       ".####.\n######\n######\n.####.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Picture(c.region, RECT{0, 0, 6, 4}), c.picture) << c.name;
    ExpectWellFormed(c.region, c.name);
  }
  EXPECT_TRUE(Rect(1, 1, 4, 3).IsRect());
  EXPECT_TRUE(Rect(1, 1, 1, 3).Empty());
  EXPECT_FALSE(BandedRegion::RoundRect(0, 0, 6, 4, 4, 4).IsRect());
}

// Only the rows near the top and bottom lose corner pixels, so a height of 1240 rows must not add
// bands; the bounds stay the full box even though its corners are cut.
TEST(BandedRegion, ATallRoundedWindowIsAFewBandsWhateverItsHeight) {
  const BandedRegion r = BandedRegion::RoundRect(0, 0, 1920, 1240, 5, 5);
  ExpectWellFormed(r, "tall");
  EXPECT_LE(r.Bands().size(), 7u);  // rounded rows at each end, one band between
  EXPECT_EQ(r.Bounds(), (RECT{0, 0, 1920, 1240}));
  EXPECT_FALSE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(1919, 0));
  EXPECT_TRUE(r.Contains(0, 600));
  EXPECT_TRUE(r.Contains(1919, 600));
}

// Every operation runs on every ordered pair of operands, 3 × 8 × 8 = 192 results, each checked
// for form and then pixel by pixel. "far" lies apart from the rest, "touching" meets the ell's
// upright at x = 4, and "same rows" covers exactly the rows [6,10) of the ell's lower band.
TEST(BandedRegion, OperationsMatchThePixelsOfTheirOperands) {
  struct Operand {
    const char* name;
    BandedRegion region;
  };
  const Operand operands[] = {
      {"empty", BandedRegion()},
      {"rect", Rect(3, 1, 9, 8)},
      {"ell", Ell()},
      {"ring", Ring()},
      {"round", Round()},
      {"far", Rect(20, 20, 22, 22)},
      {"touching", Rect(4, 0, 8, 6)},
      {"same rows", Rect(6, 6, 16, 10)},
  };
  struct Operation {
    const char* name;
    std::function<BandedRegion(const BandedRegion&, const BandedRegion&)> apply;
    // The reference: a pixel's membership in the result, worked out from its membership in each
    // operand.
    std::function<bool(bool, bool)> pixel;
  };
  const Operation operations[] = {
      {"union", [](const BandedRegion& a, const BandedRegion& b) { return a.Union(b); },
       [](bool a, bool b) { return a || b; }},
      {"intersect", [](const BandedRegion& a, const BandedRegion& b) { return a.Intersect(b); },
       [](bool a, bool b) { return a && b; }},
      {"subtract", [](const BandedRegion& a, const BandedRegion& b) { return a.Subtract(b); },
       [](bool a, bool b) { return a && !b; }},
  };
  for (const Operation& op : operations) {
    for (const Operand& a : operands) {
      for (const Operand& b : operands) {
        const std::string what = std::string(a.name) + " " + op.name + " " + b.name;
        const BandedRegion r = op.apply(a.region, b.region);
        ExpectWellFormed(r, what);
        // The window [-1,24) holds every operand, the farthest ending at 22, plus a margin
        // outside; the ASSERT stops at the first wrong pixel so one fault does not print hundreds
        // of lines.
        for (int y = -1; y < 24; ++y)
          for (int x = -1; x < 24; ++x)
            ASSERT_EQ(r.Contains(x, y), op.pixel(a.region.Contains(x, y), b.region.Contains(x, y)))
                << what << " at " << x << "," << y;
      }
    }
  }
}

// Offset(-3, 5) moves pixel (x, y) to (x - 3, y + 5); the 16-by-16 window holds the whole ring,
// and moving back must give a region equal to the first.
TEST(BandedRegion, OffsetMovesEveryPixel) {
  const BandedRegion r = Ring();
  const BandedRegion moved = r.Offset(-3, 5);
  ExpectWellFormed(moved, "moved");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(moved.Contains(x - 3, y + 5), r.Contains(x, y)) << x << "," << y;
  EXPECT_EQ(moved.Offset(3, -5), r);
}

// b builds the top part from rows [0,6) only, and c cuts the corner out of a 12-by-10 rectangle;
// all three must end in the same bands.
TEST(BandedRegion, EqualityIsBySetNotByHowItWasBuilt) {
  // The same L shape built three ways: the bands join so that each is one value.
  const BandedRegion a = Ell();
  const BandedRegion b = Rect(0, 0, 4, 6).Union(Rect(0, 6, 12, 10));
  const BandedRegion c = Rect(0, 0, 12, 10).Subtract(Rect(4, 0, 12, 6));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_FALSE(a == Ring());
  EXPECT_FALSE(a == a.Offset(1, 0));
  EXPECT_EQ(Rect(0, 0, 2, 4).Union(Rect(2, 0, 4, 4)), Rect(0, 0, 4, 4));  // side by side: one span
  EXPECT_EQ(Rect(0, 0, 4, 2).Union(Rect(0, 2, 4, 4)), Rect(0, 0, 4, 4));  // one above the other: one band
  // Any empty region equals the default one, whatever coordinates built it.
  EXPECT_EQ(BandedRegion(), Rect(1, 1, 1, 1));
}

// Probes sit on both sides of each edge. Right and bottom are exclusive, so (14, 13) and (13, 14)
// are out, and the hole [5,11) leaves (5, 5) out but (11, 10) in.
TEST(BandedRegion, PointRowAndRectangleQueries) {
  const BandedRegion r = Ring();  // [2, 14) square less [5, 11)
  struct Probe {
    int x, y;
    bool in;
  };
  const Probe probes[] = {{2, 2, true},   {13, 13, true}, {14, 13, false}, {13, 14, false},
                          {1, 5, false},  {4, 5, true},   {5, 5, false},   {10, 10, false},
                          {11, 10, true}, {8, 11, true},  {8, 1, false},   {-100, 8, false}};
  for (const Probe& p : probes) EXPECT_EQ(r.Contains(p.x, p.y), p.in) << p.x << "," << p.y;
  std::size_t n = 0;
  // Row 7 lies in the middle band, so Row returns that band's two spans, the sides of the ring,
  // and their count through n.
  const Span* row = r.Row(7, &n);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(row[0], (Span{2, 5}));
  EXPECT_EQ(row[1], (Span{11, 14}));
  // A row outside every band gives a null pointer and a count of zero.
  EXPECT_EQ(r.Row(20, &n), nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(r.Bounds(), (RECT{2, 2, 14, 14}));
  // An empty region has all-zero bounds.
  EXPECT_EQ(BandedRegion().Bounds(), (RECT{}));
  struct Overlap {
    RECT rect;
    bool overlaps;
  };
  // The hole itself and the zero-width rectangle cover no pixel of the ring, {0,0,2,2} ends where
  // the ring begins, and {13,13,20,20} shares the pixel (13, 13).
  const Overlap overlaps[] = {{{5, 5, 11, 11}, false},
                              {{4, 5, 6, 6}, true},
                              {{0, 0, 2, 2}, false},
                              {{13, 13, 20, 20}, true},
                              {{6, 6, 6, 20}, false}};
  for (const Overlap& o : overlaps)
    EXPECT_EQ(r.Overlaps(o.rect), o.overlaps)
        << o.rect.left << "," << o.rect.top << "," << o.rect.right << "," << o.rect.bottom;
  // Rects gives one rectangle per span, band by band from the top: 1 + 2 + 1.
  const std::vector<RECT> rects = r.Rects();
  ASSERT_EQ(rects.size(), 4u);  // the top, two sides, the bottom
  EXPECT_EQ(rects[0], (RECT{2, 2, 14, 5}));
  EXPECT_EQ(rects[3], (RECT{2, 11, 14, 14}));
}

}  // namespace
