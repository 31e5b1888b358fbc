#pragma once
// The main window's skin as the build draws it into the program folder: zephskin/skin/
// holds the pictures below, zephskin/icon.ico the window's icon. A strip holds its frames
// side by side: normal, hover, then pressed (caption buttons) or selected (tabs).
//
// Each frame has a probe: a point in the frame's own coordinates (frame f starts at source
// x f * frameWidth; on the window, add the frame's destination). The drawer fills the
// square of side 2 * kProbeRadius + 1 around it (clipped to the frame) with one colour
// (within kProbeFlatness), away from glyphs and frame edges; on caption buttons it lies in rows 24 to 39,
// which hold no glyph, so no JPEG block there mixes a glyph in. A decoded picture matches
// it within kProbeTolerance on each channel, and the frames of one strip differ by more than
// twice that on some channel, so a probe tells them apart.
#include <string_view>

#include "resources/bmp_writer.h"
#include "resources/palette.h"

namespace zephskin {

using resources::Rgb;

inline constexpr const char* kSkinFolder = "zephskin/skin";
inline constexpr const char* kIconFile = "zephskin/icon.ico";
inline constexpr int kBarHeight = 41;
inline constexpr int kProbeRadius = 4;
inline constexpr int kProbeTolerance = 8;
inline constexpr int kProbeFlatness = 2;
// The sides of the icon's images; the platform picks 32 for a window.
inline constexpr int kIconSides[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

struct Probe {
  int x, y;  // within the frame
  Rgb colour;
};

struct SkinPicture {
  const char* file;  // in kSkinFolder, in this letter case
  int frameWidth;
  int frames;  // side by side; the picture is frames * frameWidth wide
  Probe probe[3];
  int Width() const { return frameWidth * frames; }
};

namespace p = resources::palette;

// In the order the window loads them.
inline constexpr SkinPicture kPictures[] = {
    // Title-bar middle: wide enough for a 3840-px screen. Its probe shows on the window
    // between the logo and the tabs (window x 168).
    {"biaotilan.jpg", 3840, 1, {{160, 31, p::kBar}}},
    {"Z.jpg", 8, 1, {{4, 31, p::kBar}}},
    {"Y.jpg", 8, 1, {{4, 31, p::kBar}}},
    {"Close.jpg", 32, 3, {{16, 30, p::kBar}, {16, 30, p::kDanger}, {16, 30, p::kDangerDeep}}},
    {"max-1.jpg", 30, 3, {{15, 30, p::kBar}, {15, 30, p::kHover}, {15, 30, p::kAccentDeep}}},
    {"min.jpg", 32, 3, {{16, 30, p::kBar}, {16, 30, p::kHover}, {16, 30, p::kAccentDeep}}},
    {"hp.jpg", 34, 3, {{17, 30, p::kBar}, {17, 30, p::kHover}, {17, 30, p::kAccentDeep}}},
    {"max-2.jpg", 30, 3, {{15, 30, p::kBar}, {15, 30, p::kHover}, {15, 30, p::kAccentDeep}}},
    {"bf.jpg", 107, 3, {{10, 24, p::kBar}, {10, 24, p::kHover}, {10, 24, p::kSelected}}},
    {"pk.jpg", 107, 3, {{10, 24, p::kBar}, {10, 24, p::kHover}, {10, 24, p::kSelected}}},
    // The bottom bar's strip, by which the window is dragged: the bar's own rows, which
    // fall by one level every two or three rows.
    {"lbl.jpg", 455, 1, {{20, 24, p::BottomBarRow(24)}}},
    {"logo.jpg", 150, 1, {{145, 31, p::kBar}}},
    {"jp.jpg", 107, 3, {{10, 24, p::kBar}, {10, 24, p::kHover}, {10, 24, p::kSelected}}},
    {"zb.jpg", 107, 3, {{10, 24, p::kBar}, {10, 24, p::kHover}, {10, 24, p::kSelected}}},
};

// The table's row for a file name, or null.
constexpr const SkinPicture* FindPicture(std::string_view file) {
  for (const SkinPicture& pic : kPictures)
    if (file == pic.file) return &pic;
  return nullptr;
}

}  // namespace zephskin
