#pragma once
// Anti-aliased drawing on a Canvas for the picture drawers: shapes are given by their
// signed distance (negative inside, in pixels) and blended by the coverage of each pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "resources/bmp_writer.h"

namespace resources {

inline Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) {
    return static_cast<std::uint8_t>(std::clamp<long>(std::lround(x + (y - x) * t), 0, 255));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Blends c over the pixel with the given opacity (0..1).
inline void Blend(Canvas& canvas, int x, int y, Rgb c, double opacity) {
  if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height() || opacity <= 0) return;
  canvas.Set(x, y, opacity >= 1 ? c : Mix(canvas.Get(x, y), c, opacity));
}

// The pixel box a shape may touch.
struct Box {
  int x, y, w, h;
};

// Coverage of a pixel whose centre lies at signed distance d from a shape's edge.
inline double Coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

// Fills the shape sdf(px, py) over box; paint(x, y) gives each pixel's colour.
template <class Sdf, class Paint>
void FillShape(Canvas& canvas, Box box, Sdf sdf, Paint paint, double opacity = 1.0) {
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const double cov = Coverage(sdf(x + 0.5, y + 0.5));
      if (cov > 0) Blend(canvas, x, y, paint(x, y), cov * opacity);
    }
}

template <class Sdf>
void FillShape(Canvas& canvas, Box box, Sdf sdf, Rgb colour, double opacity = 1.0) {
  FillShape(
      canvas, box, sdf, [colour](int, int) { return colour; }, opacity);
}

// Signed distances.
inline double RoundRectSdf(double px, double py, double left, double top, double right, double bottom, double r) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double qx = std::fabs(px - cx) - ((right - left) / 2 - r);
  const double qy = std::fabs(py - cy) - ((bottom - top) / 2 - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

inline double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Exact distance to the triangle of the three vertices (negative inside).
inline double TriangleSdf(double px, double py, const double (&v)[3][2]) {
  double d = 1e9, s = 1;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 2) % 3;
    const double ex = v[j][0] - v[i][0], ey = v[j][1] - v[i][1];
    const double wx = px - v[i][0], wy = py - v[i][1];
    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    // Each edge the horizontal ray from the point crosses flips inside and outside.
    const bool c1 = py >= v[i][1];
    const bool c2 = py < v[j][1];
    const bool c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * d;
}

inline double CircleSdf(double px, double py, double cx, double cy, double r) {
  return std::hypot(px - cx, py - cy) - r;
}

// A stroke of the given width along the segment, with round ends.
inline void Line(Canvas& canvas, double ax, double ay, double bx, double by, double width, Rgb colour) {
  const double pad = width / 2 + 1;
  const Box box{static_cast<int>(std::floor(std::min(ax, bx) - pad)),
                static_cast<int>(std::floor(std::min(ay, by) - pad)),
                static_cast<int>(std::ceil(std::fabs(bx - ax) + 2 * pad)) + 1,
                static_cast<int>(std::ceil(std::fabs(by - ay) + 2 * pad)) + 1};
  FillShape(
      canvas, box, [&](double px, double py) { return SegmentDistance(px, py, ax, ay, bx, by) - width / 2; }, colour);
}

// A filled rectangle with round corners; edges at the given coordinates (pixel edges, not centres).
template <class Paint>
void RoundRect(Canvas& canvas, double left, double top, double right, double bottom, double r, Paint paint) {
  const Box box{static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
                static_cast<int>(std::ceil(right - left)) + 3, static_cast<int>(std::ceil(bottom - top)) + 3};
  FillShape(
      canvas, box, [&](double px, double py) { return RoundRectSdf(px, py, left, top, right, bottom, r); }, paint);
}

// The outline of a rounded rectangle, width wide, centred on the given edges.
inline void RoundRectOutline(Canvas& canvas, double left, double top, double right, double bottom, double r,
                             double width, Rgb colour) {
  const Box box{static_cast<int>(std::floor(left - width)) - 1, static_cast<int>(std::floor(top - width)) - 1,
                static_cast<int>(std::ceil(right - left + 2 * width)) + 3,
                static_cast<int>(std::ceil(bottom - top + 2 * width)) + 3};
  FillShape(
      canvas, box,
      [&](double px, double py) { return std::fabs(RoundRectSdf(px, py, left, top, right, bottom, r)) - width / 2; },
      colour);
}

// Smooth step from 0 to 1 over t in [0, 1].
inline double Ease(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace resources
