// Injected mouse input: hit testing, capture, leave tracking, double clicks, the wheel and
// the move loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/platform/windows/recorder.h"

namespace {

using wintest::Log;
using wintest::RecordProc;
using wintest::Sent;
using wintest::WindowsTest;

// Reads x and y as signed halves of lParam, so a point left of or above the window under capture
// comes out negative, as the (-10, -5) in the capture test.
POINT ClientPoint(const wintest::Msg& m) { return POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}; }

// Screen layout: `front` spans 100..199 on both axes, `lower` 110..159 and `upper` 130..179. At
// (135, 135) both children hold the point and the later-created one wins.
TEST_F(WindowsTest, HitTestFollowsZOrderChildrenAndVisibility) {
  HWND back = Top(0, 0, 400, 300);
  HWND front = Top(100, 100, 100, 100);
  HWND lower = Child(front, 10, 10, 50, 50);
  HWND upper = Child(front, 30, 30, 50, 50);  // created later: above its sibling
  struct Case {
    POINT pt;
    HWND expected;
  };
  // (199, 199) is the last pixel of `front` and (200, 200) the first past it, so right and bottom
  // edges are exclusive. (500, 500) lies outside `back`'s 400x300, so no window is hit.
  const Case cases[] = {
      {{5, 5}, back},        {{100, 100}, front}, {{115, 115}, lower}, {{135, 135}, upper},
      {{199, 199}, front},   {{200, 200}, back},  {{500, 500}, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;

  // With the upper child gone, the lower sibling below it is found again at the same point.
  ShowWindow(upper, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{135, 135}), lower);
  ShowWindow(front, SW_HIDE);  // hides its children with it
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), back);
  ShowWindow(front, SW_SHOW);
  // Raising `back` puts it above the shown `front`, so `back` now wins at a point where `front`
  // and `lower` are visible.
  BringWindowToTop(back);
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), back);
}

