// Geometry, show states, maximise limits, the taskbar, regions and painting.
#include <gtest/gtest.h>

#include "tests/platform/windows/recorder.h"

namespace {

using wintest::Log;
using wintest::RecordProc;
using wintest::Sent;
using wintest::WindowsTest;

// The window's rectangle in screen coordinates.
RECT RectOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

// Answers the maximise limits itself and hides them from the procedures behind it, as the
// main window's maximise link does.
LONG_PTR savedProc = 0;
// What MaxSizeProc writes into MINMAXINFO; Hook sets them before it installs the procedure.
POINT answerSize{}, answerPos{};
// Fills the maximised size, maximised position and largest track size, then returns without
// forwarding, so RecordProc behind it never logs WM_GETMINMAXINFO. Every other message goes on
// through savedProc.
LRESULT MaxSizeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETMINMAXINFO) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    mmi->ptMaxSize = answerSize;
    mmi->ptMaxPosition = answerPos;
    mmi->ptMaxTrackSize = answerSize;
    return 0;
  }
  return CallWindowProcA(reinterpret_cast<WNDPROC>(savedProc), h, m, w, l);
}

class Maximise : public WindowsTest {
 protected:
  // A 1920 by 1080 screen with the taskbar along its bottom 40 rows gives a work area of 0,0 to
  // 1920,1040. The window's normal rectangle is 100,100 to 1080,500.
  void SetUp() override {
    WindowsTest::SetUp();
    platform::SetScreenSize(1920, 1080);
    platform::SetTaskbar(true, RECT{0, 1040, 1920, 1080});
    hWnd = Top(100, 100, 980, 400);
    Log().clear();
  }
  void Hook(POINT size, POINT pos) {
    answerSize = size;
    answerPos = pos;
    // savedProc receives the procedure Top gave the window, RecordProc.
    savedProc = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MaxSizeProc));
  }
  HWND hWnd = nullptr;
};

TEST_F(Maximise, ByDefaultFillsTheWorkAreaAboveTheTaskbar) {
  ShowWindow(hWnd, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(hWnd));
  // Fills the work area: 1040 is 1080 less the 40-row taskbar.
  EXPECT_EQ(RectOf(hWnd), (RECT{0, 0, 1920, 1040}));
  const auto asked = Sent(WM_GETMINMAXINFO, hWnd);
  ASSERT_EQ(asked.size(), 1u);
  const auto sizes = Sent(WM_SIZE, hWnd);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
  // The size is packed with the width in the low word and the height in the high word.
  EXPECT_EQ(sizes.back().lParam, MAKELPARAM(1920, 1040));
}

TEST_F(Maximise, TheWorkAreaIsTheScreenLessTheTaskbarOnWhicheverEdge) {
  struct Case {
    RECT bar;
    RECT work;
  };
  // For each edge, the work area is the screen less the bar's strip: for example, a bar 60 wide on
  // the left moves the work area's left edge to 60.
  for (const Case& c : {Case{{0, 1040, 1920, 1080}, {0, 0, 1920, 1040}}, Case{{0, 0, 1920, 30}, {0, 30, 1920, 1080}},
                        Case{{0, 0, 60, 1080}, {60, 0, 1920, 1080}}, Case{{1860, 0, 1920, 1080}, {0, 0, 1860, 1080}}}) {
    platform::SetTaskbar(true, c.bar);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work, c.work);
  }
  platform::SetTaskbar(false);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, (RECT{0, 0, 1920, 1080}));
  // With no output pointer, the call fails.
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(Maximise, TheChainsAnswerPlacesTheWindowAndRestorePutsItBack) {
  Hook(POINT{1920, 1000}, POINT{0, 0});
  SendMessageA(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(RectOf(hWnd), (RECT{0, 0, 1920, 1000}));
  EXPECT_TRUE(Sent(WM_GETMINMAXINFO).empty());  // answered before the inner procedure
  // The window's surface is resized to the size MaxSizeProc answered.
  EXPECT_EQ(platform::WindowSurface(hWnd)->Width(), 1920);
  EXPECT_EQ(platform::WindowSurface(hWnd)->Height(), 1000);

  Log().clear();
  SendMessageA(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(hWnd));
  // Restore returns the window to its normal 980 by 400 at 100,100.
  EXPECT_EQ(RectOf(hWnd), (RECT{100, 100, 1080, 500}));
  const auto sizes = Sent(WM_SIZE, hWnd);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(980, 400));
}

