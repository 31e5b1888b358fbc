// Bitmap 113: the middle of the guest-book window's title bar, 1000 x 41 pixels, the main
// window's title-bar profile; the window copies as much of it as it is wide.
#include "resources/zephskin/drawers.h"

int main(int argc, char** argv) {
  resources::Canvas c(1000, 41);
  zephskin::Backdrop(c, 0, c.Width(), zephskin::Look::kBar);
  return resources::SaveTo(argc, argv, c);
}
