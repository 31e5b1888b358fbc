#pragma once
// Per-instance window subclassing for the skinned controls. Each control hooks its own
// window with a small machine-code stub that turns the system's call
// WndProc(hWnd, uMsg, wParam, lParam) into Target(instance, hWnd, uMsg, wParam, lParam),
// so the installed procedure stays a plain WNDPROC like every other one in the chain.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/types.h"

class SFVScrollBar;
class SFPlayList;

namespace PublicData {

// The x86-64 stub (System V calling convention). Every argument register moves up by one
// so the instance can go first; five arguments still fit in registers, so the stack, the
// return address and its alignment are untouched and the target returns straight to the
// caller.
//
//   offset  bytes                 instruction
//    0      49 89 C8              mov r8, rcx
//    3      48 89 D1              mov rcx, rdx
//    6      48 89 F2              mov rdx, rsi
//    9      48 89 FE              mov rsi, rdi
//   12      48 BF <instance:8>    movabs rdi, instance
//   22      48 B8 <target:8>      movabs rax, target
//   32      FF E0                 jmp rax
inline constexpr std::size_t kThunkCodeSize = 34;
inline constexpr std::size_t kThunkInstanceOffset = 14;
inline constexpr std::size_t kThunkTargetOffset = 24;

// The page the stub runs from. It is mapped writable, filled, then made read+execute, and
// unmapped when released or destroyed.
class ExecutablePage {
 public:
  ExecutablePage() = default;
  ExecutablePage(const ExecutablePage&) = delete;
  ExecutablePage& operator=(const ExecutablePage&) = delete;
  ~ExecutablePage() { Release(); }

  // Replaces any previous contents. Returns the code's address, or 0 on failure.
  std::uintptr_t Load(const std::uint8_t* code, std::size_t size);
  void Release();
  std::uintptr_t Address() const { return reinterpret_cast<std::uintptr_t>(base_); }

 private:
  void* base_ = nullptr;
  std::size_t size_ = 0;
};

// One per control instance, inside the instance's own data.
struct SubclassThunk {
  SubclassThunk() = default;
  SubclassThunk(const SubclassThunk&) = delete;
  SubclassThunk& operator=(const SubclassThunk&) = delete;
  // A record that dies hooked puts the previous procedure back first (when its stub is
  // still the window's procedure), so the window never calls into freed code.
  ~SubclassThunk();

  WNDPROC OldWndProc = nullptr;
  // Address of the executable stub once built; 0 when never built, or unhooked.
  std::uintptr_t ThunkAddress = 0;
  // The stub's bytes as written, kept so they can be read back.
  std::array<std::uint8_t, kThunkCodeSize> Code{};

  // Where the stub runs from, and the window it is installed on.
  ExecutablePage Page;
  HWND HookedWindow = nullptr;
};

template <class Control>
using ControlProc = LRESULT (*)(Control* instance, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Writes the stub for instance and target into rec.Code and into executable memory, and
// returns its address (also stored in rec.ThunkAddress); 0 if no executable memory could
// be had. A hooked record keeps the stub it runs on.
std::uintptr_t BuildSubclassThunk(SubclassThunk& rec, const void* instance, std::uintptr_t target);

template <class Control>
std::uintptr_t BuildSubclassThunk(SubclassThunk& rec, Control* instance, ControlProc<Control> target) {
  return BuildSubclassThunk(rec, static_cast<const void*>(instance), reinterpret_cast<std::uintptr_t>(target));
}

// Installs the stub as hWnd's window procedure and keeps the previous one. A record that is
// already hooked is left as it is: hooking it again would save its own stub as the
// previous procedure and every passed-on message would call itself forever.
void SubclassWindow(SubclassThunk& rec, HWND hWnd, const void* instance, std::uintptr_t target);

template <class Control>
void SubclassWindow(SubclassThunk& rec, HWND hWnd, Control* instance, ControlProc<Control> target) {
  SubclassWindow(rec, hWnd, static_cast<const void*>(instance), reinterpret_cast<std::uintptr_t>(target));
}

// Puts the saved procedure back and frees the stub. Does nothing on a record that is not
// hooked.
void UnsubclassWindow(SubclassThunk& rec, HWND hWnd);

// Calls instance->WindowProc while holding a counted reference to the instance, so a
// handler that unloads the control's form cannot free it under its own window procedure.
// (A control that no shared_ptr owns has nothing to count and is simply called.)
template <class Control>
LRESULT CallInstanceWindowProc(Control* instance, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const auto keep = instance->weak_from_this().lock();
  return instance->WindowProc(hWnd, uMsg, wParam, lParam);
}

// The two stub targets, one per control class.
LRESULT ScrollBarWndProc(SFVScrollBar* instance, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Defined in the play list's own unit, where SFPlayList is complete, as
// CallInstanceWindowProc(instance, hWnd, uMsg, wParam, lParam).
LRESULT PlayListWndProc(SFPlayList* instance, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace PublicData
