#pragma once
// Number rules of the platform and its runtime.
#include <cstdint>

#include "platform/base/types.h"

// (a * b) / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or
// the result does not fit in an int.
int MulDiv(int a, int b, int c);

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// The runtime's conversion to a whole number: nearest, halves to even (CLng, CInt).
std::int64_t RoundHalfEven(double v);
inline std::int32_t CLng(double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); }

// Twips are kept as doubles; only placing a pixel rounds.
inline double PixelsToTwips(double px) { return px * kTwipsPerPixel; }
inline int TwipsToPixels(double twips) { return static_cast<int>(RoundHalfEven(twips / kTwipsPerPixel)); }

}  // namespace platform
