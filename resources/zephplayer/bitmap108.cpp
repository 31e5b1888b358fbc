// Bitmap 108: the player pane's bottom bar background, 3000 x 41 pixels: the palette's
// bottom-bar rows, a dark vertical gradient under a one-pixel highlight, which the skin's
// strip centred on the bar shares.
#include "resources/bmp_writer.h"
#include "resources/palette.h"

int main(int argc, char** argv) {
  resources::Canvas c(3000, 41);
  for (int y = 0; y < 41; ++y) c.Row(y, 0, 2999, resources::palette::BottomBarRow(y));
  return resources::SaveTo(argc, argv, c);
}
