/*
 * Turns a bar's width and range into bitmap copies: both end caps, a fill stretched across the
 * middle, then the empty track stretched from the boundary to one column short of the right edge,
 * overpainting the fill there.
 */
#include "updater/bar_layout.h"

#include <algorithm>

#include "platform/base/arith.h"

namespace Update {
namespace {

constexpr int kEndWidth = 3;
constexpr int kLeftEndX = 0, kFillX = 3, kFillWidth = 2, kRightEndX = 5, kTrackX = 8, kTrackWidth = 2;

}  // namespace

int BarBoundary(int width, std::int32_t min, std::int32_t max, std::int32_t value) {
  const double span = static_cast<double>(max) - static_cast<double>(min);
  // Width 100 over 0..100 at value 50 gives 98/100*50+1 = 50; width 4 over 0..4 at value 1 gives
  // 1.5, which rounds half-even to 2.
  const double p = (static_cast<double>(width) - 2.0) / span * (static_cast<double>(value) - min) + 1.0;
  return static_cast<int>(platform::RoundHalfEven(p));
}

std::vector<BarCopy> LayoutBar(int width, std::int32_t min, std::int32_t max, std::int32_t value) {
  std::vector<BarCopy> copies;
  if (width <= 0) return copies;
  // A bar narrower than both ends shares its width between them, keeping both outer frames.
  const int right = std::min(kEndWidth, width / 2);
  const int left = std::min(kEndWidth, width - right);
  copies.push_back({kLeftEndX, left, 0, left});
  if (width - 2 * kEndWidth > 0) copies.push_back({kFillX, kFillWidth, kEndWidth, width - 2 * kEndWidth});
  if (right > 0) copies.push_back({kRightEndX + kEndWidth - right, right, width - right, right});
  const int p = BarBoundary(width, min, max, value);
  if (width - p - 1 > 0) copies.push_back({kTrackX, kTrackWidth, p, width - p - 1});
  return copies;
}

BarRange NormaliseBarRange(std::int32_t min, std::int32_t max, std::int32_t value) {
  BarRange r;
  if (min >= 0 && max > min) {
    r.min = min;
    r.max = max;
  }
  // The value is clamped into whichever range was kept, the given one or the default 0..100.
  r.value = std::clamp(value, r.min, r.max);
  return r;
}

}  // namespace Update
