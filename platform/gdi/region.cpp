/*
 * Implements banded regions. Each band is a stretch of rows [top, bottom) that shares one sorted
 * list of disjoint spans, kept in a single spans_ array that bands index into. Union, intersect
 * and subtract walk both regions' band edges; within each stretch they walk both span lists'
 * edges, and they append results through AppendBand. AppendBand extends the previous band when the
 * new one continues it with equal spans. Rounded rectangles are built row by row with an exact
 * integer ellipse test, and lookups binary-search bands by y and spans by x.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>

namespace platform {
namespace {

enum class Op { Union, Intersect, Subtract };

bool Keep(Op op, bool inA, bool inB) {
  switch (op) {
    case Op::Union: return inA || inB;
    case Op::Intersect: return inA && inB;
    case Op::Subtract: return inA && !inB;
  }
  return false;
}

// Combines two sorted, disjoint span lists into out (cleared first), walking both lists'
// edges once.
void CombineSpans(Op op, const Span* a, std::size_t na, const Span* b, std::size_t nb, std::vector<Span>& out) {
  out.clear();
  // Intersect with an empty side yields nothing, and subtracting nothing copies a unchanged.
  if (op == Op::Intersect && (na == 0 || nb == 0)) return;
  if (op == Op::Subtract && nb == 0) {
    out.assign(a, a + na);
    return;
  }
  std::size_t i = 0, j = 0;
  // x is always the left edge of the piece being decided; it starts at the leftmost edge of either
  // list.
  int x = INT_MAX;
  if (na) x = std::min(x, a[0].x1);
  if (nb) x = std::min(x, b[0].x1);
  for (;;) {
    while (i < na && a[i].x2 <= x) ++i;
    while (j < nb && b[j].x2 <= x) ++j;
    // Once a is used up, only Union can still keep b's remaining spans.
    if (i == na && (j == nb || op != Op::Union)) break;
    const bool inA = i < na && a[i].x1 <= x;
    const bool inB = j < nb && b[j].x1 <= x;
    int next = INT_MAX;
    // next is the nearest edge ahead: the end of a span that x lies in, or the start of the next
    // one. For a={[0,4)}, b={[2,6)} under Union the pieces are [0,2), [2,4) and [4,6), joined into
    // [0,6).
    if (i < na) next = std::min(next, inA ? a[i].x2 : a[i].x1);
    if (j < nb) next = std::min(next, inB ? b[j].x2 : b[j].x1);
    if (Keep(op, inA, inB)) {
      // Joining touching pieces keeps output spans disjoint and non-adjacent, so equal rows
      // produce equal span lists and AppendBand can merge them.
      if (!out.empty() && out.back().x2 == x) out.back().x2 = next;
      else out.push_back(Span{x, next});
    }
    x = next;
  }
}

// The band walk of two regions: each stretch of rows where neither region changes its
// spans is combined once.
BandedRegion Combine(Op op, const BandedRegion& a, const BandedRegion& b) {
  BandedRegion out;
  const auto& ba = a.Bands();
  const auto& bb = b.Bands();
  if (ba.empty() && bb.empty()) return out;
  std::size_t i = 0, j = 0;
  int y = INT_MAX;
  if (!ba.empty()) y = std::min(y, ba.front().top);
  if (!bb.empty()) y = std::min(y, bb.front().top);
  std::vector<Span> spans;
  for (;;) {
    while (i < ba.size() && ba[i].bottom <= y) ++i;
    while (j < bb.size() && bb[j].bottom <= y) ++j;
    if (i == ba.size() && (j == bb.size() || op != Op::Union)) break;
    // Intersect ends once b has no bands left; Subtract goes on with a alone.
    if (j == bb.size() && op == Op::Intersect) break;
    const bool inA = i < ba.size() && ba[i].top <= y;
    const bool inB = j < bb.size() && bb[j].top <= y;
    int next = INT_MAX;
    if (i < ba.size()) next = std::min(next, inA ? ba[i].bottom : ba[i].top);
    if (j < bb.size()) next = std::min(next, inB ? bb[j].bottom : bb[j].top);
    // A region with no band over [y, next) passes no spans. An empty result is then dropped by
    // AppendBand, which leaves a gap in the rows.
    CombineSpans(op, inA ? a.SpansOf(ba[i]) : nullptr, inA ? ba[i].count : 0, inB ? b.SpansOf(bb[j]) : nullptr,
                 inB ? bb[j].count : 0, spans);
    out.AppendBand(y, next, spans.data(), spans.size());
    y = next;
  }
  return out;
}

// Whether pixel (px, py) lies inside the corner ellipses of a w x h rounding of
// [x1, x2) x [y1, y2). Doubled coordinates keep the test exact in integers.
bool InRoundRect(long long px, long long py, long long x1, long long y1, long long x2, long long y2, long long w,
                 long long h) {
  // Doubling puts pixel centres on odd integers: pixel px covers [px, px+1), so its centre doubled
  // is 2px+1. The corner ellipse centres sit at 2*x1+w and 2*x2-w. dx and dy measure how far the
  // centre lies beyond them, and zero means the pixel lies in a straight strip.
  const long long cx = 2 * px + 1, cy = 2 * py + 1;
  long long dx = 0, dy = 0;
  if (cx < 2 * x1 + w) dx = 2 * x1 + w - cx;
  if (cx > 2 * x2 - w) dx = cx - (2 * x2 - w);
  if (cy < 2 * y1 + h) dy = 2 * y1 + h - cy;
  if (cy > 2 * y2 - h) dy = cy - (2 * y2 - h);
  if (dx == 0 || dy == 0) return true;
  // (dx / w)^2 + (dy / h)^2 < 1, in 128 bits: the terms of a screen-wide rounding pass 2^63.
  using Wide = __int128;
  const Wide w2 = Wide{w} * w, h2 = Wide{h} * h;
  // In doubled units the ellipse radii are w and h, so the test is dx²/w² + dy²/h² < 1 multiplied
  // through by w²h².
  return Wide{dx} * dx * h2 + Wide{dy} * dy * w2 < w2 * h2;
}

}  // namespace

BandedRegion BandedRegion::Rect(const RECT& r) {
  BandedRegion out;
  if (r.left >= r.right || r.top >= r.bottom) return out;
  const Span s{r.left, r.right};
  out.AppendBand(r.top, r.bottom, &s, 1);
  return out;
}

BandedRegion BandedRegion::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  BandedRegion out;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clamping keeps the ellipse within the rectangle; a zero extent gives a plain rectangle.
  w = std::clamp(w, 0, x2 - x1);
  h = std::clamp(h, 0, y2 - y1);
  if (w == 0 || h == 0) return Rect(RECT{x1, y1, x2, y2});
  for (int y = y1; y < y2; ++y) {
    // Each row is one span: the rounding trims as many pixels from either end, and across
    // the left half a pixel is outside until the first one inside. Rows between the
    // corners are whole, so they are one band.
    int a = x1;
    // True only for rows whose centre lies in the top or bottom corner bands.
    if (2LL * y + 1 < 2LL * y1 + h || 2LL * y + 1 > 2LL * y2 - h) {
      // Along the left half, pixels are outside until the first inside one, so a binary search
      // finds that pixel. If none is inside, a stops at the middle.
      int hi = x1 + (x2 - x1 + 1) / 2;
      while (a < hi) {
        const int mid = a + (hi - a) / 2;
        if (InRoundRect(mid, y, x1, y1, x2, y2, w, h)) hi = mid;
        else a = mid + 1;
      }
    } else {
      // Whole rows down to the last one whose centre lies above the lower corners.
      const long long v = 2LL * y2 - h - 1;
      // This is floor division by 2, which holds for negative v as well. For y1=0, y2=10, h=4:
      // v=15, last=7, so rows 2 to 7 form one band and row 8 (centre 17 > 16) is a corner row.
      const long long last = v >= 0 ? v / 2 : -((-v + 1) / 2);
      const int end = static_cast<int>(std::clamp<long long>(last + 1, y + 1, y2));
      const Span s{x1, x2};
      out.AppendBand(y, end, &s, 1);
      // The loop's ++y then resumes at end.
      y = end - 1;
      continue;
    }
    // The rounding is symmetric, so the right end mirrors the left trim.
    const int b = x2 - (a - x1);
    // A corner row with no pixel inside adds no band.
    if (a < b) {
      const Span s{a, b};
      out.AppendBand(y, y + 1, &s, 1);
    }
  }
  return out;
}

void BandedRegion::AppendBand(int top, int bottom, const Span* spans, std::size_t count) {
  if (count == 0 || top >= bottom) return;
  if (!bands_.empty()) {
    Band& last = bands_.back();
    // Merging only a direct continuation with equal spans keeps bands maximal, which Row, Overlaps
    // and operator== rely on.
    if (last.bottom == top && last.count == count && std::equal(spans, spans + count, SpansOf(last))) {
      last.bottom = bottom;
      return;
    }
  }
  bands_.push_back(Band{top, bottom, static_cast<std::uint32_t>(spans_.size()), static_cast<std::uint32_t>(count)});
  spans_.insert(spans_.end(), spans, spans + count);
}

RECT BandedRegion::Bounds() const {
  if (bands_.empty()) return RECT{};
  // Bands are sorted by top, so the first and last bands give the vertical bounds. Each band's
  // spans are sorted, so its first and last span give its horizontal extent.
  RECT r{INT_MAX, bands_.front().top, INT_MIN, bands_.back().bottom};
  for (const Band& b : bands_) {
    r.left = std::min<LONG>(r.left, spans_[b.first].x1);
    r.right = std::max<LONG>(r.right, spans_[b.first + b.count - 1].x2);
  }
  return r;
}

const BandedRegion::Band* BandedRegion::BandAt(int y) const {
  // Finds the first band whose bottom is past y. A y that falls in a gap lies before that band's
  // top and has no spans.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  if (it == bands_.end() || y < it->top) return nullptr;
  return &*it;
}

const Span* BandedRegion::Row(int y, std::size_t* count) const {
  const Band* b = BandAt(y);
  *count = b ? b->count : 0;
  return b ? SpansOf(*b) : nullptr;
}

bool BandedRegion::Contains(int x, int y) const {
  std::size_t n = 0;
  const Span* s = Row(y, &n);
  const Span* end = s + n;
  // Finds the first span ending after x; x is inside only if that span starts at or before it. A
  // row without spans gives an empty range and false.
  const Span* it = std::upper_bound(s, end, x, [](int v, const Span& sp) { return v < sp.x2; });
  return it != end && it->x1 <= x;
}

bool BandedRegion::Overlaps(const RECT& r) const {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  for (const Band& b : bands_) {
    if (b.bottom <= r.top) continue;
    // Bands come in order of top, so none past r.bottom can overlap.
    if (b.top >= r.bottom) break;
    for (const Span* s = SpansOf(b); s != SpansOf(b) + b.count; ++s)
      if (s->x1 < r.right && s->x2 > r.left) return true;
  }
  return false;
}

std::vector<RECT> BandedRegion::Rects() const {
  std::vector<RECT> out;
  out.reserve(spans_.size());
  for (const Band& b : bands_)
    for (const Span* s = SpansOf(b); s != SpansOf(b) + b.count; ++s) out.push_back(RECT{s->x1, b.top, s->x2, b.bottom});
  return out;
}

BandedRegion BandedRegion::Union(const BandedRegion& other) const { return Combine(Op::Union, *this, other); }
BandedRegion BandedRegion::Intersect(const BandedRegion& other) const { return Combine(Op::Intersect, *this, other); }
BandedRegion BandedRegion::Subtract(const BandedRegion& other) const {
  if (other.Empty()) return *this;
  return Combine(Op::Subtract, *this, other);
}

BandedRegion BandedRegion::Offset(int dx, int dy) const {
  BandedRegion out = *this;
  // A uniform shift keeps the bands' order and merging, so no rebuilding through AppendBand is
  // needed.
  for (Band& b : out.bands_) b.top += dy, b.bottom += dy;
  for (Span& s : out.spans_) s.x1 += dx, s.x2 += dx;
  return out;
}

bool operator==(const BandedRegion& a, const BandedRegion& b) {
  // Compares layouts band by band and span by span, not pixel by pixel.
  if (a.bands_.size() != b.bands_.size()) return false;
  for (std::size_t i = 0; i < a.bands_.size(); ++i) {
    const auto& x = a.bands_[i];
    const auto& y = b.bands_[i];
    if (x.top != y.top || x.bottom != y.bottom || x.count != y.count ||
        !std::equal(a.SpansOf(x), a.SpansOf(x) + x.count, b.SpansOf(y)))
      return false;
  }
  return true;
}

}  // namespace platform
