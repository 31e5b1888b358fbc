// The window's icon: the logo's play mark, an accent rounded square with a white triangle,
// at every side the platform may ask for, with soft (alpha) edges.
#include <algorithm>
#include <cmath>

#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"
#include "resources/zephskin/skin.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Mix;
using resources::Rgb;

// Exact distance to a triangle (negative inside).
double TriangleSdf(double px, double py, const double (&v)[3][2]) {
  double d = 1e9, s = 1;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 2) % 3;
    const double ex = v[j][0] - v[i][0], ey = v[j][1] - v[i][1];
    const double wx = px - v[i][0], wy = py - v[i][1];
    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    const bool c1 = py >= v[i][1], c2 = py < v[j][1], c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * d;
}

resources::IconBitmap Draw(int side) {
  const double n = side;
  const double margin = std::max(0.5, n * 0.04), radius = n * 0.23;
  Canvas colour(side, side);
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(side) * side, 0);
  // The triangle, its corners rounded by r, optically centred.
  const double r = n * 0.045, h = n * 0.46, cx = n * 0.54, cy = n / 2;
  const double tri[3][2] = {{cx - h * 0.45 + r, cy - h / 2 + r * 1.6},
                            {cx + h * 0.55 - r * 1.8, cy},
                            {cx - h * 0.45 + r, cy + h / 2 - r * 1.6}};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double body = resources::Coverage(resources::RoundRectSdf(px, py, margin, margin, n - margin, n - margin, radius));
      if (body <= 0) continue;
      Rgb c = Mix(p::kAccentLight, p::kAccentDeep, (py - margin) / (n - 2 * margin));
      // A rim a little lighter at the top, a pixel inside the edge.
      const double rim = resources::RoundRectSdf(px, py, margin, margin, n - margin, n - margin, radius);
      if (side >= 32 && rim > -1.5 && py < n * 0.5) c = Mix(c, Rgb{0xFF, 0xFF, 0xFF}, 0.25 * (1 - py / (n * 0.5)));
      c = Mix(c, Rgb{0xFF, 0xFF, 0xFF}, resources::Coverage(TriangleSdf(px, py, tri) - r));
      colour.Set(x, y, c);
      alpha[static_cast<std::size_t>(y) * side + x] = static_cast<std::uint8_t>(std::lround(body * 255));
    }
  return {std::move(colour), std::move(alpha)};
}

}  // namespace

std::vector<resources::IconBitmap> Icon() {
  std::vector<resources::IconBitmap> icons;
  for (int side : kIconSides) icons.push_back(Draw(side));
  return icons;
}

}  // namespace zephskin
