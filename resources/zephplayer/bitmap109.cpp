// Bitmap 109: the clear-list button's own background, 60 x 45 pixels, in the panel
// header's colour, so that the button's right columns blend into the header.
#include "resources/bmp_writer.h"

int main(int argc, char** argv) {
  resources::Canvas c(60, 45, resources::Rgb{40, 40, 40});
  return resources::SaveTo(argc, argv, c);
}
