// Bitmap 101 of the updater: the progress bar's parts, 10 x 10 pixels at 24 bits.
//
// Columns, each slice the full 10 rows:
//   0-2  left end of the filled bar: frame column 0, then two fill columns
//   3-4  fill, stretched across the middle
//   5-7  right end of the filled bar: two fill columns, then frame column 7
//   8-9  empty track, stretched over what lies above the value
// A pale blue-grey frame around a green fill that darkens towards the bottom; the track
// fades from white to light grey.
#include <cstdint>

#include "resources/bmp_writer.h"

namespace {

constexpr int kSize = 10;

// RRGGBB by row, columns 0 to 9.
constexpr std::uint32_t kPixels[kSize][kSize] = {
    {0xEAF3F6, 0xD4E5EB, 0xCCDFE7, 0xCCDFE7, 0xCCDFE7, 0xCCDFE7, 0xCCDFE7, 0xEAF3F6, 0xCCDFE7, 0xCCDFE7},
    {0xCFE0E8, 0xE4F0DE, 0xEAF6DB, 0xE9F5DB, 0xE9F5DB, 0xE8F4DB, 0xE4F0DE, 0xCFE0E8, 0xFFFFFF, 0xFFFFFF},
    {0xC9DCE5, 0xD9EDC6, 0xBFE19D, 0xC2E2A1, 0xC2E2A1, 0xC6E4A8, 0xE4F2D8, 0xC9DCE5, 0xFCFDFD, 0xFCFDFD},
    {0xC8DBE3, 0xD3E9BF, 0xB4DB94, 0xB7DC98, 0xB7DC98, 0xBCDE9F, 0xE0EFD1, 0xC8DBE3, 0xF8F9F9, 0xF8F9F9},
    {0xC6D9E2, 0xCAE5B3, 0xA3D188, 0xA7D38C, 0xA7D38C, 0xADD693, 0xD9EBC7, 0xC6D9E2, 0xF1F4F5, 0xF1F4F5},
    {0xC4D7E0, 0xBBDBA0, 0x80BD68, 0x86C06E, 0x86C06E, 0x90C577, 0xCFE5B9, 0xC4D7E0, 0xE7ECED, 0xE7ECED},
    {0xC3D5DE, 0xAED697, 0x73B362, 0x79B767, 0x79B767, 0x83BD6F, 0xC4E1AF, 0xC3D5DE, 0xE1E8E9, 0xE1E8E9},
    {0xC1D3DD, 0x9DD18E, 0x67AB5B, 0x6CAF60, 0x6CAF60, 0x75B568, 0xB3DDA6, 0xC1D3DD, 0xDEE6E8, 0xDEE6E8},
    {0xC4D5DE, 0xABE1A9, 0xA2E598, 0xA3E599, 0xA3E599, 0xA4E49B, 0xB6E3B8, 0xC4D5DE, 0xE6EFF1, 0xE6EFF1},
    {0xE3ECF1, 0xC3D4DD, 0xBED0DA, 0xBED0DA, 0xBED0DA, 0xBED0DA, 0xBED0DA, 0xE3ECF1, 0xBED0DA, 0xBED0DA},
};

}  // namespace

int main(int argc, char** argv) {
  resources::Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const std::uint32_t v = kPixels[y][x];
      canvas.Set(x, y, {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                        static_cast<std::uint8_t>(v)});
    }
  }
  return resources::SaveTo(argc, argv, canvas);
}
