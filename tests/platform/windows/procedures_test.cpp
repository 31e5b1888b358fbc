// Window procedures: the subclassing chain, direct and posted messages, destruction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/windows/recorder.h"

namespace {

using wintest::Log;
using wintest::RecordProc;
using wintest::Sent;
using wintest::WindowsTest;

// Three links that each note their name, then pass the message on unchanged.
std::vector<std::string> order;
// The values SetWindowLongA returned when each link went on: MiddleProc and OuterProc forward
// through them, so both must be set before any message reaches those links.
LONG_PTR savedOuter = 0, savedMiddle = 0;
// A copy of the four arguments InnerProc received, so a test can check that no link altered or
// narrowed them on the way in.
struct Args {
  HWND h;
  UINT m;
  WPARAM w;
  LPARAM l;
};
std::vector<Args> innerArgs;
// A result wider than 32 bits, so a result cut to 32 bits on its way back out through the links
// would fail the comparison with it.
constexpr LRESULT kInnerResult = static_cast<LRESULT>(0x8123456789ABCDEFULL);

// The innermost link, given at creation. It answers WM_USER with kInnerResult, so a test can see
// that result travel back through every link, and leaves every other message to DefWindowProcA.
LRESULT InnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  order.push_back("inner");
  innerArgs.push_back(Args{h, m, w, l});
  return m == WM_USER ? kInnerResult : DefWindowProcA(h, m, w, l);
}
// Forwards to the procedure it replaced, InnerProc, going through CallWindowProcA because the
// saved value is held as a LONG_PTR.
LRESULT MiddleProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  order.push_back("middle");
  return CallWindowProcA(reinterpret_cast<WNDPROC>(savedMiddle), h, m, w, l);
}
// Forwards to the procedure it replaced, MiddleProc, so a sent message runs outer, middle, inner
// in that order.
LRESULT OuterProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  order.push_back("outer");
  return CallWindowProcA(reinterpret_cast<WNDPROC>(savedOuter), h, m, w, l);
}

class ProcedureChain : public WindowsTest {
 protected:
  // Builds the chain outer, middle, inner. The lists are cleared twice: first to drop anything
  // left by an earlier test, then to drop what creation and the two swaps delivered, so each test
  // sees only its own messages.
  void SetUp() override {
    WindowsTest::SetUp();
    order.clear();
    innerArgs.clear();
    hWnd = CreateWindowExA(0, "Chain", "", 0, 0, 0, 10, 10, nullptr, InnerProc);
    // The order of these two swaps decides the chain: installing MiddleProc hands back InnerProc,
    // then installing OuterProc hands back MiddleProc.
    savedMiddle = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MiddleProc));
    savedOuter = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OuterProc));
    order.clear();
    innerArgs.clear();
  }
  HWND hWnd = nullptr;
};

TEST_F(ProcedureChain, SetReturnsThePreviousProcedureAndGetTheCurrentOne) {
  EXPECT_EQ(savedMiddle, reinterpret_cast<LONG_PTR>(InnerProc));
  EXPECT_EQ(savedOuter, reinterpret_cast<LONG_PTR>(MiddleProc));
  EXPECT_EQ(GetWindowLongA(hWnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(OuterProc));
}

TEST_F(ProcedureChain, SendRunsOutermostFirstAndPassesSixtyFourBitValuesBothWays) {
  // w has bits set in both 32-bit halves and l is a large negative value, so both need all 64 bits
  // to arrive unchanged at InnerProc.
  const WPARAM w = 0xFFFFFFFF00000001ULL;
  const LPARAM l = INT64_MIN + 5;
  EXPECT_EQ(SendMessageA(hWnd, WM_USER, w, l), kInnerResult);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "middle", "inner"}));
  ASSERT_EQ(innerArgs.size(), 1u);
  EXPECT_EQ(innerArgs[0].h, hWnd);
  EXPECT_EQ(innerArgs[0].m, WM_USER);
  EXPECT_EQ(innerArgs[0].w, w);
  EXPECT_EQ(innerArgs[0].l, l);
}

TEST_F(ProcedureChain, PuttingBackAnInnerLinkDropsTheOuterOnes) {
  // As the tray link's removal does: the middle link's saved procedure goes back on.
  EXPECT_EQ(SetWindowLongA(hWnd, GWL_WNDPROC, savedMiddle), reinterpret_cast<LONG_PTR>(OuterProc));
  // With InnerProc put back directly, OuterProc and MiddleProc are no longer reached, so only
  // "inner" is noted.
  SendMessageA(hWnd, WM_USER, 0, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"inner"}));
}

