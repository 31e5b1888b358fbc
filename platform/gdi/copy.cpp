#include "platform/gdi/copy.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace platform {

// Rows of a surface start anywhere, and the library's copy runs a third slower on a short
// run from a source that is not aligned like its destination: here every store is aligned,
// whatever the source's alignment (the library's copy stays for buffers aligned alike). And a destination just past the source in the low 12
// address bits (the same column of a 4 KiB page, a few pixels on) makes every load wait for
// the store it seems to follow, which slowed the library's string-move copy ten times: in
// batches of 256 bytes, all loaded before any is stored, only the first load of a batch can
// meet such a store.
void CopyBytes(void* to, const void* from, std::size_t n) {
  constexpr std::size_t kBatch = 256, kVector = sizeof(__m128i);
  const std::uintptr_t gap = (reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from)) & 4095;
  const bool alike = gap % kVector == 0 && (gap == 0 || gap >= 2 * kBatch);
  if (n < kBatch || alike) {
    std::memcpy(to, from, n);
    return;
  }
  auto* out = static_cast<char*>(to);
  const auto* in = static_cast<const char*>(from);
  char* const end = out + n;
  // The first and the last 16 bytes go unaligned; the stores between them are aligned.
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - kVector));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
  const std::size_t head = (kVector - (reinterpret_cast<std::uintptr_t>(out) & (kVector - 1))) & (kVector - 1);
  out += head;
  in += head;
  n -= head;
  for (; n >= kBatch; n -= kBatch, in += kBatch, out += kBatch) {
    __m128i v[kBatch / kVector];
    for (std::size_t i = 0; i < kBatch / kVector; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + i);
    for (std::size_t i = 0; i < kBatch / kVector; ++i) _mm_store_si128(reinterpret_cast<__m128i*>(out) + i, v[i]);
  }
  for (; n >= kVector; n -= kVector, in += kVector, out += kVector)
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(end - kVector), last);
}

}  // namespace platform
