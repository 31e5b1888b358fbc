#include "resources/zephskin/mark.h"

#include <algorithm>
#include <cmath>

#include "resources/paint.h"
#include "resources/palette.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Mix;
using resources::Rgb;

constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

}  // namespace

MarkSample SampleMark(double px, double py, double n) {
  const double margin = std::max(0.5, n * 0.04), radius = n * 0.23;
  const double edge = resources::RoundRectSdf(px, py, margin, margin, n - margin, n - margin, radius);
  const double alpha = resources::Coverage(edge);
  if (alpha <= 0) return {0, {}};
  Rgb c = Mix(p::kAccentLight, p::kAccentDeep, (py - margin) / (n - 2 * margin));
  // A lighter rim along the upper half, a pixel inside the edge, where there is room for it.
  if (n >= 24 && edge > -1.5 && py < n * 0.5) c = Mix(c, kWhite, 0.25 * (1 - py / (n * 0.5)));
  // The triangle, its corners rounded by r, optically centred (a little right of centre).
  const double r = n * 0.05, h = n * 0.5, cx = n * 0.54, cy = n / 2;
  const double tri[3][2] = {{cx - h * 0.45 + r, cy - h / 2 + r * 1.6},
                            {cx + h * 0.55 - r * 1.8, cy},
                            {cx - h * 0.45 + r, cy + h / 2 - r * 1.6}};
  c = Mix(c, kWhite, resources::Coverage(resources::TriangleSdf(px, py, tri) - r));
  return {alpha, c};
}

}  // namespace zephskin