TEST_F(WindowsTest, ARoundRegionLetsItsCornersThroughAndNeverWidensTheWindow) {
  HWND back = Top(0, 0, 400, 300);
  HWND round = Top(100, 100, 50, 50);
  // As the main window's region: reaching far below the window, only its top corners count.
  EXPECT_EQ(SetWindowRgn(round, CreateRoundRectRgn(0, 0, 51, 250, 20, 20), TRUE), 1);
  struct Case {
    POINT pt;
    HWND expected;
  };
  // (100, 100) and (149, 100) fall in the cut top corners, while (100, 149) and (149, 149) stay
  // inside. (125, 150) and (150, 125) are inside the region but past the window, so `back` gets
  // them.
  const Case cases[] = {
      {{100, 100}, back},  {{149, 100}, back},  {{125, 125}, round}, {{125, 100}, round},
      {{100, 125}, round}, {{149, 149}, round}, {{100, 149}, round}, {{125, 150}, back},
      {{150, 125}, back},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;

  // A press goes where the hit test says.
  Log().clear();
  // (100, 100) is a let-through corner, so the press must reach `back` and not `round`.
  platform::InjectMouseDown(100, 100);
  platform::InjectMouseUp(100, 100);
  EXPECT_EQ(Sent(WM_LBUTTONDOWN, back).size(), 1u);
  EXPECT_TRUE(Sent(WM_LBUTTONDOWN, round).empty());
}

TEST_F(WindowsTest, APressCapturesTheMouseUntilTheRelease) {
  HWND a = Top(100, 100, 50, 50);
  HWND b = Top(300, 100, 50, 50);
  // The press lands inside `a` at client (10, 20), and `a` takes the capture.
  platform::InjectMouseDown(110, 120);
  EXPECT_EQ(GetCapture(), a);
  Log().clear();
  // Under capture both moves go to `a` in its client coordinates: (90, 95) becomes (-10, -5) and
  // (310, 110) becomes (210, 10).
  platform::InjectMouseMove(90, 95);    // left of and above a
  platform::InjectMouseMove(310, 110);  // over b
  platform::InjectMouseUp(310, 110);
  const auto moves = Sent(WM_MOUSEMOVE, a);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(ClientPoint(moves[0]), (POINT{-10, -5}));
  EXPECT_EQ(moves[0].wParam, MK_LBUTTON);
  EXPECT_EQ(ClientPoint(moves[1]), (POINT{210, 10}));
  const auto ups = Sent(WM_LBUTTONUP, a);
  ASSERT_EQ(ups.size(), 1u);
  // The up message's wParam is 0: it reports the buttons after the release, so MK_LBUTTON is
  // already gone.
  EXPECT_EQ(ups[0].wParam, 0u);
  EXPECT_TRUE(Sent(WM_MOUSEMOVE, b).empty());
  EXPECT_EQ(GetCapture(), nullptr);

  Log().clear();
  // With the capture ended by the release, the next move is routed by hit test to `b`.
  platform::InjectMouseMove(311, 111);
  EXPECT_EQ(Sent(WM_MOUSEMOVE, b).size(), 1u);
}

TEST_F(WindowsTest, ExplicitCaptureHoldsUntilReleased) {
  HWND a = Top(100, 100, 50, 50);
  HWND b = Top(300, 100, 50, 50);
  SetCapture(a);
  platform::InjectMouseMove(320, 120);
  platform::InjectMouseDown(320, 120);
  platform::InjectMouseUp(320, 120);
  EXPECT_EQ(GetCapture(), a);  // a release does not end a capture the window asked for
  // The move, press and release all reach `a` although the point is over `b`.
  EXPECT_EQ(Sent(WM_MOUSEMOVE, a).size(), 1u);
  EXPECT_EQ(Sent(WM_LBUTTONDOWN, a).size(), 1u);
  EXPECT_EQ(Sent(WM_LBUTTONUP, a).size(), 1u);
  ReleaseCapture();
  platform::InjectMouseMove(321, 121);
  // After ReleaseCapture the same area routes to `b` by hit test again.
  EXPECT_EQ(Sent(WM_MOUSEMOVE, b).size(), 1u);
}

// The child's client origin on screen is (100 + 20, 50 + 30) = (120, 80), so (125, 85) becomes (5,
// 5) and back again.
TEST_F(WindowsTest, ScreenAndClientPointsConvertThroughParents) {
  HWND top = Top(100, 50, 300, 300);
  HWND child = Child(top, 20, 30, 100, 100);
  POINT p{125, 85};
  EXPECT_TRUE(ScreenToClient(child, &p));
  EXPECT_EQ(p, (POINT{5, 5}));
  EXPECT_TRUE(ClientToScreen(child, &p));
  EXPECT_EQ(p, (POINT{125, 85}));
  // GetCursorPos reports the position of the last injected move.
  platform::InjectMouseMove(125, 85);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor, (POINT{125, 85}));
}

// SetUp fills a leave request for one 50x50 window. It also puts the cursor inside the window at
// (110, 110) before any tracking starts, and clears the log so SetUp's own messages are not
// counted.
class LeaveTracking : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    hWnd = Top(100, 100, 50, 50);
    tme.cbSize = sizeof(TRACKMOUSEEVENT);
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hWnd;
    platform::InjectMouseMove(110, 110);
    Log().clear();
  }
  // Counts only WM_MOUSELEAVE sent to the tracked window.
  std::size_t Leaves() { return Sent(WM_MOUSELEAVE, hWnd).size(); }
  HWND hWnd = nullptr;
  TRACKMOUSEEVENT tme;
};