TEST_F(ProcedureChain, ANullProcedureIsRefusedAndTheChainKept) {
  // A zero procedure is refused: the call returns 0, the current procedure stays OuterProc, and a
  // message still runs through the whole chain.
  EXPECT_EQ(SetWindowLongA(hWnd, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLongA(hWnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(OuterProc));
  EXPECT_EQ(SendMessageA(hWnd, WM_USER, 0, 0), kInnerResult);
}

TEST_F(ProcedureChain, PostedMessagesWaitForDoEventsAndKeepTheirOrder) {
  EXPECT_TRUE(PostMessageA(hWnd, WM_USER, 1, 0));
  EXPECT_TRUE(PostMessageA(hWnd, WM_USER, 2, 0));
  // Posted messages are not delivered when posted; they wait in the queue until DoEvents.
  EXPECT_TRUE(innerArgs.empty());
  platform::DoEvents();
  ASSERT_EQ(innerArgs.size(), 2u);
  EXPECT_EQ(innerArgs[0].w, 1u);
  EXPECT_EQ(innerArgs[1].w, 2u);
}

// Each WM_USER posts the next one with wParam one higher, so the queue never empties; DoEvents has
// to stop somewhere rather than loop for ever.
LRESULT RepostingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) PostMessageA(h, WM_USER, w + 1, 0);
  return RecordProc(h, m, w, l);
}

TEST_F(WindowsTest, AHandlerThatAlwaysPostsAgainDoesNotHoldDoEventsForEver) {
  HWND h = CreateWindowExA(0, "Again", "", 0, 0, 0, 10, 10, nullptr, RepostingProc);
  PostMessageA(h, WM_USER, 0, 0);
  platform::DoEvents();
  const std::size_t first = Sent(WM_USER).size();
  // More than one delivered shows DoEvents handled reposts, while returning at all shows it
  // stopped.
  EXPECT_GT(first, 1u);
  platform::DoEvents();
  EXPECT_GT(Sent(WM_USER).size(), first);  // the chain goes on where it stopped
  // wParam counts from 0, so the last delivered wParam plus one equals the number delivered: for
  // example five delivered end at wParam 4. This shows none was lost or repeated across the two
  // DoEvents calls.
  EXPECT_EQ(Sent(WM_USER).back().wParam + 1, Sent(WM_USER).size());
}

TEST_F(WindowsTest, WithoutAProcedureTheWindowRunsTheDefaultOne) {
  HWND h = CreateWindowExA(0, "Plain", "", 0, 0, 0, 10, 10, nullptr, nullptr);
  // A window created with a null procedure reports DefWindowProcA's address as its procedure.
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcA));
}

TEST_F(WindowsTest, MessagesToAGoneWindowGoNowhere) {
  HWND h = Top(0, 0, 10, 10);
  DestroyWindow(h);
  // Cleared after destruction, so any later entry could only come from the calls below.
  Log().clear();
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  EXPECT_TRUE(Log().empty());
}

TEST_F(WindowsTest, DestroySendsWmDestroyToTheParentFirstThenItsChildren) {
  HWND parent = Top(0, 0, 100, 100);
  HWND child = Child(parent, 0, 0, 50, 50);
  HWND grandchild = Child(child, 0, 0, 10, 10);
  HWND other = Top(200, 0, 10, 10);
  Log().clear();
  // The other top-level window is created last, so the check below that it survives shows
  // destruction keeps to the parent's own tree.
  EXPECT_TRUE(DestroyWindow(parent));
  const auto destroyed = Sent(WM_DESTROY);
  // WM_DESTROY goes from the top of the tree down: the parent first, then its child, then the
  // grandchild.
  ASSERT_EQ(destroyed.size(), 3u);
  EXPECT_EQ(destroyed[0].hWnd, parent);
  EXPECT_EQ(destroyed[1].hWnd, child);
  EXPECT_EQ(destroyed[2].hWnd, grandchild);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_TRUE(IsWindow(other));
  // Only the unrelated window remains.
  EXPECT_EQ(platform::WindowCount(), 1);
}

// A procedure that ends its own window from inside a message, then passes the message on.
LRESULT SelfDestroyingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The sent and posted cases both use WM_USER, so these three messages cover all four triggers in
  // the test below.
  if (m == WM_LBUTTONDOWN || m == WM_TIMER || m == WM_USER) {
    DestroyWindow(h);
    DestroyWindow(h);  // a second call on the same window is harmless
  }
  // RecordProc runs after DestroyWindow, so the triggering message is logged after the WM_DESTROY
  // it caused; the test relies on that order.
  return RecordProc(h, m, w, l);
}

