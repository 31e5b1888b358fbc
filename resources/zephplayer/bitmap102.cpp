// Bitmap 102: the play list's row bands, 168 x 56 pixels at 24 bits. Band 0 (rows 0-27)
// backs a hovered row, band 1 (rows 28-55) the selected item. Each is a horizontal
// gradient, darkest at the ends and lightest in the middle, with a lighter line at its top
// and bottom. The list copies the 60-pixel ends as they are and stretches the 48-pixel
// middle (x 60-107) to the row's width.
#include <cmath>
#include <cstdlib>

#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

std::uint8_t Channel(int end, int mid, double t, int lift) {
  const int v = static_cast<int>(std::lround(end + (mid - end) * t)) + lift;
  return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

void Band(Canvas& c, int top, Rgb end, Rgb mid) {
  const double half = (c.Width() - 1) / 2.0;
  for (int x = 0; x < c.Width(); ++x) {
    const double t = 1.0 - std::abs(x - half) / half;
    for (int y = 0; y < 28; ++y) {
      const int lift = y == 0 || y == 27 ? 0x12 : 0;
      c.Set(x, top + y, Rgb{Channel(end.r, mid.r, t, lift), Channel(end.g, mid.g, t, lift),
                            Channel(end.b, mid.b, t, lift)});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Canvas c(168, 56);
  Band(c, 0, Rgb{0x2F, 0x2F, 0x2E}, Rgb{0x41, 0x3E, 0x39});
  Band(c, 28, Rgb{0x36, 0x32, 0x2C}, Rgb{0x56, 0x4E, 0x41});
  return resources::SaveTo(argc, argv, c);
}
