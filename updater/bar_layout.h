#pragma once
// Where the progress bar's slices go: the pure arithmetic of its redraw.
#include <cstdint>
#include <vector>

namespace Update {

// One copy from the 10-pixel-high parts bitmap to the bar, stretched when the widths
// differ. Copies are listed in drawing order; later ones overpaint earlier ones.
struct BarCopy {
  int srcX = 0, srcWidth = 0, dstX = 0, dstWidth = 0;
  friend bool operator==(const BarCopy&, const BarCopy&) = default;
};

// The copies for a bar of the given inner width in pixels. Every copy lies inside
// 0..width - 1, however narrow the bar. Expects 0 <= min < max and min <= value <= max.
std::vector<BarCopy> LayoutBar(int width, std::int32_t min, std::int32_t max, std::int32_t value);

// The first column of the empty track: columns 1 .. boundary - 1 show the fill.
int BarBoundary(int width, std::int32_t min, std::int32_t max, std::int32_t value);

struct BarRange {
  std::int32_t min = 0, max = 100, value = 0;
  friend bool operator==(const BarRange&, const BarRange&) = default;
};
// Values from a property bag made safe to draw: a range that is not 0 <= min < max falls
// back to 0..100, and the value is held inside the range.
BarRange NormaliseBarRange(std::int32_t min, std::int32_t max, std::int32_t value);

}  // namespace Update
