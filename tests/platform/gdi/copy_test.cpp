#include "platform/gdi/copy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Gaps of a destination from its source within a page (small ones, odd ones that leave
// the two unlike in alignment, large ones), and lengths around the batch and the vector;
// the bytes around the destination stay as they were.
TEST(CopyBytes, CopiesExactlyTheBytesAtEveryGapAndLength) {
  constexpr std::size_t kPage = 4096, kGuard = 64;
  std::vector<unsigned char> memory(8 * kPage);
  const auto base = reinterpret_cast<std::uintptr_t>(memory.data());
  const std::size_t aligned = (kPage - base % kPage) % kPage;  // the first page boundary inside
  unsigned char* from = memory.data() + aligned;
  for (std::size_t i = 0; i < 2 * kPage; ++i) from[i] = static_cast<unsigned char>(i * 7 + i / 251);
  for (std::size_t gap : {0, 1, 3, 4, 12, 17, 64, 127, 128, 1000, 1001}) {
    for (std::size_t n : {1, 15, 16, 255, 256, 257, 271, 272, 511, 1023, 1024, 1025, 3200, 3333}) {
      SCOPED_TRACE(testing::Message() << "gap " << gap << ", " << n << " bytes");
      unsigned char* to = from + 3 * kPage + gap;  // the same column of a later page, gap on
      for (std::size_t i = 0; i < n + 2 * kGuard; ++i) to[i - kGuard] = 0xEE;
      platform::CopyBytes(to, from, n);
      for (std::size_t i = 0; i < kGuard; ++i) ASSERT_EQ(*(to - kGuard + i), 0xEE) << "before, " << i;
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(to[i], from[i]) << i;
      for (std::size_t i = 0; i < kGuard; ++i) ASSERT_EQ(to[n + i], 0xEE) << "after, " << i;
    }
  }
}

}  // namespace
