#pragma once
// The process's clock and calendar. The programs run on the real clock; tests switch to a
// virtual one and move it forward themselves (the windows module fires due timers as it
// moves).
#include <compare>
#include <cstdint>

namespace platform {

// Milliseconds on a monotonic scale.
std::uint64_t NowMs();

void UseRealClock();
// Virtual time starts at startMs and only moves when AdvanceVirtualClock is called.
void UseVirtualClock(std::uint64_t startMs = 0);
bool IsVirtualClock();
// Moves virtual time to NowMs() + ms (no effect on the real clock). Timers do not fire
// here: see platform::AdvanceTime in the windows module.
void AdvanceVirtualClock(std::uint64_t ms);

struct Date {
  int year = 0, month = 0, day = 0;
  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date&, const Date&) = default;
};
// Today in local time; a test may fix it.
Date Today();
void SetToday(const Date& d);
void UseRealToday();

// The runtime's random source: Rnd gives [0, 1). Seeded from the time in the programs;
// a test seeds it or scripts its values.
float Rnd();
void Randomize();
void SeedRandom(std::uint32_t seed);
// Scripted values are returned first, in order, before the generator is asked again.
void ScriptRandom(const float* values, int count);

}  // namespace platform
