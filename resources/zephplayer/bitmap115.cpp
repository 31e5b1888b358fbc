// Bitmap 115: the guest-book window's close button, the main window's: three frames of
// 32 x 41 pixels side by side, normal (x 0), under the pointer (x 32) and pressed (x 64).
#include "resources/zephskin/drawers.h"

int main(int argc, char** argv) {
  return resources::SaveTo(argc, argv, zephskin::CaptionButton(zephskin::Glyph::kClose, 32));
}