TEST_F(WindowsTest, AWindowMayDestroyItselfInsideItsOwnProcedure) {
  struct Case {
    const char* how;
    void (*trigger)(HWND);
  };
  // Each trigger would deliver more than once (two posts, two timers, press then move then up), so
  // any delivery after destruction would show up in the log.
  const Case cases[] = {
      {"sent message", [](HWND h) { SendMessageA(h, WM_USER, 0, 0); }},
      {"posted message", [](HWND h) {
         PostMessageA(h, WM_USER, 0, 0);
         PostMessageA(h, WM_USER, 1, 0);
         platform::DoEvents();
       }},
      {"mouse press", [](HWND) {
         // The window covers 0,0 to 20,20, so the press lands on it; the move and release that
         // follow would reach it if it still held the capture.
         platform::InjectMouseDown(5, 5);
         platform::InjectMouseMove(6, 6);
         platform::InjectMouseUp(6, 6);
       }},
      {"timer", [](HWND h) {
         // Both timers have the same period, so both are due at the same moment; only the first
         // may reach the window.
         SetTimer(h, 1, 10);
         SetTimer(h, 2, 10);
         platform::AdvanceTime(100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The cases share one test body, so each starts from a fresh platform with the clock at 0.
    platform::ResetPlatform();
    platform::UseVirtualClock(0);
    HWND h = CreateWindowExA(0, "Self", "", WS_VISIBLE, 0, 0, 20, 20, nullptr, SelfDestroyingProc);
    // Delivers the first paint now, so it falls before the log is cleared and is not counted.
    UpdateWindow(h);
    Log().clear();
    c.trigger(h);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Sent(WM_DESTROY, h).size(), 1u);
    // A press may set the capture; the window's destruction must leave no capture behind.
    EXPECT_EQ(GetCapture(), nullptr);
    // Nothing reaches the window after its destruction but the message that caused it.
    const auto& log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().msg, WM_DESTROY);
    // Exactly two entries: WM_DESTROY, then the message that caused it.
    EXPECT_EQ(log.size(), 2u);
  }
}

TEST_F(WindowsTest, CloseCommandReachesTheChainThenDestroysTheWindow) {
  HWND h = Top(0, 0, 10, 10);
  Log().clear();
  // RecordProc logs each message before passing it to DefWindowProcA, so the order WM_SYSCOMMAND,
  // WM_CLOSE, WM_DESTROY shows each answered by the next.
  EXPECT_EQ(SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  ASSERT_GE(Log().size(), 3u);
  EXPECT_EQ(Log()[0].msg, WM_SYSCOMMAND);
  EXPECT_EQ(Log()[1].msg, WM_CLOSE);
  EXPECT_EQ(Log()[2].msg, WM_DESTROY);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowsTest, SetParentRefusesToMakeAWindowItsOwnAncestor) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Child(a, 10, 10, 50, 50);
  // a is already b's parent, so making b the parent of a would form a cycle: the call returns null
  // and neither parent changes.
  EXPECT_EQ(SetParent(a, b), nullptr);
  EXPECT_EQ(GetParent(a), nullptr);
  EXPECT_EQ(GetParent(b), a);
  HWND c = Top(300, 300, 20, 20);
  // The call returns the old parent a. b keeps its offset of 10,10, now from c at 300,300, so it
  // lands at 310,310 and its 50 by 50 size brings it to 360,360.
  EXPECT_EQ(SetParent(b, c), a);
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r, (RECT{310, 310, 360, 360}));
}

TEST_F(WindowsTest, ResetDropsEveryWindowTimerAndCaptureWithoutMessages) {
  HWND h = Top(0, 0, 50, 50);
  Child(h, 0, 0, 10, 10);
  SetTimer(h, 1, 10);
  SetCapture(h);
  platform::SetScreenSize(800, 600);
  Log().clear();
  // Reset drops the windows, the timer and the capture without sending any message, and puts the
  // screen size set above back to 1366 by 768.
  platform::ResetPlatform();
  platform::UseVirtualClock(0);
  EXPECT_EQ(platform::WindowCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  // Moving the clock past the timer's period shows the timer is gone, since it logs nothing.
  platform::AdvanceTime(100);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
