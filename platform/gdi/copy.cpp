#include "platform/gdi/copy.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace platform {

// A destination just past the source in the low 12 address bits (the same column of a 4 KiB
// page, a few pixels on) makes every load wait for the store it seems to follow, and the
// library's string-move copy runs ten times slower there. In batches of 256 bytes, all
// loaded before any is stored, only the first load of a batch can meet such a store.
void CopyBytes(void* to, const void* from, std::size_t n) {
  constexpr std::size_t kBatch = 256;
  const std::uintptr_t gap = (reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from)) & 4095;
  if (gap == 0 || gap >= 128 || n < 1024) {
    std::memcpy(to, from, n);
    return;
  }
  auto* out = static_cast<char*>(to);
  const auto* in = static_cast<const char*>(from);
  for (; n >= kBatch; n -= kBatch, in += kBatch, out += kBatch) {
    __m128i v[kBatch / 16];
    for (std::size_t i = 0; i < kBatch / 16; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + i);
    for (std::size_t i = 0; i < kBatch / 16; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + i, v[i]);
  }
  std::memcpy(out, in, n);
}

}  // namespace platform
