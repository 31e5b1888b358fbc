// Bitmap 110: the play-list panel's header, 261 x 45 pixels: a flat dark band (its right
// part, under the clear-list button, in the button's colour), an accent bar at the left,
// a list glyph and a separator line at the bottom.
#include "resources/bmp_writer.h"
#include "resources/palette.h"

int main(int argc, char** argv) {
  using resources::Rgb;
  resources::Canvas c(261, 45, Rgb{40, 40, 40});
  c.Fill(0, 12, 3, 21, resources::palette::kAccent);
  for (int i = 0; i < 3; ++i) {
    c.Fill(12, 15 + 6 * i, 3, 3, Rgb{200, 200, 200});
    c.Fill(18, 16 + 6 * i, 14, 1, Rgb{200, 200, 200});
  }
  c.Row(44, 0, 260, Rgb{20, 20, 20});
  return resources::SaveTo(argc, argv, c);
}