TEST_F(Maximise, MinimisedFromMaximisedRestoresToMaximisedThenToNormal) {
  ShowWindow(hWnd, SW_SHOWMAXIMIZED);
  ShowWindow(hWnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hWnd));
  EXPECT_FALSE(IsZoomed(hWnd));
  // While minimised, the window no longer meets the pointer at a point it covered when maximised.
  EXPECT_EQ(WindowFromPoint(POINT{500, 500}), nullptr);
  ShowWindow(hWnd, SW_RESTORE);
  // The first restore returns it to maximised, and the second returns it to its normal rectangle.
  EXPECT_TRUE(IsZoomed(hWnd));
  ShowWindow(hWnd, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(hWnd));
  EXPECT_EQ(RectOf(hWnd), (RECT{100, 100, 1080, 500}));
}

TEST_F(Maximise, APlacementOfTheScreensOwnIsFollowedAndKeepsTheMaximisedState) {
  ShowWindow(hWnd, SW_SHOWMAXIMIZED);
  Log().clear();
  // A window manager kept the maximised window clear of a panel at the top.
  platform::FollowScreenPlacement(hWnd, RECT{0, 24, 1920, 1064});
  EXPECT_EQ(RectOf(hWnd), (RECT{0, 24, 1920, 1064}));
  EXPECT_TRUE(IsZoomed(hWnd));
  // The placement only moves the window: 1920 by 1040 is unchanged, so it gets one WM_MOVE and no
  // WM_SIZE.
  ASSERT_EQ(Sent(WM_MOVE, hWnd).size(), 1u);
  EXPECT_EQ(Sent(WM_MOVE, hWnd)[0].lParam, MAKELPARAM(0, 24));
  EXPECT_TRUE(Sent(WM_SIZE, hWnd).empty());
  // The pointer meets the window where the screen shows it.
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{10, 30}), hWnd);

  // Restored, it goes back to its normal place; a later move and resize of the manager's
  // own are followed as well.
  ShowWindow(hWnd, SW_RESTORE);
  EXPECT_EQ(RectOf(hWnd), (RECT{100, 100, 1080, 500}));
  Log().clear();
  platform::FollowScreenPlacement(hWnd, RECT{300, 200, 1400, 700});
  EXPECT_EQ(RectOf(hWnd), (RECT{300, 200, 1400, 700}));
  const auto sizes = Sent(WM_SIZE, hWnd);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
  // 300 to 1400 is 1100 wide and 200 to 700 is 500 high, reported as restored because the window
  // is no longer maximised.
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(1100, 500));
  EXPECT_EQ(platform::WindowSurface(hWnd)->Width(), 1100);
}

TEST_F(WindowsTest, ScreenPlacementsLeaveMinimisedHiddenAndChildWindowsAlone) {
  const HWND top = Top(10, 10, 200, 100);
  const HWND child = Child(top, 5, 5, 50, 50);
  platform::FollowScreenPlacement(child, RECT{0, 0, 10, 10});
  // A child's placement is ignored: it stays at its parent's 10,10 plus its own 5,5.
  EXPECT_EQ(RectOf(child), (RECT{15, 15, 65, 65}));
  ShowWindow(top, SW_MINIMIZE);
  platform::FollowScreenPlacement(top, RECT{0, 0, 10, 10});
  ShowWindow(top, SW_RESTORE);
  // The placement given while minimised was ignored, so restoring returns to the original
  // rectangle; the same holds below while hidden.
  EXPECT_EQ(RectOf(top), (RECT{10, 10, 210, 110}));
  ShowWindow(top, SW_HIDE);
  platform::FollowScreenPlacement(top, RECT{0, 0, 10, 10});
  EXPECT_EQ(RectOf(top), (RECT{10, 10, 210, 110}));
  platform::FollowScreenPlacement(nullptr, RECT{0, 0, 10, 10});  // no window: nothing
}

TEST_F(WindowsTest, TheTaskbarIsFoundByClassWithoutRegardToCase) {
  // Before SetTaskbar, no taskbar window exists.
  EXPECT_EQ(FindWindowA("shell_traywnd", ""), nullptr);
  platform::SetTaskbar(true, RECT{0, 728, 1366, 768});
  HWND bar = FindWindowA("shell_traywnd", "");
  ASSERT_NE(bar, nullptr);
  // The class matches whatever its case, and a null title matches any title. A non-null title must
  // match, so "x" finds nothing while "" found the bar.
  EXPECT_EQ(FindWindowA("SHELL_TRAYWND", nullptr), bar);
  EXPECT_EQ(FindWindowA("shell_traywnd", "x"), nullptr);
  EXPECT_EQ(RectOf(bar), (RECT{0, 728, 1366, 768}));
  platform::SetTaskbar(false);
  EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
}

