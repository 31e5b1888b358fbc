// Bitmap 103: the vertical scroll bar's strip, 16 x 130 pixels at 24 bits: dark grey
// rounded squares on black, drawn with no pure magenta (the skins' transparent key).
//
// Slices, by first row and height (x is always 0, width 16):
//   up arrow     normal 0 (16)    hover 16 (16)   pressed 32 (16)
//   track        normal 48 (2)                    pressed 50 (2)    stretched to the track
//   thumb        normal 52 (10)   hover 62 (10)   pressed 72 (10)   rows 0-3 top cap,
//                                                                   4-5 stretched middle,
//                                                                   6-9 bottom cap
//   down arrow   normal 82 (16)   hover 98 (16)   pressed 114 (16)
// Hover images are lighter and pressed images darker than the normal ones; the arrows
// carry a lighter triangle pointing their way.
#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

struct Shades {
  Rgb body, mark;
};
constexpr Shades kNormal{{64, 64, 64}, {168, 168, 168}};
constexpr Shades kHover{{92, 92, 92}, {212, 212, 212}};
constexpr Shades kPressed{{40, 40, 40}, {128, 128, 128}};

// A 14 x 14 square inset by one pixel, its corner pixels cut to round it.
void Button(Canvas& c, int top, Rgb body) {
  c.Row(top + 1, 2, 13, body);
  c.Fill(1, top + 2, 14, 12, body);
  c.Row(top + 14, 2, 13, body);
}

// A triangle four rows high, centred; up points to the top.
void Arrow(Canvas& c, int top, Rgb mark, bool up) {
  for (int i = 0; i < 4; ++i) {
    const int y = up ? top + 6 + i : top + 9 - i;
    c.Row(y, 7 - i, 8 + i, mark);
  }
}

void ArrowButtons(Canvas& c, int top, bool up) {
  const Shades* shades[] = {&kNormal, &kHover, &kPressed};
  for (int i = 0; i < 3; ++i) {
    Button(c, top + 16 * i, shades[i]->body);
    Arrow(c, top + 16 * i, shades[i]->mark, up);
  }
}

// Ten rows: a rounded bar from x 2 to 13 whose caps are rows 0-3 and 6-9.
void Thumb(Canvas& c, int top, Rgb body) {
  c.Row(top + 0, 4, 11, body);
  c.Row(top + 1, 3, 12, body);
  c.Fill(2, top + 2, 12, 6, body);
  c.Row(top + 8, 3, 12, body);
  c.Row(top + 9, 4, 11, body);
}

}  // namespace

int main(int argc, char** argv) {
  Canvas c(16, 130, Rgb{0, 0, 0});
  ArrowButtons(c, 0, true);
  c.Fill(0, 48, 16, 2, Rgb{28, 28, 28});
  c.Fill(0, 50, 16, 2, Rgb{16, 16, 16});
  Thumb(c, 52, kNormal.body);
  Thumb(c, 62, kHover.body);
  Thumb(c, 72, kPressed.body);
  ArrowButtons(c, 82, false);
  return resources::SaveTo(argc, argv, c);
}
