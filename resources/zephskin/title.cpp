// The title bar's fixed pieces: the middle (one profile repeated across a 3840-px screen),
// the two 8-px caps with a faint rim light where the window's corners round off, and the
// logo: the product's mark and name.
#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"
#include "resources/zephskin/mark.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Mix;

constexpr int kHeight = 41;
constexpr int kMiddleWidth = 3840;

// Lightens the sheen rows of one column, fading out by row 16.
void RimLight(Canvas& c, int x) {
  for (int y = 0; y <= 16; ++y) c.Set(x, y, Mix(c.Get(x, y), p::kHoverHighlight, 0.45 * (1 - y / 17.0)));
}

// The mark, blended onto the bar with its top-left corner at (left, top).
void PlayMark(Canvas& c, int left, int top, int side) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const MarkSample m = SampleMark(x + 0.5, y + 0.5, side);
      resources::Blend(c, left + x, top + y, m.colour, m.alpha);
    }
}

}  // namespace

Canvas TitleMiddle() {
  Canvas c(kMiddleWidth, kHeight);
  Backdrop(c, 0, kMiddleWidth, Look::kBar);
  return c;
}

Canvas LeftCap() {
  Canvas c(8, kHeight);
  Backdrop(c, 0, 8, Look::kBar);
  RimLight(c, 0);
  return c;
}

Canvas RightCap() {
  Canvas c(8, kHeight);
  Backdrop(c, 0, 8, Look::kBar);
  RimLight(c, 7);
  return c;
}

Canvas Logo(const resources::Type& type) {
  Canvas c(150, kHeight);
  Backdrop(c, 0, 150, Look::kBar);
  PlayMark(c, 8, 7, 27);
  type.Draw(c, 41, 27, U"Zeph", 17, p::kTextSelected, 0.6);
  const int zeph = type.Measure(U"Zeph", 17, 0.6);
  type.Draw(c, 41 + zeph, 27, U"影视", 17, p::kAccent, 0.6);
  return c;
}

}  // namespace zephskin
