// Bitmap 105: the play-list panel's toggle strip while the panel is hidden, 20 x 128 pixels:
// two frames of 10 x 128 side by side (normal at x 0, hover at x 10). A dark bar with a
// chevron pointing left, towards where the panel opens; the hover frame is lighter.
#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

void Frame(Canvas& c, int left, Rgb body, Rgb edge, Rgb mark) {
  c.Fill(left, 0, 10, 128, body);
  for (int y = 0; y < 128; ++y) c.Set(left, y, edge);
  // A chevron five rows either side of the middle, two pixels thick.
  for (int i = 0; i < 5; ++i) {
    const int x = left + 5 - (i < 3 ? i : 4 - i);
    c.Set(x, 59 + i, mark);
    c.Set(x + 1, 59 + i, mark);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Canvas c(20, 128);
  Frame(c, 0, {44, 44, 44}, {58, 58, 58}, {150, 150, 150});
  Frame(c, 10, {66, 66, 66}, {84, 84, 84}, {230, 230, 230});
  return resources::SaveTo(argc, argv, c);
}