TEST_F(LeaveTracking, OneLeaveWhenTheCursorLeavesThenTrackingEnds) {
  EXPECT_TRUE(TrackMouseEvent(&tme));
  EXPECT_TRUE(TrackMouseEvent(&tme));  // asking again while tracked changes nothing
  // A move that stays inside the window produces no leave.
  platform::InjectMouseMove(120, 120);
  EXPECT_EQ(Leaves(), 0u);
  // The first move out leaves the window. Re-entering and leaving again at 729 and 730 adds no
  // second leave, because tracking ended with the first one and was not asked for again.
  platform::InjectMouseMove(300, 300);
  platform::InjectMouseMove(310, 310);
  platform::InjectMouseMove(120, 120);
  platform::InjectMouseMove(300, 300);
  platform::DoEvents();
  EXPECT_EQ(Leaves(), 1u);
}

// The second leave-all finds tracking already ended and sends nothing.
TEST_F(LeaveTracking, LeavingAllWindowsEndsTracking) {
  TrackMouseEvent(&tme);
  platform::InjectMouseLeaveAll();
  platform::InjectMouseLeaveAll();
  EXPECT_EQ(Leaves(), 1u);
}

// Tracking is requested while the cursor is already outside. The leave comes at once, and later
// moves outside add none.
TEST_F(LeaveTracking, AWindowNotUnderTheCursorHearsAtOnce) {
  platform::InjectMouseMove(300, 300);
  TrackMouseEvent(&tme);
  platform::DoEvents();
  EXPECT_EQ(Leaves(), 1u);
  platform::InjectMouseMove(310, 310);
  platform::DoEvents();
  EXPECT_EQ(Leaves(), 1u);
}

// The child spans screen 120..129. The point (125, 125) is inside the parent's rectangle yet still
// counts as leaving it.
TEST_F(LeaveTracking, MovingOntoAChildLeavesTheParent) {
  Child(hWnd, 20, 20, 10, 10);
  TrackMouseEvent(&tme);
  platform::InjectMouseMove(125, 125);
  EXPECT_EQ(Leaves(), 1u);
}

TEST_F(LeaveTracking, CancelAndAWrongRecordSizeTrackNothing) {
  // A record size other than sizeof(TRACKMOUSEEVENT) is refused.
  tme.cbSize = 16;
  EXPECT_FALSE(TrackMouseEvent(&tme));
  tme.cbSize = sizeof(TRACKMOUSEEVENT);
  TrackMouseEvent(&tme);
  // TME_CANCEL with TME_LEAVE removes the tracking armed just before, so leaving afterwards
  // reports nothing.
  tme.dwFlags = TME_LEAVE | TME_CANCEL;
  EXPECT_TRUE(TrackMouseEvent(&tme));
  platform::InjectMouseMove(300, 300);
  platform::DoEvents();
  EXPECT_EQ(Leaves(), 0u);
}

TEST_F(WindowsTest, DoubleClickNeedsTheClassStyleTheTimeAndTheDistance) {
  struct Case {
    UINT classStyle;
    std::uint64_t gapMs;
    int dx, dy;
    bool doubled;
  };
  // Limits shown by the table: a gap of 500 ms still doubles and 501 does not. An offset of 2
  // pixels on each axis still doubles and 3 on either axis does not. Without CS_DBLCLKS nothing
  // doubles.
  const Case cases[] = {
      {CS_DBLCLKS, 100, 0, 0, true},   {CS_DBLCLKS, 500, 2, -2, true}, {CS_DBLCLKS, 501, 0, 0, false},
      {CS_DBLCLKS, 100, 3, 0, false},  {CS_DBLCLKS, 100, 0, -3, false}, {0, 100, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.classStyle << " gap " << c.gapMs << " d " << c.dx << ","
                                      << c.dy);
    // The state and clock are reset for each case, so clicks from an earlier case cannot pair with
    // this one. AdvanceTime then sets the gap exactly.
    platform::ResetPlatform();
    platform::UseVirtualClock(1000);
    HWND h = Top(100, 100, 50, 50, c.classStyle);
    Log().clear();
    platform::InjectMouseDown(120, 120);
    platform::InjectMouseUp(120, 120);
    platform::AdvanceTime(c.gapMs);
    platform::InjectMouseDown(120 + c.dx, 120 + c.dy);
    platform::InjectMouseUp(120 + c.dx, 120 + c.dy);
    EXPECT_EQ(Sent(WM_LBUTTONDBLCLK, h).size(), c.doubled ? 1u : 0u);
    // A doubled second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so one down
    // is counted, else two.
    EXPECT_EQ(Sent(WM_LBUTTONDOWN, h).size(), c.doubled ? 1u : 2u);
  }
}

