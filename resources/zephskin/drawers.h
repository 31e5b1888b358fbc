#pragma once
// The drawers of the skin's pictures. Each returns the whole picture, all frames side by
// side, as the table in skin.h gives it.
#include <string_view>
#include <vector>

#include "resources/bmp_writer.h"
#include "resources/ico_writer.h"
#include "resources/type.h"

namespace zephskin {

using resources::Canvas;

// The looks of a 41-row bar area: the vertical profile each frame is painted with.
enum class Look { kBar, kHover, kPressed, kDanger, kDangerPressed, kSelected, kBottomBar };

// Paints columns [x, x + w) of a 41-row canvas with the look's profile.
void Backdrop(Canvas& c, int x, int w, Look look);

Canvas TitleMiddle();
Canvas LeftCap();
Canvas RightCap();
Canvas Logo(const resources::Type& type);

enum class Glyph { kClose, kMaximise, kRestore, kMinimise, kFeedback };
Canvas CaptionButton(Glyph glyph, int frameWidth);

Canvas Tab(const resources::Type& type, std::u32string_view caption);
Canvas BottomStrip(const resources::Type& type);

std::vector<resources::IconBitmap> Icon();

}  // namespace zephskin
