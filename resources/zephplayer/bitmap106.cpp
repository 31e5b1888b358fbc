// Bitmap 106: the clear-list button's strip, 63 x 45 pixels: three frames of 21 x 45 side
// by side (normal at x 0, hover at x 21, pressed at x 42). The button shows only the top
// 31 rows of a frame: a rounded square with a cross, on the panel header's colour.
#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

constexpr Rgb kHeader{40, 40, 40};

void Frame(Canvas& c, int left, Rgb body, Rgb mark) {
  c.Fill(left, 0, 21, 45, kHeader);
  c.Row(5, left + 4, left + 16, body);
  c.Fill(left + 3, 6, 15, 17, body);
  c.Row(23, left + 4, left + 16, body);
  for (int i = 0; i < 9; ++i) {
    c.Set(left + 6 + i, 10 + i, mark);
    c.Set(left + 7 + i, 10 + i, mark);
    c.Set(left + 14 - i, 10 + i, mark);
    c.Set(left + 15 - i, 10 + i, mark);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Canvas c(63, 45, kHeader);
  Frame(c, 0, {58, 58, 58}, {170, 170, 170});
  Frame(c, 21, {80, 80, 80}, {240, 240, 240});
  Frame(c, 42, {30, 30, 30}, {200, 90, 60});
  return resources::SaveTo(argc, argv, c);
}
