// The title bar's fixed pieces: the middle (one profile repeated across a 3840-px screen),
// the two 8-px caps with a faint rim light where the window's corners round off, and the
// logo: an orange play mark and the product's name.
#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Mix;
using resources::Rgb;

constexpr int kHeight = 41;
constexpr int kMiddleWidth = 3840;

// Lightens the sheen rows of one column, fading out by row 16.
void RimLight(Canvas& c, int x) {
  for (int y = 0; y <= 16; ++y) c.Set(x, y, Mix(c.Get(x, y), p::kHoverHighlight, 0.45 * (1 - y / 17.0)));
}

// The play mark: a rounded square in an accent gradient with a white triangle.
void PlayMark(Canvas& c, double left, double top, double side) {
  const double right = left + side, bottom = top + side;
  resources::RoundRect(c, left, top, right, bottom, side * 0.26, [&](int, int y) {
    return Mix(p::kAccentLight, p::kAccentDeep, (y + 0.5 - top) / side);
  });
  // A soft top highlight inside the square.
  resources::FillShape(
      c, {static_cast<int>(left), static_cast<int>(top), static_cast<int>(side) + 1, static_cast<int>(side / 2) + 1},
      [&](double px, double py) {
        return std::max(resources::RoundRectSdf(px, py, left + 1, top + 1, right - 1, bottom - 1, side * 0.26 - 1),
                        py - (top + side * 0.45));
      },
      Rgb{0xFF, 0xFF, 0xFF}, 0.12);
  // A triangle pointing right, its corners rounded, optically centred (a little right).
  const double cx = left + side * 0.54, cy = top + side / 2, h = side * 0.42;
  const double ax = cx - h * 0.45, ay = cy - h / 2, bx = cx - h * 0.45, by = cy + h / 2, tx = cx + h * 0.55, ty = cy;
  auto edge = [](double px, double py, double x0, double y0, double x1, double y1) {
    // Signed distance to the line x0-y0 .. x1-y1, positive on its right (outside for a clockwise triangle).
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    return ((px - x0) * dy - (py - y0) * dx) / len;
  };
  const double round = side * 0.05;
  resources::FillShape(
      c, {static_cast<int>(left), static_cast<int>(top), static_cast<int>(side) + 1, static_cast<int>(side) + 1},
      [&](double px, double py) {
        const double d = std::max({edge(px, py, ax, ay, tx, ty), edge(px, py, tx, ty, bx, by), edge(px, py, bx, by, ax, ay)});
        return d + round;
      },
      Rgb{0xFF, 0xFF, 0xFF});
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
  PlayMark(c, 8, 8, 25);
  type.Draw(c, 41, 27, U"Zeph", 17, p::kTextSelected, 0.6);
  const int zeph = type.Measure(U"Zeph", 17, 0.6);
  type.Draw(c, 41 + zeph + 2, 27, U"影视", 17, p::kAccent, 0.6);
  return c;
}

}  // namespace zephskin
