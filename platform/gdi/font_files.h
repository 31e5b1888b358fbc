#pragma once
// Where the platform finds its CJK font, in order of preference, and how its glyphs are
// rendered. The skin drawers read the same list and the same rendering, so that captions
// drawn at build time match the text drawn at run time.
#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::gdi {

inline constexpr const char* kCjkFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

// Outlines only, light hinting, rendered in grey levels (FT_RENDER_MODE_NORMAL) at every
// size: small text is as smooth as large.
inline constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
// Coverage a is blended as (a / 255) ^ kInkGamma: a slight gamma keeps light text on a
// dark ground from looking thin.
inline constexpr double kInkGamma = 0.8;

}  // namespace platform::gdi
