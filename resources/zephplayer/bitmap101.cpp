// Bitmap 101: the play list's glyphs, 38 x 12 pixels at 24 bits, on magenta (the colour
// key wherever it is copied transparently).
//   0, 0, 12 x 12   collapsed group: dark grey square with a light grey plus
//   12, 0, 12 x 12  expanded group: the same square with a minus
//   24, 5, 4 x 7    selection marker: an orange triangle pointing right
//   30, 5, 8 x 7    delete cross: a grey X
#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kFace{0x26, 0x26, 0x26};
constexpr Rgb kBorder{0x3B, 0x3B, 0x3B};
constexpr Rgb kSign{0x55, 0x5A, 0x5C};
constexpr Rgb kMarker{0xFF, 0x96, 0x00};
constexpr Rgb kCross{0x83, 0x81, 0x7E};

// A 12 x 12 square with a one-pixel border and clipped corners; the sign two pixels thick.
void Glyph(Canvas& c, int left, bool plus) {
  c.Fill(left, 0, 12, 12, kBorder);
  c.Fill(left + 1, 1, 10, 10, kFace);
  for (int x : {left, left + 11}) {
    c.Set(x, 0, kKey);
    c.Set(x, 11, kKey);
  }
  c.Fill(left + 3, 5, 6, 2, kSign);
  if (plus) c.Fill(left + 5, 3, 2, 6, kSign);
}

}  // namespace

int main(int argc, char** argv) {
  Canvas c(38, 12, kKey);
  Glyph(c, 0, true);
  Glyph(c, 12, false);
  // Seven rows, widest (4) in the middle.
  for (int y = 0; y < 7; ++y) {
    const int width = 4 - (y < 3 ? 3 - y : y - 3);
    c.Row(5 + y, 24, 24 + width - 1, kMarker);
  }
  // Two diagonals, each two pixels wide, across 8 x 7.
  for (int y = 0; y < 7; ++y) {
    c.Row(5 + y, 30 + y, 31 + y, kCross);
    c.Row(5 + y, 36 - y, 37 - y, kCross);
  }
  return resources::SaveTo(argc, argv, c);
}
