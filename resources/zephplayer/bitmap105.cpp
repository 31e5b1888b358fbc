// Bitmap 105: the play-list panel's toggle strip while the panel is hidden, its chevron
// pointing left, towards where the panel opens.
#include "resources/zephplayer/toggle_strip.h"

int main(int argc, char** argv) {
  return resources::SaveTo(argc, argv, resources::ToggleStrip(resources::Chevron::Left));
}
