/*
 * Checks the stub that BuildSubclassThunk writes into a SubclassThunk: its fixed bytes, the
 * instance and target pointers stored little-endian at their offsets, and that the bytes at the
 * returned address match the record. Calling the stub as a WNDPROC must reach the target with the
 * instance prepended and all four window arguments intact.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "controls/PublicData.h"

namespace {

struct Recorder {
  const void* self = nullptr;
  HWND hWnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  int calls = 0;
};

// Stores everything it was called with and returns a value that depends on msg, so each call's
// result can be checked.
LRESULT RecordingTarget(Recorder* instance, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  instance->self = instance;
  instance->hWnd = hWnd;
  instance->msg = msg;
  instance->wParam = wParam;
  instance->lParam = lParam;
  ++instance->calls;
  return static_cast<LRESULT>(0x7EDCBA9876543210LL) - msg;
}

// Assembles eight bytes from the highest address down, so byte 0 ends up least significant.
std::uint64_t ReadLittleEndian64(const std::uint8_t* at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

TEST(SubclassThunkCode, BytesCarryInstanceAndTargetLittleEndian) {
  Recorder rec;
  PublicData::SubclassThunk thunk;
  const std::uintptr_t address = PublicData::BuildSubclassThunk(thunk, &rec, &RecordingTarget);
  ASSERT_NE(address, 0u);
  EXPECT_EQ(thunk.ThunkAddress, address);

  // Only comparisons are made: the fixed bytes 0 to 13, the instance pointer at
  // kThunkInstanceOffset, bytes 22 and 23, the target pointer at kThunkTargetOffset, and the final
  // bytes 32 and 33.
  const std::uint8_t moves[12] = {0x49, 0x89, 0xC8, 0x48, 0x89, 0xD1, 0x48, 0x89, 0xF2, 0x48, 0x89, 0xFE};
  EXPECT_EQ(std::memcmp(thunk.Code.data(), moves, sizeof moves), 0);
  EXPECT_EQ(thunk.Code[12], 0x48);
  EXPECT_EQ(thunk.Code[13], 0xBF);
  EXPECT_EQ(ReadLittleEndian64(&thunk.Code[PublicData::kThunkInstanceOffset]), reinterpret_cast<std::uintptr_t>(&rec));
  EXPECT_EQ(thunk.Code[22], 0x48);
  EXPECT_EQ(thunk.Code[23], 0xB8);
  EXPECT_EQ(ReadLittleEndian64(&thunk.Code[PublicData::kThunkTargetOffset]),
            reinterpret_cast<std::uintptr_t>(&RecordingTarget));
  EXPECT_EQ(thunk.Code[32], 0xFF);
  EXPECT_EQ(thunk.Code[33], 0xE0);
  // What runs is what the record shows.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(address), thunk.Code.data(), thunk.Code.size()), 0);
}

// Two stubs for the same target differ only in the instance they carry, so each call lands on its
// own Recorder.
TEST(SubclassThunkCode, CallingTheStubReachesTheTargetWithTheInstanceFirst) {
  Recorder first, second;
  PublicData::SubclassThunk thunkA, thunkB;
  const auto procA = reinterpret_cast<WNDPROC>(PublicData::BuildSubclassThunk(thunkA, &first, &RecordingTarget));
  const auto procB = reinterpret_cast<WNDPROC>(PublicData::BuildSubclassThunk(thunkB, &second, &RecordingTarget));
  ASSERT_NE(procA, procB);

  // Full 64-bit arguments survive the register shuffle.
  const HWND window = reinterpret_cast<HWND>(0x1122334455667788ULL);
  // Every byte of the window, wParam and lParam values is distinct and the high bits are set, so a
  // swapped, truncated or sign-changed argument fails the checks below.
  const WPARAM wParam = 0x8877665544332211ULL;
  const LPARAM lParam = -0x0102030405060708LL;
  EXPECT_EQ(procA(window, 0x020A, wParam, lParam), static_cast<LRESULT>(0x7EDCBA9876543210LL) - 0x020A);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.self, &first);
  EXPECT_EQ(first.hWnd, window);
  EXPECT_EQ(first.msg, 0x020Au);
  EXPECT_EQ(first.wParam, wParam);
  EXPECT_EQ(first.lParam, lParam);
  EXPECT_EQ(second.calls, 0);

  procB(window, 0x0200, 1, 2);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(first.calls, 1);
}

}  // namespace
