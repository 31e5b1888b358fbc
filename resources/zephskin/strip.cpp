// The strip in the middle of the player pane's bottom bar, by which the window is dragged:
// the bar's profile with a grip of dots in its centre.
#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

namespace zephskin {

Canvas BottomStrip(const resources::Type&) {
  namespace p = resources::palette;
  constexpr int kWidth = 455, kHeight = 41;
  Canvas c(kWidth, kHeight);
  Backdrop(c, 0, kWidth, Look::kBottomBar);
  constexpr int kColumns = 9, kPitch = 5;
  const double left = (kWidth - (kColumns - 1) * kPitch) / 2.0;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < kColumns; ++col) {
      const double cx = left + col * kPitch, cy = 18 + row * 5;
      resources::FillShape(
          c, {static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, 7, 7},
          [&](double px, double py) { return resources::CircleSdf(px, py, cx, cy, 1.3); }, p::kGrip);
    }
  return c;
}

}  // namespace zephskin