TEST_F(WindowsTest, FindWindowSeesTopLevelWindowsOnly) {
  HWND top = CreateWindowExA(0, "Frame", "title", 0, 0, 0, 10, 10, nullptr, nullptr);
  CreateWindowExA(0, "Inner", "inner", WS_CHILD, 0, 0, 5, 5, top, nullptr);
  EXPECT_EQ(FindWindowA("frame", "title"), top);
  EXPECT_EQ(FindWindowA(nullptr, "title"), top);
  // A child window is not found, even by its exact class.
  EXPECT_EQ(FindWindowA("Inner", nullptr), nullptr);
}

TEST_F(WindowsTest, SizeChangesSendWmSizeAndResizeTheSurfaceMovesDoNot) {
  HWND h = Top(0, 0, 100, 50);
  Log().clear();
  // Same size at a new place: only WM_MOVE is sent.
  MoveWindow(h, 10, 20, 100, 50, TRUE);
  EXPECT_TRUE(Sent(WM_SIZE).empty());
  EXPECT_EQ(Sent(WM_MOVE).size(), 1u);
  // A size change sends WM_SIZE as restored with 120 by 70, and the surface and the client
  // rectangle follow it.
  MoveWindow(h, 10, 20, 120, 70, TRUE);
  const auto sizes = Sent(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(120, 70));
  EXPECT_EQ(platform::WindowSurface(h)->Width(), 120);
  EXPECT_EQ(platform::WindowSurface(h)->Height(), 70);
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client, (RECT{0, 0, 120, 70}));
}

TEST_F(WindowsTest, AnAbsurdSizeIsCutToWhatAScreenCouldShow) {
  HWND h = Top(0, 0, 10, 10);
  // A width of 1 << 30 is cut to 8192, and a negative height becomes 0.
  MoveWindow(h, 5, 5, 1 << 30, -20, TRUE);
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client, (RECT{0, 0, 8192, 0}));
  EXPECT_EQ(platform::WindowSurface(h)->Width(), 8192);
}

TEST_F(WindowsTest, ShowAndHideTellTheWindowAndTheStyle) {
  HWND h = CreateWindowExA(0, "T", "", 0, 0, 0, 10, 10, nullptr, RecordProc);
  // ShowWindow returns whether the window was visible before: false here, since it was created
  // without WS_VISIBLE, and true when it is hidden below.
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(h));
  const auto shows = Sent(WM_SHOWWINDOW, h);
  // One WM_SHOWWINDOW for each call, with wParam TRUE when shown and FALSE when hidden.
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(shows[1].wParam, static_cast<WPARAM>(FALSE));
}

TEST_F(WindowsTest, LayeredAttributesNeedTheLayeredStyle) {
  HWND h = Top(0, 0, 10, 10);
  // Without WS_EX_LAYERED, the attributes are refused.
  EXPECT_FALSE(SetLayeredWindowAttributes(h, 0, 0, LWA_ALPHA));
  SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
  EXPECT_TRUE(SetLayeredWindowAttributes(h, RGB(1, 2, 3), 0, LWA_ALPHA));
  const auto info = platform::GetWindowInfo(h);
  EXPECT_EQ(info.layeredAlpha, 0);
  EXPECT_EQ(info.layeredFlags, LWA_ALPHA);
  EXPECT_EQ(info.layeredKey, RGB(1, 2, 3));
}

TEST_F(WindowsTest, TheWindowOwnsItsRegionAndFreesItOnReplaceAndDestroy) {
  // Counted from the number already alive, so regions held elsewhere do not matter.
  const int before = platform::LiveGdiObjects().regions;
  HWND h = Top(0, 0, 50, 50);
  HRGN first = CreateRoundRectRgn(0, 0, 51, 51, 5, 5);
  SetWindowRgn(h, first, TRUE);
  SetWindowRgn(h, first, TRUE);  // the same region again stays alive
  EXPECT_TRUE(PtInRegion(first, 25, 25));
  // Setting the same region twice still leaves exactly one more region alive.
  EXPECT_EQ(platform::LiveGdiObjects().regions, before + 1);
  // The old region is freed and the new one taken, so the count stays one above the start.
  SetWindowRgn(h, CreateRectRgn(0, 0, 10, 10), TRUE);
  EXPECT_EQ(platform::LiveGdiObjects().regions, before + 1);
  // Destroying the window frees the region it holds.
  DestroyWindow(h);
  EXPECT_EQ(platform::LiveGdiObjects().regions, before);
}

