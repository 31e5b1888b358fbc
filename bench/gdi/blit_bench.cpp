// BitBlt of 800 x 600 pixels between two surfaces against one memcpy of the same bytes,
// in one run, alternating, best of rounds, so that the ratio does not depend on the
// machine. Two cases: whole rows of surfaces of one width (a single block), and rows that
// start at any x of a wider surface (a copy row by row, the destination at any offset
// from the source). Targets: at most 1.5 and 1.2 times memcpy. Exits 1 on a miss.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gdi/back_buffer.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kRounds = 100, kIterations = 10;
constexpr double kWholeTarget = 1.5, kRowsTarget = 1.2;

// Keeps the compiler from dropping a copy whose result is never read.
void Touch(void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <class F>
double Micros(F&& copy) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kIterations; ++i) copy();
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  return took.count() / kIterations;
}

}  // namespace

int main() {
  // Surfaces of the copy's width, and wider ones whose rows the copy starts at x 1 to 7.
  platform::BackBuffer src(nullptr, kWidth, kHeight), dst(nullptr, kWidth, kHeight), wideSrc(nullptr, kWidth + 8, kHeight),
      wideDst(nullptr, kWidth + 8, kHeight);
  for (HDC dc : {src.Dc(), wideSrc.Dc()}) platform::SurfaceOf(dc)->Fill(RGB(12, 34, 56));
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * sizeof(COLORREF);
  std::vector<unsigned char> from(bytes, 0x5A), to(bytes);

  // Warm every path up once so that page faults fall outside the measurement.
  BitBlt(dst.Dc(), 0, 0, kWidth, kHeight, src.Dc(), 0, 0, SRCCOPY);
  BitBlt(wideDst.Dc(), 1, 0, kWidth, kHeight, wideSrc.Dc(), 0, 0, SRCCOPY);
  std::memcpy(to.data(), from.data(), bytes);

  double whole = 1e300, copy = 1e300;
  std::vector<double> rows(8, 1e300);  // by offset: destination x 1-7 from source x 0, and x 0 from x 3
  for (int r = 0; r < kRounds; ++r) {
    whole = std::min(whole, Micros([&] {
      BitBlt(dst.Dc(), 0, 0, kWidth, kHeight, src.Dc(), 0, 0, SRCCOPY);
      Touch(platform::SurfaceOf(dst.Dc())->Row(0));
    }));
    copy = std::min(copy, Micros([&] {
      std::memcpy(to.data(), from.data(), bytes);
      Touch(to.data());
    }));
    for (int x = 0; x < 8; ++x) {
      const int dx = x == 0 ? 0 : x, sx = x == 0 ? 3 : 0;
      rows[static_cast<std::size_t>(x)] = std::min(rows[static_cast<std::size_t>(x)], Micros([&] {
        BitBlt(wideDst.Dc(), dx, 0, kWidth, kHeight, wideSrc.Dc(), sx, 0, SRCCOPY);
        Touch(platform::SurfaceOf(wideDst.Dc())->Row(0));
      }));
    }
  }
  const double worstRows = *std::max_element(rows.begin(), rows.end());
  std::printf("memcpy of %zu bytes: %.1f us\n", bytes, copy);
  std::printf("BitBlt %dx%d, whole rows: %.1f us, ratio %.2f (target <= %.2f)\n", kWidth, kHeight, whole,
              whole / copy, kWholeTarget);
  for (std::size_t x = 0; x < rows.size(); ++x) std::printf("  rows at offset %zu: %.1f us\n", x, rows[x]);
  std::printf("BitBlt %dx%d, rows at any x: worst %.1f us, ratio %.2f (target <= %.2f)\n", kWidth, kHeight,
              worstRows, worstRows / copy, kRowsTarget);
  return whole / copy <= kWholeTarget && worstRows / copy <= kRowsTarget ? 0 : 1;
}
