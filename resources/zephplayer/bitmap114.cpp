// Bitmap 114: the left end of the guest-book window's title bar, 8 x 42 pixels, of which
// the window copies rows 0 to 40: the bar's profile with the window's edge in column 0,
// rounded off by the window's corner.
#include "resources/zephplayer/guest_book_title.h"

int main(int argc, char** argv) {
  using namespace resources::guest_book;
  resources::Canvas c(8, kBarHeight + 1, kEdge);
  Bar(c, 0, c.Width(), kBar);
  for (int y = 0; y < kBarHeight; ++y) c.Set(0, y, Mix(RowColour(kBar, y), kEdge, 0.5));
  return resources::SaveTo(argc, argv, c);
}