class Painting : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // Top creates the window with WS_VISIBLE, so a first paint is pending.
    hWnd = Top(0, 0, 40, 30);
    platform::DoEvents();  // the first paint after showing
    Log().clear();
  }
  // The number of WM_PAINT messages logged for the window.
  std::size_t Paints() { return Sent(WM_PAINT, hWnd).size(); }
  HWND hWnd = nullptr;
};

TEST_F(Painting, InvalidationPaintsOnceAfterTheQueue) {
  // Two invalidations merge into one WM_PAINT. It is delivered after the posted WM_USER even
  // though the invalidation came first, and the second DoEvents adds nothing.
  InvalidateRect(hWnd, nullptr, TRUE);
  InvalidateRect(hWnd, nullptr, TRUE);
  PostMessageA(hWnd, WM_USER, 0, 0);
  platform::DoEvents();
  platform::DoEvents();
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].msg, WM_USER);
  EXPECT_EQ(Log()[1].msg, WM_PAINT);
}

TEST_F(Painting, UpdateWindowPaintsAtOnceAndOnlyWhenInvalid) {
  // Nothing is invalid yet, so UpdateWindow paints nothing.
  UpdateWindow(hWnd);
  EXPECT_EQ(Paints(), 0u);
  InvalidateRect(hWnd, nullptr, FALSE);
  // With an invalid area, UpdateWindow paints at once; the later DoEvents then finds nothing left
  // to paint.
  UpdateWindow(hWnd);
  EXPECT_EQ(Paints(), 1u);
  platform::DoEvents();
  EXPECT_EQ(Paints(), 1u);
}

TEST_F(Painting, BeginPaintReportsTheInvalidAreaAndValidates) {
  const RECT a{2, 3, 10, 10}, b{5, 1, 20, 8};
  InvalidateRect(hWnd, &a, FALSE);
  InvalidateRect(hWnd, &b, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hWnd, &ps);
  ASSERT_NE(dc, nullptr);
  // The union of a and b: left 2, top 1, right 20, bottom 10.
  EXPECT_EQ(ps.rcPaint, (RECT{2, 1, 20, 10}));
  EXPECT_TRUE(EndPaint(hWnd, &ps));
  // EndPaint left the window valid, so no further WM_PAINT comes.
  platform::DoEvents();
  EXPECT_EQ(Paints(), 0u);
}

TEST_F(Painting, HiddenWindowsWaitToBePaintedUntilShown) {
  ShowWindow(hWnd, SW_HIDE);
  InvalidateRect(hWnd, nullptr, FALSE);
  // While the window is hidden, the invalid area stays unpainted until it is shown.
  platform::DoEvents();
  EXPECT_EQ(Paints(), 0u);
  ShowWindow(hWnd, SW_SHOW);
  platform::DoEvents();
  EXPECT_EQ(Paints(), 1u);
}

TEST_F(Painting, AWindowDcDrawsOnTheSurfaceInsideTheRegionOnly) {
  const int dcsBefore = platform::LiveGdiObjects().dcs;
  // A round-cornered region, so the corner pixel 0,0 lies outside it and the centre 20,15 inside.
  SetWindowRgn(hWnd, CreateRoundRectRgn(0, 0, 41, 31, 10, 10), TRUE);
  HDC dc = GetDC(hWnd);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 40, 30};
  FillRect(dc, &all, red);
  SetWindowRgn(hWnd, nullptr, TRUE);  // dropping the region while the DC lives is safe
  FillRect(dc, &all, red);
  EXPECT_EQ(ReleaseDC(hWnd, dc), 1);
  DeleteObject(reinterpret_cast<HGDIOBJ>(red));
  const auto surface = platform::WindowSurface(hWnd);
  // The centre is painted red, while 0,0 stays black after both fills, so the DC keeps the clip it
  // had when it was got.
  EXPECT_EQ(surface->Pixel(20, 15), RGB(255, 0, 0));
  EXPECT_EQ(surface->Pixel(0, 0), RGB(0, 0, 0));
  // ReleaseDC returns 1, and the count of live DCs is back where it started.
  EXPECT_EQ(platform::LiveGdiObjects().dcs, dcsBefore);
}

}  // namespace
