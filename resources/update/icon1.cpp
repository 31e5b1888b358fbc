// Icon 1 of the updater: the window's icon, which is also its tray icon. A blue rounded
// square with a white arrow pointing down onto a white bar, drawn at 16, 24, 32, 48 and
// 64 pixels and written as one .ico file of 32-bit images.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "resources/bmp_writer.h"
#include "resources/ico_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

constexpr int kSides[] = {16, 24, 32, 48, 64};
constexpr Rgb kClear{255, 0, 255};  // the key drawn where the icon is transparent
constexpr Rgb kTop{0x3C, 0x8C, 0xD2};
constexpr Rgb kBottom{0x2A, 0x6F, 0xB0};
constexpr Rgb kEdge{0x1F, 0x4F, 0x8F};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Whether (u, v), in units of the side, lies in the square [m, 1 - m] with corners of radius r.
bool InRoundedSquare(double u, double v, double m, double r) {
  const double cu = std::fmin(std::fmax(u, m + r), 1 - m - r);
  const double cv = std::fmin(std::fmax(v, m + r), 1 - m - r);
  if (u < m || v < m || u > 1 - m || v > 1 - m) return false;
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

bool InArrow(double u, double v) {
  const double du = std::fabs(u - 0.5);
  if (v >= 0.18 && v <= 0.50 && du <= 0.08) return true;              // shaft
  if (v >= 0.46 && v <= 0.70) return du <= 0.26 * (0.70 - v) / 0.24;  // head
  return v >= 0.76 && v <= 0.84 && du <= 0.27;                        // the bar it points at
}

Canvas Draw(int side) {
  Canvas c(side, side, kClear);
  const double px = 1.0 / side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double u = (x + 0.5) * px, v = (y + 0.5) * px;
      if (!InRoundedSquare(u, v, 0.03, 0.2)) continue;
      if (!InRoundedSquare(u, v, 0.03 + px, 0.2 - px)) {
        c.Set(x, y, kEdge);
      } else if (InArrow(u, v)) {
        c.Set(x, y, kWhite);
      } else {
        c.Set(x, y, Mix(kTop, kBottom, v));
      }
    }
  }
  return c;
}

std::vector<std::uint8_t> IcoFile() {
  std::vector<resources::IconBitmap> icons;
  for (int side : kSides) {
    Canvas c = Draw(side);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(side) * side, 255);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (c.Get(x, y) == kClear) alpha[static_cast<std::size_t>(y) * side + x] = 0;
    icons.push_back({std::move(c), std::move(alpha), {}});
  }
  return resources::IcoFile(icons);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
    return 2;
  }
  if (!resources::WriteBytes(argv[1], IcoFile())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
