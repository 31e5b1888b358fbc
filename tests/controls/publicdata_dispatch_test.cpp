/*
 * Checks PublicData's window subclassing on a simulated platform. SubclassWindow points a window
 * at a stub of the record's own, and the stub calls FakeControlWndProc with the hooked instance
 * first, which reaches the instance's WindowProc through CallInstanceWindowProc. Each test resets
 * the platform and creates a host window plus two child windows of one class, all with
 * PreviousProc as their procedure. The tests cover routing per window, passing messages on
 * unchanged, unhooking exactly once, refusing a second hook, keeping the control alive while its
 * handler drops the owner, and restoring the procedure when the record dies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/PublicData.h"
#include "platform/base/reset.h"
#include "platform/windows/windows.h"

namespace {

constexpr UINT kHandled = WM_USER + 1;
constexpr UINT kPassedOn = WM_USER + 2;
// A distinctive 64-bit result, so a test can tell that a value came back from PreviousProc
// unchanged.
constexpr LRESULT kPreviousResult = static_cast<LRESULT>(0xF00DFACE12345678ULL);

struct Received {
  HWND hWnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Received&, const Received&) = default;
};

// A function-local static gives PreviousProc, a plain function pointer, a place to record. SetUp
// clears it.
std::vector<Received>& PreviousLog() {
  static std::vector<Received> log;
  return log;
}

LRESULT PreviousProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PreviousLog().push_back({hWnd, msg, wParam, lParam});
  return kPreviousResult;
}

LRESULT OtherProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// A control in miniature: handles one message, passes the others on.
class FakeControl : public std::enable_shared_from_this<FakeControl> {
 public:
  // Records every message and runs the test's hook. It consumes kHandled and forwards everything
  // else to the procedure saved at hook time.
  LRESULT WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    seen.push_back({hWnd, msg, wParam, lParam});
    if (onMessage) onMessage();
    if (msg == kHandled) return 0;
    return CallWindowProcA(thunk.OldWndProc, hWnd, msg, wParam, lParam);
  }
  PublicData::SubclassThunk thunk;
  std::vector<Received> seen;
  std::function<void()> onMessage;
};

// The stub jumps here with the hooked instance as the first argument, and CallInstanceWindowProc
// carries the call on to that instance's WindowProc.
LRESULT FakeControlWndProc(FakeControl* instance, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PublicData::CallInstanceWindowProc(instance, hWnd, msg, wParam, lParam);
}

class SubclassDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    parent = CreateWindowExA(0, "Host", "", 0, 0, 0, 200, 200, nullptr, &PreviousProc);
    // Two controls of one class on one window.
    first = CreateWindowExA(0, "FakeControl", "", WS_CHILD, 0, 0, 20, 20, parent, &PreviousProc);
    second = CreateWindowExA(0, "FakeControl", "", WS_CHILD, 20, 0, 20, 20, parent, &PreviousProc);
    // Window creation already sends messages to PreviousProc, and the tests must not count those.
    PreviousLog().clear();  // creation messages
  }
  void TearDown() override { platform::ResetPlatform(); }

  // Hooks window w so that its messages reach control c through c's own thunk record.
  static void Hook(FakeControl& c, HWND w) { PublicData::SubclassWindow(c.thunk, w, &c, &FakeControlWndProc); }
  static LONG_PTR ProcOf(HWND w) { return GetWindowLongA(w, GWL_WNDPROC); }
  static LONG_PTR Addr(WNDPROC p) { return reinterpret_cast<LONG_PTR>(p); }

  HWND parent = nullptr, first = nullptr, second = nullptr;
};

// The window's procedure becomes the stub address, and the replaced PreviousProc is kept as
// OldWndProc for passing messages on.
TEST_F(SubclassDispatch, EachWindowReachesOnlyItsOwnInstance) {
  auto a = std::make_shared<FakeControl>(), b = std::make_shared<FakeControl>();
  Hook(*a, first);
  Hook(*b, second);
  EXPECT_EQ(ProcOf(first), static_cast<LONG_PTR>(a->thunk.ThunkAddress));
  EXPECT_NE(a->thunk.ThunkAddress, b->thunk.ThunkAddress);
  EXPECT_EQ(a->thunk.OldWndProc, &PreviousProc);

  EXPECT_EQ(SendMessageA(first, kHandled, 1, 2), 0);
  EXPECT_EQ(a->seen, (std::vector<Received>{{first, kHandled, 1, 2}}));
  EXPECT_TRUE(b->seen.empty());
  EXPECT_TRUE(PreviousLog().empty());

  SendMessageA(second, kHandled, 3, 4);
  EXPECT_EQ(b->seen, (std::vector<Received>{{second, kHandled, 3, 4}}));
  EXPECT_EQ(a->seen.size(), 1u);
}

TEST_F(SubclassDispatch, PassedOnMessageKeepsItsArgumentsAndResult) {
  auto a = std::make_shared<FakeControl>();
  Hook(*a, first);
  // High bits are set in both arguments, so any narrowing to 32 bits on the way through would
  // show.
  const WPARAM wParam = 0xFFFFFFFF00000078ULL;
  const LPARAM lParam = static_cast<LPARAM>(0x8000000000000001ULL);
  EXPECT_EQ(SendMessageA(first, kPassedOn, wParam, lParam), kPreviousResult);
  EXPECT_EQ(PreviousLog(), (std::vector<Received>{{first, kPassedOn, wParam, lParam}}));
}

TEST_F(SubclassDispatch, UnhookRestoresThePreviousProcedureOnce) {
  auto a = std::make_shared<FakeControl>();
  Hook(*a, first);
  PublicData::UnsubclassWindow(a->thunk, first);
  EXPECT_EQ(ProcOf(first), Addr(&PreviousProc));
  EXPECT_EQ(a->thunk.ThunkAddress, 0u);
  SendMessageA(first, kHandled, 0, 0);
  EXPECT_TRUE(a->seen.empty());
  EXPECT_EQ(PreviousLog().size(), 1u);

  // A second unhook, or one on a record never hooked, leaves the window alone.
  SetWindowLongA(first, GWL_WNDPROC, Addr(&OtherProc));
  // With OtherProc installed, neither the already unhooked record nor one never hooked may write
  // the window procedure.
  PublicData::UnsubclassWindow(a->thunk, first);
  FakeControl never;
  PublicData::UnsubclassWindow(never.thunk, first);
  EXPECT_EQ(ProcOf(first), Addr(&OtherProc));
  EXPECT_EQ(never.thunk.ThunkAddress, 0u);

  // Unhooked, the record can hook again.
  Hook(*a, first);
  // The new hook saves whatever procedure is current at that moment, here OtherProc.
  EXPECT_EQ(a->thunk.OldWndProc, &OtherProc);
  SendMessageA(first, kHandled, 0, 0);
  EXPECT_EQ(a->seen.size(), 1u);
}

TEST_F(SubclassDispatch, SecondHookOnAHookedRecordIsRefused) {
  auto a = std::make_shared<FakeControl>();
  Hook(*a, first);
  const std::uintptr_t stub = a->thunk.ThunkAddress;
  Hook(*a, first);
  EXPECT_EQ(a->thunk.ThunkAddress, stub);
  EXPECT_EQ(a->thunk.OldWndProc, &PreviousProc);
  EXPECT_EQ(ProcOf(first), static_cast<LONG_PTR>(stub));
  // Had the stub saved itself as the previous procedure, this would never return.
  EXPECT_EQ(SendMessageA(first, kPassedOn, 0, 0), kPreviousResult);
  EXPECT_EQ(a->seen.size(), 1u);
}

// The handler drops the only owning pointer. The control must stay alive until WindowProc returns,
// and it dies only after SendMessageA finishes.
TEST_F(SubclassDispatch, ControlOutlivesItsOwnerDuringItsWindowProcedure) {
  auto owner = std::make_shared<FakeControl>();
  std::weak_ptr<FakeControl> watch = owner;
  bool aliveAfterRelease = false;
  owner->onMessage = [&] {
    owner.reset();  // the form unloads from inside a handler
    aliveAfterRelease = !watch.expired();
  };
  Hook(*owner, first);
  SendMessageA(first, kHandled, 0, 0);
  EXPECT_TRUE(aliveAfterRelease);
  EXPECT_TRUE(watch.expired());
}

// The record on the stack is destroyed while still hooked. Its destruction must put PreviousProc
// back, so later messages never reach a freed stub.
TEST_F(SubclassDispatch, RecordDyingHookedPutsThePreviousProcedureBack) {
  {
    FakeControl a;
    Hook(a, first);
    EXPECT_NE(ProcOf(first), Addr(&PreviousProc));
  }
  EXPECT_EQ(ProcOf(first), Addr(&PreviousProc));
  EXPECT_EQ(SendMessageA(first, kPassedOn, 0, 0), kPreviousResult);
}

}  // namespace
