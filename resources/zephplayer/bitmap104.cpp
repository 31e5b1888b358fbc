// Bitmap 104: the play-list panel's toggle strip while the panel shows, its chevron
// pointing right, towards the panel it hides.
#include "resources/zephplayer/toggle_strip.h"

int main(int argc, char** argv) {
  return resources::SaveTo(argc, argv, resources::ToggleStrip(resources::Chevron::Right));
}