TEST_F(WindowsTest, AThirdQuickPressIsAPlainPressAgain) {
  HWND h = Top(100, 100, 50, 50, CS_DBLCLKS);
  for (int i = 0; i < 3; ++i) {
    platform::InjectMouseDown(120, 120);
    platform::InjectMouseUp(120, 120);
    platform::AdvanceTime(50);
  }
  // The sequence seen is down, double-click, down: the pair is consumed and the third press starts
  // a new one.
  EXPECT_EQ(Sent(WM_LBUTTONDOWN, h).size(), 2u);
  EXPECT_EQ(Sent(WM_LBUTTONDBLCLK, h).size(), 1u);
}

TEST_F(WindowsTest, WheelDeltaIsTheSignedHighWordOfAThirtyTwoBitWparam) {
  HWND h = Top(100, 100, 50, 50);
  platform::InjectWheel(120, 130, -120);
  platform::InjectWheel(120, 130, 120);
  const auto wheels = Sent(WM_MOUSEWHEEL, h);
  ASSERT_EQ(wheels.size(), 2u);
  // Towards the user: negative as a 32-bit number, though the 64-bit value is positive.
  EXPECT_EQ(wheels[0].wParam >> 32, 0u);
  // Cast to 32 bits, the wParam of a -120 turn is negative. Its upper 32 bits were just shown to
  // be zero.
  EXPECT_LT(static_cast<std::int32_t>(wheels[0].wParam), 0);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -120);
  EXPECT_GT(static_cast<std::int32_t>(wheels[1].wParam), 0);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), 120);
  // The position is in screen pixels.
  EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), 120);
  EXPECT_EQ(GET_Y_LPARAM(wheels[0].lParam), 130);
}

TEST_F(WindowsTest, WheelGoesToTheCaptureWindowElseUnderThePointAndUnhandledUpToTheParent) {
  HWND a = Top(100, 100, 50, 50);
  HWND child = Child(a, 0, 0, 20, 20);
  HWND b = Top(300, 100, 50, 50);
  // With no capture, the point (305, 105) is over `b`, so `b` receives the wheel.
  platform::InjectWheel(305, 105, 120);
  EXPECT_EQ(Sent(WM_MOUSEWHEEL, b).size(), 1u);
  SetCapture(a);
  // With `a` capturing, the wheel goes to `a` even though the point is over `b`.
  platform::InjectWheel(305, 105, 120);
  EXPECT_EQ(Sent(WM_MOUSEWHEEL, a).size(), 1u);
  ReleaseCapture();
  // Over the child, the child gets the wheel and `a` gets its second, passed up from the child.
  platform::InjectWheel(105, 105, 120);
  EXPECT_EQ(Sent(WM_MOUSEWHEEL, child).size(), 1u);
  EXPECT_EQ(Sent(WM_MOUSEWHEEL, a).size(), 2u);
}

// The bottom strip's handler: on every move, hand the window to the system's move loop.
HWND dragTarget = nullptr;
// Drops the capture the press gave the strip and sends SC_DRAGMOVE to `dragTarget`, then records
// the message as usual.
LRESULT StripProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEMOVE) {
    ReleaseCapture();
    SendMessageA(dragTarget, WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  }
  return RecordProc(h, m, w, l);
}

