// Bitmap 108: the player pane's bottom bar background, 3000 x 41 pixels: a dark vertical
// gradient under a one-pixel highlight.
#include "resources/bmp_writer.h"

int main(int argc, char** argv) {
  resources::Canvas c(3000, 41);
  for (int y = 0; y < 41; ++y) {
    const auto v = static_cast<unsigned char>(y == 0 ? 64 : 50 - 16 * y / 40);
    c.Row(y, 0, 2999, resources::Rgb{v, v, v});
  }
  return resources::SaveTo(argc, argv, c);
}
