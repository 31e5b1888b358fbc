#pragma once
// The guest-book window's title bar, shared by its three bitmaps (113 middle, 114 left
// end, 115 close button) so that they join without a seam. The bar is 41 rows high and has
// the main window's title-bar profile: a highlight row, a sheen settling into the flat
// body, and a darker floor row. No pixel is pure magenta.
#include <cmath>
#include <cstdint>

#include "resources/bmp_writer.h"

namespace resources::guest_book {

inline constexpr int kBarHeight = 41;

struct Profile {
  Rgb highlight, sheen, body, floor;
};

// The colours of the main window's title bar.
inline constexpr Profile kBar{{0x46, 0x49, 0x50}, {0x36, 0x39, 0x3F}, {0x2A, 0x2C, 0x31}, {0x21, 0x22, 0x26}};
// The close button under the pointer and pressed.
inline constexpr Profile kCloseHover{{0xF0, 0x7A, 0x80}, {0xEC, 0x5F, 0x66}, {0xE0, 0x43, 0x4B}, {0xB2, 0x2F, 0x36}};
inline constexpr Profile kClosePressed{{0xC8, 0x48, 0x4E}, {0xC2, 0x3A, 0x41}, {0xB2, 0x2F, 0x36}, {0x8E, 0x24, 0x2A}};
inline constexpr Rgb kGlyph{0xB4, 0xB8, 0xBF};
inline constexpr Rgb kGlyphHot{0xFF, 0xFF, 0xFF};
// The window's outer edge on the left end.
inline constexpr Rgb kEdge{0x1F, 0x1F, 0x1F};

inline Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The colour of bar row y (0 to 40).
inline Rgb RowColour(const Profile& p, int y) {
  if (y <= 0) return p.highlight;
  if (y >= kBarHeight - 1) return p.floor;
  if (y < 16) return Mix(p.sheen, p.body, (y - 1) / 15.0);
  return p.body;
}

// Fills columns [x, x + width) of the bar rows with the profile.
inline void Bar(Canvas& c, int x, int width, const Profile& p) {
  for (int y = 0; y < kBarHeight; ++y) c.Fill(x, y, width, 1, RowColour(p, y));
}

// A cross of two strokes 2 px thick and 10 px across, centred on (cx, cy), blended over
// the bar by how much of each pixel it covers.
inline void Cross(Canvas& c, double cx, double cy, Rgb colour) {
  for (int y = static_cast<int>(cy) - 7; y <= static_cast<int>(cy) + 7; ++y) {
    for (int x = static_cast<int>(cx) - 7; x <= static_cast<int>(cx) + 7; ++x) {
      const double u = x + 0.5 - cx, v = y + 0.5 - cy;
      if (std::fabs(u) > 5.2 || std::fabs(v) > 5.2) continue;
      const double d = std::fmin(std::fabs(u - v), std::fabs(u + v)) / std::sqrt(2.0);
      const double cover = std::fmin(1.0, std::fmax(0.0, 1.5 - d));
      if (cover > 0) c.Set(x, y, Mix(c.Get(x, y), colour, cover));
    }
  }
}

}  // namespace resources::guest_book