// `form` is 200x100 at (100, 100), and the strip fills its bottom 20 rows, screen rows 180..199.
// `dragTarget` is set for StripProc, a free function with no other way to reach `form`.
class MoveLoop : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    form = Top(100, 100, 200, 100);
    strip = CreateWindowExA(0, "Strip", "", WS_CHILD | WS_VISIBLE, 0, 80, 200, 20, form, StripProc);
    dragTarget = form;
    Log().clear();
  }
  RECT Rect() {
    RECT r;
    GetWindowRect(form, &r);
    return r;
  }
  HWND form = nullptr, strip = nullptr;
};

TEST_F(MoveLoop, TheWindowFollowsTheCursorUntilItsButtonComesUpAndTheLoopTakesTheRelease) {
  struct Case {
    int button;
    UINT up;
  };
  // Buttons 1, 2 and 4 are left, right and middle, each paired with the up message the loop must
  // swallow.
  for (const Case c : {Case{1, WM_LBUTTONUP}, Case{2, WM_RBUTTONUP}, Case{4, WM_MBUTTONUP}}) {
    SCOPED_TRACE(c.button);
    // Puts the form back at (100, 100) so every button starts from the same place.
    MoveWindow(form, 100, 100, 200, 100, FALSE);
    platform::InjectMouseDown(150, 190, c.button);
    platform::InjectMouseMove(151, 190);  // enters the loop
    Log().clear();
    platform::InjectMouseMove(171, 220);
    platform::InjectMouseMove(131, 200);
    // Offsets count from (151, 190), where the loop began: at (131, 200) that is (-20, +10), so
    // the form moves from (100, 100) to (80, 110).
    EXPECT_EQ(Rect(), (RECT{80, 110, 280, 210}));
    // While the loop runs, no window receives WM_MOUSEMOVE.
    EXPECT_TRUE(Sent(WM_MOUSEMOVE).empty());
    EXPECT_FALSE(Sent(WM_MOVE, form).empty());
    platform::InjectMouseUp(131, 200, c.button);
    // The release ends the loop and is not delivered.
    EXPECT_TRUE(Sent(c.up).empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // Once the loop is over, moves are plain again: the form stays put and gets the move.
    platform::InjectMouseMove(200, 150);  // over the form, away from the strip
    EXPECT_EQ(Rect(), (RECT{80, 110, 280, 210}));
    ASSERT_EQ(Sent(WM_MOUSEMOVE, form).size(), 1u);
    EXPECT_EQ(Sent(WM_MOUSEMOVE, form)[0].wParam, 0u) << "no button is held any more";
  }
}

TEST_F(MoveLoop, AnotherButtonPressedAndReleasedMeanwhileLeavesTheLoopRunning) {
  platform::InjectMouseDown(150, 190);
  platform::InjectMouseMove(151, 190);
  Log().clear();
  // The right button pressed and released during the loop is swallowed. The loop keeps following
  // the left button: (171, 200) is (+20, +10) from (151, 190), so the form goes to (120, 110).
  platform::InjectMouseDown(160, 190, 2);
  platform::InjectMouseUp(160, 190, 2);
  platform::InjectMouseMove(171, 200);
  EXPECT_EQ(Rect(), (RECT{120, 110, 320, 210}));
  EXPECT_TRUE(Sent(WM_RBUTTONDOWN).empty());
  EXPECT_TRUE(Sent(WM_RBUTTONUP).empty());
  platform::InjectMouseUp(171, 200);
  // The left release ended the loop, so this move leaves the form where it is.
  platform::InjectMouseMove(200, 200);
  EXPECT_EQ(Rect(), (RECT{120, 110, 320, 210}));
}

TEST_F(MoveLoop, WithoutAButtonHeldOrWhenMaximisedNothingMoves) {
  platform::InjectMouseMove(150, 190);  // the command is sent, but no button is held
  platform::InjectMouseMove(170, 150);
  EXPECT_EQ(Rect(), (RECT{100, 100, 300, 200}));

  // A maximised window keeps its rectangle through the same press and drag.
  ShowWindow(form, SW_SHOWMAXIMIZED);
  const RECT maximised = Rect();
  RECT stripRect;
  GetWindowRect(strip, &stripRect);
  platform::InjectMouseDown(stripRect.left + 5, stripRect.top + 5);
  platform::InjectMouseMove(stripRect.left + 6, stripRect.top + 5);
  platform::InjectMouseMove(stripRect.left + 60, stripRect.top + 50);
  EXPECT_EQ(Rect(), maximised);
}

}  // namespace

