#include "controls/PublicData.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "controls/SFVScrollBar.h"
#include "platform/windows/windows.h"

namespace PublicData {
namespace {

void PutLittleEndian64(std::uint8_t* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::array<std::uint8_t, kThunkCodeSize> StubBytes(std::uint64_t instance, std::uint64_t target) {
  std::array<std::uint8_t, kThunkCodeSize> code = {
      0x49, 0x89, 0xC8,  // mov r8, rcx
      0x48, 0x89, 0xD1,  // mov rcx, rdx
      0x48, 0x89, 0xF2,  // mov rdx, rsi
      0x48, 0x89, 0xFE,  // mov rsi, rdi
      0x48, 0xBF, 0, 0, 0, 0, 0, 0, 0, 0,  // movabs rdi, instance
      0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // movabs rax, target
      0xFF, 0xE0,                          // jmp rax
  };
  PutLittleEndian64(code.data() + kThunkInstanceOffset, instance);
  PutLittleEndian64(code.data() + kThunkTargetOffset, target);
  return code;
}

}  // namespace

std::uintptr_t ExecutablePage::Load(const std::uint8_t* code, std::size_t size) {
  Release();
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t length = (size + page - 1) / page * page;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return 0;
  std::memcpy(base, code, size);
  // Never writable and executable at once.
  if (mprotect(base, length, PROT_READ | PROT_EXEC) != 0) {
    munmap(base, length);
    return 0;
  }
  base_ = base;
  size_ = length;
  return Address();
}

void ExecutablePage::Release() {
  if (base_ != nullptr) munmap(base_, size_);
  base_ = nullptr;
  size_ = 0;
}

SubclassThunk::~SubclassThunk() {
  if (HookedWindow != nullptr && IsWindow(HookedWindow) &&
      static_cast<std::uintptr_t>(GetWindowLongA(HookedWindow, GWL_WNDPROC)) == ThunkAddress) {
    SetWindowLongA(HookedWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
  }
}

std::uintptr_t BuildSubclassThunk(SubclassThunk& rec, const void* instance, std::uintptr_t target) {
  // Rewriting an installed stub would pull the code out from under its window.
  if (rec.HookedWindow != nullptr) return rec.ThunkAddress;
  rec.Code = StubBytes(reinterpret_cast<std::uintptr_t>(instance), target);
  rec.ThunkAddress = rec.Page.Load(rec.Code.data(), rec.Code.size());
  return rec.ThunkAddress;
}

void SubclassWindow(SubclassThunk& rec, HWND hWnd, const void* instance, std::uintptr_t target) {
  if (rec.HookedWindow != nullptr) return;
  if (BuildSubclassThunk(rec, instance, target) == 0) return;
  const LONG_PTR previous = SetWindowLongA(hWnd, GWL_WNDPROC, static_cast<LONG_PTR>(rec.ThunkAddress));
  rec.OldWndProc = reinterpret_cast<WNDPROC>(previous);
  rec.HookedWindow = hWnd;
}

void UnsubclassWindow(SubclassThunk& rec, HWND hWnd) {
  // A stub that was built but never installed has no previous procedure to put back.
  if (rec.HookedWindow == nullptr) return;
  SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(rec.OldWndProc));
  rec.ThunkAddress = 0;
  rec.HookedWindow = nullptr;
  rec.Page.Release();
}

LRESULT ScrollBarWndProc(SFVScrollBar* instance, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return CallInstanceWindowProc(instance, hWnd, uMsg, wParam, lParam);
}

}  // namespace PublicData
