/*
 * MulDiv scales through a 64-bit product and rounds halves away from zero; RoundHalfEven uses
 * nearbyint, which rounds halves to even under the default rounding mode.
 */
#include "platform/base/arith.h"

#include <cmath>
#include <cstdlib>
#include <limits>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t num = static_cast<std::int64_t>(a) * b;
  const std::int64_t den = c;
  std::int64_t q = num / den;
  const std::int64_t r = num % den;
  // MulDiv(5, 1, 2) gives q = 2 and r = 1, and 2 >= 2 moves q to 3; MulDiv(-5, 1, 2) gives q = -2
  // and r = -1, and the differing signs move it to -3.
  if (2 * std::llabs(r) >= std::llabs(den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
  if (q < std::numeric_limits<int>::min() || q > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(q);
}

namespace platform {

std::int64_t RoundHalfEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

}  // namespace platform