namespace {

TEST_F(WindowsTest, TheCursorShownIsThatOfTheCaptureElseOfTheWindowUnderThePointer) {
  HWND back = Top(0, 0, 400, 300);
  HWND child = Child(back, 10, 10, 50, 50);
  // `back` shows shape 9 with no image, and its child shows shape 99 with an image.
  platform::SetWindowCursor(back, {9, nullptr});
  auto image = std::make_shared<platform::Surface>(32, 32);
  platform::SetWindowCursor(child, {99, image});
  platform::InjectMouseMove(200, 200);
  EXPECT_EQ(platform::CurrentCursor().shape, 9);
  EXPECT_EQ(platform::CurrentCursor().image, nullptr);
  platform::InjectMouseMove(20, 20);
  EXPECT_EQ(platform::CurrentCursor().shape, 99);
  EXPECT_EQ(platform::CurrentCursor().image, image);
  // The capture's cursor wins while the pointer is still over the child.
  SetCapture(back);
  EXPECT_EQ(platform::CurrentCursor().shape, 9);
  ReleaseCapture();
  platform::SetWindowCursor(child, {7, image});  // an image only goes with shape 99
  EXPECT_EQ(platform::GetWindowCursor(child).image, nullptr);
  // Over no window at all, the shape is 0.
  platform::InjectMouseMove(900, 700);
  EXPECT_EQ(platform::CurrentCursor().shape, 0);
}

TEST_F(WindowsTest, TaskbarButtonsOfferWhatTheStyleAllows) {
  HWND plain = Top(0, 0, 100, 100);
  EXPECT_TRUE(platform::HasTaskbarButton(plain));
  // Without WS_SYSMENU the button offers no commands, and SC_CLOSE is refused while the window
  // survives.
  EXPECT_TRUE(platform::TaskbarButtonCommands(plain).empty());
  EXPECT_EQ(platform::InjectTaskbarCommand(plain, SC_CLOSE), FALSE);
  EXPECT_TRUE(IsWindow(plain));

  SetWindowLongA(plain, GWL_STYLE, GetWindowLongA(plain, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX);
  // Adding WS_SYSMENU and WS_MINIMIZEBOX yields restore, minimise and close, in that order.
  EXPECT_EQ(platform::TaskbarButtonCommands(plain), (std::vector<WPARAM>{SC_RESTORE, SC_MINIMIZE, SC_CLOSE}));
  Log().clear();
  EXPECT_EQ(platform::InjectTaskbarCommand(plain, SC_MINIMIZE), TRUE);
  EXPECT_TRUE(IsIconic(plain));
  EXPECT_EQ(platform::InjectTaskbarCommand(plain, SC_CLOSE), TRUE);
  EXPECT_FALSE(IsWindow(plain));  // the default procedure closes it

  HWND tool = Top(0, 0, 100, 100);
  SetWindowLongA(tool, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_FALSE(platform::HasTaskbarButton(tool));
  // A child window gets no button.
  HWND child = Child(Top(0, 0, 50, 50), 0, 0, 10, 10);
  EXPECT_FALSE(platform::HasTaskbarButton(child));
  ShowWindow(tool, SW_HIDE);
  // WS_EX_APPWINDOW does not give a hidden window a button.
  SetWindowLongA(tool, GWL_EXSTYLE, WS_EX_APPWINDOW);
  EXPECT_FALSE(platform::HasTaskbarButton(tool));  // hidden
}

}  // namespace
