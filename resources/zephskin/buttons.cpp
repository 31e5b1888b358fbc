// The caption buttons: three frames each (normal, hover, pressed). The glyphs keep to rows
// 13 to 23, so that the JPEG blocks from row 24 down hold only flat colour (the probes lie
// there); straight strokes lie on whole pixels so they stay sharp, diagonals and curves are
// anti-aliased.
#include <algorithm>
#include <cmath>

#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Rgb;

constexpr int kHeight = 41;
constexpr int kTop = 14;  // the first row of the 10-px glyph box

// A one-pixel square outline with its top-left pixel at (x, y), side pixels wide.
void Square(Canvas& c, int x, int y, int side, Rgb colour) {
  c.Row(y, x, x + side - 1, colour);
  c.Row(y + side - 1, x, x + side - 1, colour);
  c.Fill(x, y, 1, side, colour);
  c.Fill(x + side - 1, y, 1, side, colour);
}

void DrawGlyph(Canvas& c, Glyph glyph, int left, int w, Rgb ink) {
  const int cx = left + w / 2;  // the glyph's 10-px box is columns cx - 5 .. cx + 4
  switch (glyph) {
    case Glyph::kClose: {
      // Near pixel centres, so each diagonal covers about one pixel per row at its core;
      // the round ends stop short of row 24.
      const double a = cx - 5 + 0.7, b = cx + 4 + 0.3, t = kTop + 0.7, u = kTop + 9.3;
      resources::Line(c, a, t, b, u, 1.3, ink);
      resources::Line(c, a, u, b, t, 1.3, ink);
      break;
    }
    case Glyph::kMaximise:
      Square(c, cx - 5, kTop, 10, ink);
      break;
    case Glyph::kRestore: {
      // The front window, and the top and right edges of the one behind it.
      Square(c, cx - 5, kTop + 2, 8, ink);
      c.Row(kTop, cx - 3, cx + 4, ink);
      c.Fill(cx + 4, kTop, 1, 8, ink);
      c.Set(cx - 3, kTop + 1, ink);
      c.Set(cx + 3, kTop + 7, ink);
      break;
    }
    case Glyph::kMinimise:
      c.Row(kTop + 5, cx - 5, cx + 4, ink);
      break;
    case Glyph::kFeedback: {
      // A speech bubble with three dots, its tail at the lower left: the outline of the
      // rounded body and the tail's triangle as one shape.
      const double l = cx - 7 + 0.5, r = cx + 7 - 0.5, t = kTop - 1 + 0.5, b = kTop + 7 - 0.5;
      const double tail[3][2] = {{l + 2.5, b - 1}, {l + 6.5, b - 1}, {l + 2.2, b + 2.6}};
      resources::FillShape(
          c, {cx - 9, kTop - 3, 18, 14},
          [&](double px, double py) {
            const double body = resources::RoundRectSdf(px, py, l, t, r, b, 3);
            return std::fabs(std::min(body, resources::TriangleSdf(px, py, tail))) - 0.6;
          },
          ink);
      for (int i = -1; i <= 1; ++i)
        resources::FillShape(
            c, {cx + 4 * i - 3, kTop, 6, 6},
            [&](double px, double py) { return resources::CircleSdf(px, py, cx + 4 * i, (t + b) / 2, 1.15); }, ink);
      break;
    }
  }
}

}  // namespace

Canvas CaptionButton(Glyph glyph, int frameWidth) {
  const bool close = glyph == Glyph::kClose;
  const Look looks[] = {Look::kBar, close ? Look::kDanger : Look::kHover,
                        close ? Look::kDangerPressed : Look::kPressed};
  const Rgb inks[] = {p::kGlyph, p::kGlyphHot, p::kGlyphHot};
  Canvas c(frameWidth * 3, kHeight);
  for (int f = 0; f < 3; ++f) {
    Backdrop(c, f * frameWidth, frameWidth, looks[f]);
    DrawGlyph(c, glyph, f * frameWidth, frameWidth, inks[f]);
  }
  return c;
}

}  // namespace zephskin
