// Bitmap 107: the show/hide button's strip, 123 x 41 pixels: three frames of 41 x 41 side
// by side (normal at x 0, hover at x 41, pressed at x 82). A list glyph, three bullets and
// lines, on the bottom bar's colours; hover is lighter, pressed darker.
#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

void Frame(Canvas& c, int left, Rgb top, Rgb bottom, Rgb mark) {
  for (int y = 0; y < 41; ++y) {
    const auto mix = [&](int a, int b) { return static_cast<unsigned char>(a + (b - a) * y / 40); };
    c.Row(y, left, left + 40, Rgb{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
  }
  for (int i = 0; i < 3; ++i) {
    const int y = 13 + 6 * i;
    c.Fill(left + 11, y, 3, 3, mark);
    c.Fill(left + 17, y + 1, 13, 1, mark);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Canvas c(123, 41);
  Frame(c, 0, {52, 52, 52}, {34, 34, 34}, {160, 160, 160});
  Frame(c, 41, {72, 72, 72}, {50, 50, 50}, {235, 235, 235});
  Frame(c, 82, {28, 28, 28}, {22, 22, 22}, {120, 170, 230});
  return resources::SaveTo(argc, argv, c);
}
