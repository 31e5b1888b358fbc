#pragma once
// The play-list panel's toggle strip, 20 x 128 pixels: two frames of 10 x 128 side by side
// (normal at x 0, hover at x 10). A dark bar with a chevron; the hover frame is lighter.
// Bitmaps 104 and 105 differ only in the way the chevron points.
#include "resources/bmp_writer.h"

namespace resources {

enum class Chevron { Right, Left };

inline void DrawToggleFrame(Canvas& c, int left, Chevron towards, Rgb body, Rgb edge, Rgb mark) {
  c.Fill(left, 0, 10, 128, body);
  for (int y = 0; y < 128; ++y) c.Set(left, y, edge);
  // A chevron five rows either side of the middle, two pixels thick, its tip at column 5
  // (pointing right) or column 3 (pointing left) of the frame.
  for (int i = 0; i < 5; ++i) {
    const int step = i < 3 ? i : 4 - i;
    const int x = left + (towards == Chevron::Right ? 3 + step : 5 - step);
    c.Set(x, 59 + i, mark);
    c.Set(x + 1, 59 + i, mark);
  }
}

inline Canvas ToggleStrip(Chevron towards) {
  Canvas c(20, 128);
  DrawToggleFrame(c, 0, towards, {44, 44, 44}, {58, 58, 58}, {150, 150, 150});
  DrawToggleFrame(c, 10, towards, {66, 66, 66}, {84, 84, 84}, {230, 230, 230});
  return c;
}

}  // namespace resources
