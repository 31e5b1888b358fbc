// BitBlt of a whole 800 x 600 surface against one memcpy of the same bytes, in one run, so
// that the ratio does not depend on the machine. The target is at most 1.5 times memcpy.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/back_buffer.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kRounds = 9, kIterations = 100;

// Keeps the compiler from dropping a copy whose result is never read.
void Touch(void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <class F>
double BestMicros(F&& copy) {
  double best = 1e300;
  for (int r = 0; r < kRounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kIterations; ++i) copy();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / kIterations);
  }
  return best;
}

}  // namespace

int main() {
  platform::BackBuffer src(nullptr, kWidth, kHeight), dst(nullptr, kWidth, kHeight);
  platform::SurfaceOf(src.Dc())->Fill(RGB(12, 34, 56));
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * sizeof(COLORREF);
  std::vector<unsigned char> from(bytes, 0x5A), to(bytes);

  // Warm both paths up once so that page faults fall outside the measurement.
  BitBlt(dst.Dc(), 0, 0, kWidth, kHeight, src.Dc(), 0, 0, SRCCOPY);
  std::memcpy(to.data(), from.data(), bytes);

  double blit = 0, copy = 0, rows = 0;
  // Alternate the two so that both see the same state of the machine.
  for (int pass = 0; pass < 3; ++pass) {
    const double b = BestMicros([&] {
      BitBlt(dst.Dc(), 0, 0, kWidth, kHeight, src.Dc(), 0, 0, SRCCOPY);
      Touch(platform::SurfaceOf(dst.Dc())->Row(0));
    });
    const double c = BestMicros([&] {
      std::memcpy(to.data(), from.data(), bytes);
      Touch(to.data());
    });
    // One column short of the full width: the copy goes row by row.
    const double r = BestMicros([&] {
      BitBlt(dst.Dc(), 1, 0, kWidth - 1, kHeight, src.Dc(), 0, 0, SRCCOPY);
      Touch(platform::SurfaceOf(dst.Dc())->Row(0));
    });
    rows = pass == 0 ? r : std::min(rows, r);
    blit = pass == 0 ? b : std::min(blit, b);
    copy = pass == 0 ? c : std::min(copy, c);
  }
  const double ratio = blit / copy;
  std::printf("BitBlt %dx%d SRCCOPY: %.1f us\n", kWidth, kHeight, blit);
  std::printf("BitBlt %dx%d row by row: %.1f us\n", kWidth - 1, kHeight, rows);
  std::printf("memcpy of %zu bytes:  %.1f us\n", bytes, copy);
  std::printf("ratio: %.2f (target <= 1.50); row by row %.2f\n", ratio, rows / copy);
  return 0;
}
