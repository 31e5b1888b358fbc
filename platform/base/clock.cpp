/*
 * Clock, calendar and random state live in one ClockState, made on first use and reset to its
 * defaults by a reset hook. NowMs, Today and Rnd each use the test's virtual time, fixed date or
 * scripted values when present, and otherwise the steady clock, local date or generator.
 */
#include "platform/base/clock.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <optional>
#include <random>

#include "platform/base/reset.h"

namespace platform {
namespace {

struct ClockState {
  bool isVirtual = false;
  std::uint64_t virtualNow = 0;
  std::optional<Date> today;
  // A fixed seed makes the sequence the same on every run, and after every reset, until Randomize
  // or SeedRandom is called.
  std::mt19937 rng{0x5eed};
  std::deque<float> scripted;
};

ClockState& S() {
  static ClockState s;
  return s;
}

const bool registered = (AddResetHook([] { S() = ClockState{}; }), true);

}  // namespace

std::uint64_t NowMs() {
  (void)registered;
  if (S().isVirtual) return S().virtualNow;
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void UseRealClock() { S().isVirtual = false; }
void UseVirtualClock(std::uint64_t startMs) {
  S().isVirtual = true;
  S().virtualNow = startMs;
}
bool IsVirtualClock() { return S().isVirtual; }
void AdvanceVirtualClock(std::uint64_t ms) {
  // On the real clock this does nothing, and virtual time is never moved backwards.
  if (S().isVirtual) S().virtualNow += ms;
}

Date Today() {
  // A date fixed by SetToday is returned until UseRealToday clears it.
  if (S().today) return *S().today;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so both are shifted to calendar values.
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}
void SetToday(const Date& d) { S().today = d; }
void UseRealToday() { S().today.reset(); }

float Rnd() {
  if (!S().scripted.empty()) {
    float v = S().scripted.front();
    S().scripted.pop_front();
    return v;
  }
  // The largest output, 0xFFFFFFFF >> 8 = 16777215, scales to about 0.99999994.
  return static_cast<float>(S().rng() >> 8) * (1.0f / 16777216.0f);  // 24 bits: never 1.0
}
void Randomize() { S().rng.seed(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())); }
void SeedRandom(std::uint32_t seed) { S().rng.seed(seed); }
void ScriptRandom(const float* values, int count) {
  for (int i = 0; i < count; ++i) S().scripted.push_back(values[i]);
}

}  // namespace platform
