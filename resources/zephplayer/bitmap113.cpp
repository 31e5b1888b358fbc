// Bitmap 113: the middle of the guest-book window's title bar, 1000 x 41 pixels; the
// window copies as much of it as it is wide.
#include "resources/zephplayer/guest_book_title.h"

int main(int argc, char** argv) {
  using namespace resources::guest_book;
  resources::Canvas c(1000, kBarHeight);
  Bar(c, 0, c.Width(), kBar);
  return resources::SaveTo(argc, argv, c);
}
