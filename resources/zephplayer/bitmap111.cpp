// Bitmap 111: the splitter's background, 10 x 8 pixels, stretched over the splitter: a dark
// bar with a lighter left edge and a darker right one.
#include "resources/bmp_writer.h"

int main(int argc, char** argv) {
  using resources::Rgb;
  resources::Canvas c(10, 8, Rgb{36, 36, 36});
  c.Fill(0, 0, 1, 8, Rgb{56, 56, 56});
  c.Fill(9, 0, 1, 8, Rgb{24, 24, 24});
  return resources::SaveTo(argc, argv, c);
}
