#pragma once
// Best-of timing shared by the shell's benchmarks: the fastest of several rounds, so that
// the ratio between two runs in one process hardly depends on the machine.
#include <algorithm>
#include <chrono>

namespace bench {

// Keeps the compiler from dropping work whose result is never read.
inline void Touch(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <class F>
double BestMillis(int rounds, F&& work) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace bench
