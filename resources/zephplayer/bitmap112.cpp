// Bitmap 112: the toggle strip's cursor, 32 x 32 pixels: a white pointing hand outlined in
// black, on magenta, the transparent key.
#include "resources/bmp_writer.h"

int main(int argc, char** argv) {
  using resources::Rgb;
  constexpr Rgb kKey{255, 0, 255}, kInk{0, 0, 0}, kPaper{255, 255, 255};
  resources::Canvas c(32, 32, kKey);
  // The finger, then the palm, each outlined.
  c.Fill(9, 1, 6, 14, kInk);
  c.Fill(10, 2, 4, 13, kPaper);
  c.Fill(4, 13, 20, 14, kInk);
  c.Fill(5, 14, 18, 12, kPaper);
  c.Fill(10, 13, 4, 2, kPaper);
  for (int x : {15, 19}) c.Fill(x, 14, 1, 5, kInk);
  return resources::SaveTo(argc, argv, c);
}
