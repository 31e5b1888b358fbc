// The strip in the middle of the player pane's bottom bar, by which the window is dragged:
// the bar's own rows with a quiet tagline between two grips of dots.
#include <string_view>

#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

namespace zephskin {
namespace {

namespace p = resources::palette;

constexpr int kWidth = 455, kHeight = 41;
constexpr int kTextPx = 13;
constexpr int kBaseline = 25;

// Two columns by three rows of dots, the left column's centre at x.
void Grip(Canvas& c, double x) {
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 3; ++row) {
      const double cx = x + col * 4, cy = 16 + row * 4;
      resources::FillShape(
          c, {static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, 7, 7},
          [&](double px, double py) { return resources::CircleSdf(px, py, cx, cy, 1.1); }, p::kGrip);
    }
}

}  // namespace

Canvas BottomStrip(const resources::Type& type) {
  Canvas c(kWidth, kHeight);
  Backdrop(c, 0, kWidth, Look::kBottomBar);
  constexpr std::u32string_view kTagline = U"海量高清影视 · 随点随看";
  const int width = type.Measure(kTagline, kTextPx);
  const int x = (kWidth - width) / 2;
  type.Draw(c, x, kBaseline, kTagline, kTextPx, p::kFaintText);
  Grip(c, x - 18);
  Grip(c, x + width + 14);
  return c;
}

}  // namespace zephskin
