#pragma once
// The colours of the main window's dark skin, shared by every picture drawer so that the
// skin files, the window's own design pictures and the other windows' pictures agree.
#include <cstdint>

#include "resources/bmp_writer.h"

namespace resources::palette {

// The window background behind the panes (&H1F1F1F).
inline constexpr Rgb kWindow{0x1F, 0x1F, 0x1F};

// The title bar, top to bottom: a one-pixel highlight, a sheen that settles into the flat
// body by row 16, and a darker floor row above the black line under the bar.
inline constexpr Rgb kBarHighlight{0x46, 0x49, 0x50};
inline constexpr Rgb kBarSheen{0x36, 0x39, 0x3F};
inline constexpr Rgb kBar{0x2A, 0x2C, 0x31};
inline constexpr Rgb kBarFloor{0x21, 0x22, 0x26};

// Hover: the same profile, lighter.
inline constexpr Rgb kHoverHighlight{0x5E, 0x62, 0x6A};
inline constexpr Rgb kHoverSheen{0x4C, 0x50, 0x57};
inline constexpr Rgb kHover{0x40, 0x43, 0x4A};

// The accent: pressed buttons, the selected tab, marks (the play list's orange marker).
inline constexpr Rgb kAccent{0xFF, 0x96, 0x00};
inline constexpr Rgb kAccentLight{0xFF, 0xB2, 0x3E};
inline constexpr Rgb kAccentDeep{0xD9, 0x7A, 0x00};
inline constexpr Rgb kAccentPressedSheen{0xE6, 0x8C, 0x1A};
// A selected tab: the bar lit warm, glowing towards its accent underline.
inline constexpr Rgb kSelectedSheen{0x4E, 0x47, 0x3E};
inline constexpr Rgb kSelected{0x3F, 0x38, 0x30};

// Close: red on hover, deeper when pressed.
inline constexpr Rgb kDangerSheen{0xEC, 0x5F, 0x66};
inline constexpr Rgb kDanger{0xE0, 0x43, 0x4B};
inline constexpr Rgb kDangerPressedSheen{0xC2, 0x3A, 0x41};
inline constexpr Rgb kDangerDeep{0xB2, 0x2F, 0x36};

// Glyphs and text on the bar.
inline constexpr Rgb kGlyph{0xB4, 0xB8, 0xBF};
inline constexpr Rgb kGlyphHot{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kText{0x9C, 0xA1, 0xA9};
inline constexpr Rgb kTextHot{0xE9, 0xEB, 0xEE};
inline constexpr Rgb kTextSelected{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kDivider{0x37, 0x3A, 0x40};

// The player pane's bottom bar (41 px): a highlight row over a grey falling from 50 to 34.
// The bar's background picture and the skin's strip centred on it share these rows.
constexpr Rgb BottomBarRow(int y) {
  const auto v = static_cast<std::uint8_t>(y == 0 ? 64 : 50 - 16 * y / 40);
  return {v, v, v};
}
inline constexpr Rgb kGrip{0x4A, 0x4E, 0x55};
inline constexpr Rgb kFaintText{0x6C, 0x71, 0x79};

}  // namespace resources::palette
