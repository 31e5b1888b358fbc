#pragma once
// The pictures of the updater window's design: its background, the minimise button in
// its two states, the cross, and the window's icon.
#include "platform/forms/picture.h"

namespace Update {

inline constexpr int kBackgroundWidth = 328, kBackgroundHeight = 160;
inline constexpr int kButtonWidth = 27, kButtonHeight = 18;
inline constexpr int kCrossWidth = 21, kCrossHeight = 18;

forms::Picture BackgroundPicture();
forms::Picture MinimiseButtonPicture(bool hover);
forms::Picture CrossPicture();
// The compiled-in icon of the window, which the tray shows too.
forms::Picture WindowIcon();

}  // namespace Update
