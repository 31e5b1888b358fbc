#pragma once
// A region as horizontal bands: each band is a run of rows [top, bottom) that share one
// list of sorted, disjoint [x1, x2) spans. Bands are sorted, never overlap, never empty,
// and two touching bands never hold the same spans (they would be one). A rectangle is
// one band of one span, a rounded window a few bands per corner row, whatever its height.
// Values are immutable once built, so a window and all its DCs can share one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace platform {

struct Span {
  int x1, x2;
  friend bool operator==(const Span&, const Span&) = default;
};

class BandedRegion {
 public:
  struct Band {
    int top, bottom;
    std::uint32_t first, count;  // its spans in Spans()
  };

  BandedRegion() = default;
  // [left, right) x [top, bottom); empty when either extent is.
  static BandedRegion Rect(const RECT& r);
  // [x1, x2) x [y1, y2) with each corner cut by a quarter of a w x h ellipse.
  static BandedRegion RoundRect(int x1, int y1, int x2, int y2, int w, int h);

  bool Empty() const { return bands_.empty(); }
  bool IsRect() const { return bands_.size() == 1 && bands_.front().count == 1; }
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  // Whether any pixel of r lies in the region.
  bool Overlaps(const RECT& r) const;
  // The spans of row y (none outside the region).
  const Span* Row(int y, std::size_t* count) const;
  // The band holding row y, or null.
  const Band* BandAt(int y) const;
  const std::vector<Band>& Bands() const { return bands_; }
  const std::vector<Span>& Spans() const { return spans_; }
  const Span* SpansOf(const Band& b) const { return spans_.data() + b.first; }
  // One rectangle per span of each band, top to bottom, left to right.
  std::vector<RECT> Rects() const;

  BandedRegion Union(const BandedRegion& other) const;
  BandedRegion Intersect(const BandedRegion& other) const;
  BandedRegion Subtract(const BandedRegion& other) const;
  BandedRegion Offset(int dx, int dy) const;

  friend bool operator==(const BandedRegion& a, const BandedRegion& b);

  // Appends the band [top, bottom) with spans; joins it to the last band when that one
  // touches it and holds the same spans. Bands must come top to bottom; no spans, no band.
  void AppendBand(int top, int bottom, const Span* spans, std::size_t count);

 private:
  std::vector<Band> bands_;
  std::vector<Span> spans_;
};

}  // namespace platform
