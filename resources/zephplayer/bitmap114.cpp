// Bitmap 114: the left end of the guest-book window's title bar, 8 x 42 pixels: the main
// window's left cap in rows 0 to 40, which the window copies, and the window's background
// in the unused row 41.
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

int main(int argc, char** argv) {
  const resources::Canvas cap = zephskin::LeftCap();
  resources::Canvas c(cap.Width(), cap.Height() + 1, resources::palette::kWindow);
  for (int y = 0; y < cap.Height(); ++y)
    for (int x = 0; x < cap.Width(); ++x) c.Set(x, y, cap.Get(x, y));
  return resources::SaveTo(argc, argv, c);
}
