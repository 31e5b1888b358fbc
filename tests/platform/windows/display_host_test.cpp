// What a display backend reads and drives: composition of a window with its children,
// when work is due, the present and layout counters, and handing the loop over.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/platform/windows/recorder.h"

namespace {

using wintest::Paint;
using wintest::WindowsTest;

class Compose : public WindowsTest {
 protected:
  std::vector<std::uint32_t> Composed(HWND h, int w, int hgt, platform::PixelLayout layout, std::size_t stride = 0) {
    if (!stride) stride = static_cast<std::size_t>(w);
    std::vector<std::uint32_t> px(stride * static_cast<std::size_t>(hgt), 0xDEADBEEF);
    EXPECT_TRUE(platform::ComposeWindow(h, px.data(), w, hgt, stride, layout));
    return px;
  }
};

TEST_F(Compose, ChildrenDrawOverTheParentClippedToItAndHiddenOnesDoNot) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), grey = RGB(9, 9, 9);
  HWND top = Top(100, 100, 40, 30);
  HWND child = Child(top, 30, 20, 20, 20);   // sticks out right and below
  HWND inner = Child(child, 5, 5, 30, 2);    // sticks out of its own parent
  HWND hidden = Child(top, 0, 0, 5, 5);
  Paint(top, red);
  Paint(child, green);
  Paint(inner, blue);
  Paint(hidden, grey);
  ShowWindow(hidden, SW_HIDE);
  const auto px = Composed(top, 40, 30, platform::PixelLayout::Colorref);
  auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 40 + x]; };
  EXPECT_EQ(at(0, 0), red);  // under the hidden child
  EXPECT_EQ(at(29, 19), red);
  EXPECT_EQ(at(30, 20), green);
  EXPECT_EQ(at(39, 29), green);
  EXPECT_EQ(at(35, 25), blue);
  EXPECT_EQ(at(39, 26), blue);  // the grandchild ends at the top's edge
  EXPECT_EQ(at(34, 25), green);
}

TEST_F(Compose, XrgbSwapsRedAndBlueAndKeepsRowPadding) {
  HWND top = Top(0, 0, 3, 2);
  Paint(top, RGB(0x11, 0x22, 0x33));
  const auto px = Composed(top, 3, 2, platform::PixelLayout::Xrgb, 4);
  EXPECT_EQ(px[0], 0x00112233u);
  EXPECT_EQ(px[6], 0x00112233u);
  EXPECT_EQ(px[3], 0xDEADBEEFu);  // the stride's spare pixel
}

TEST_F(Compose, XrgbOfAWideRowSwapsEveryPixelWhereverTheRowStarts) {
  // Wide enough for the several-at-once path with a head and a tail around it, at every
  // alignment of the target row.
  constexpr int kWidth = 37;
  HWND top = Top(0, 0, kWidth, 1);
  HDC dc = GetDC(top);
  for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, 0, RGB(x, 100 + x, 200 + x));
  ReleaseDC(top, dc);
  for (std::size_t offset = 0; offset < 4; ++offset) {
    std::vector<std::uint32_t> px(kWidth + 8, 0xDEADBEEF);
    ASSERT_TRUE(platform::ComposeWindow(top, px.data() + offset, kWidth, 1, kWidth, platform::PixelLayout::Xrgb));
    for (int x = 0; x < kWidth; ++x)
      EXPECT_EQ(px[offset + static_cast<std::size_t>(x)], (static_cast<std::uint32_t>(x) << 16) | ((100u + x) << 8) | (200u + x))
          << "offset " << offset << " x " << x;
    EXPECT_EQ(px[offset + kWidth], 0xDEADBEEFu) << offset;
    if (offset) {
      EXPECT_EQ(px[offset - 1], 0xDEADBEEFu) << offset;
    }
  }
}

TEST_F(Compose, ABandWritesOnlyItsRowsChildrenIncluded) {
  HWND top = Top(0, 0, 8, 10);
  HWND child = Child(top, 2, 0, 4, 10);
  Paint(top, RGB(255, 0, 0));
  Paint(child, RGB(0, 255, 0));
  std::vector<std::uint32_t> px(80, 0xDEADBEEF);
  ASSERT_TRUE(platform::ComposeWindow(top, px.data(), 8, 10, 8, platform::PixelLayout::Colorref, 3, 6));
  for (int y = 0; y < 10; ++y) {
    const bool inBand = y >= 3 && y < 6;
    EXPECT_EQ(px[static_cast<std::size_t>(y) * 8], inBand ? RGB(255, 0, 0) : 0xDEADBEEFu) << y;
    EXPECT_EQ(px[static_cast<std::size_t>(y) * 8 + 3], inBand ? RGB(0, 255, 0) : 0xDEADBEEFu) << y;
  }
  // A band past the end writes nothing and is no failure.
  EXPECT_TRUE(platform::ComposeWindow(top, px.data(), 8, 10, 8, platform::PixelLayout::Colorref, 10, 20));
}

TEST_F(Compose, AChildsRegionClipsItAndATargetSmallerThanTheWindowTakesWhatFits) {
  HWND top = Top(0, 0, 20, 20);
  HWND child = Child(top, 0, 0, 20, 20);
  Paint(top, RGB(255, 0, 0));
  Paint(child, RGB(0, 255, 0));
  SetWindowRgn(child, CreateRectRgn(0, 0, 5, 5), TRUE);
  const auto px = Composed(top, 10, 10, platform::PixelLayout::Colorref);
  EXPECT_EQ(px[0], RGB(0, 255, 0));
  EXPECT_EQ(px[4 * 10 + 4], RGB(0, 255, 0));
  EXPECT_EQ(px[5 * 10 + 5], RGB(255, 0, 0));
  std::uint32_t one = 0;
  EXPECT_FALSE(platform::ComposeWindow(nullptr, &one, 1, 1, 1, platform::PixelLayout::Colorref));
  EXPECT_FALSE(platform::ComposeWindow(top, &one, 0, 1, 1, platform::PixelLayout::Colorref));
}

TEST_F(WindowsTest, DueTimeCountsMessagesPaintsAndTimers) {
  EXPECT_EQ(platform::MsUntilDue(), -1);
  HWND h = CreateWindowExA(0, "Test", "", 0, 0, 0, 10, 10, nullptr, wintest::RecordProc);
  SetTimer(h, 1, 50);
  EXPECT_EQ(platform::MsUntilDue(), 50);
  platform::AdvanceVirtualClock(20);
  EXPECT_EQ(platform::MsUntilDue(), 30);
  PostMessageA(h, WM_USER, 0, 0);
  EXPECT_EQ(platform::MsUntilDue(), 0);
  platform::DoEvents();
  EXPECT_EQ(platform::MsUntilDue(), 30);
  ShowWindow(h, SW_SHOW);  // shown: it needs painting
  EXPECT_EQ(platform::MsUntilDue(), 0);
  platform::DoEvents();
  EXPECT_EQ(platform::MsUntilDue(), 30);
  platform::AdvanceVirtualClock(40);
  EXPECT_EQ(platform::MsUntilDue(), 0);
}

TEST_F(WindowsTest, PresentGenerationGrowsWithWhatShowsOnly) {
  HWND h = Top(0, 0, 10, 10);
  platform::DoEvents();
  auto changed = [last = platform::PresentGeneration()]() mutable {
    const auto now = platform::PresentGeneration();
    const bool grew = now > last;
    last = now;
    return grew;
  };
  changed();
  SendMessageA(h, WM_USER, 0, 0);
  EXPECT_FALSE(changed());
  Paint(h, RGB(1, 2, 3));
  EXPECT_TRUE(changed());
  MoveWindow(h, 5, 5, 10, 10, FALSE);
  EXPECT_TRUE(changed());
  ShowWindow(h, SW_HIDE);
  EXPECT_TRUE(changed());
  SetWindowRgn(h, CreateRectRgn(0, 0, 3, 3), FALSE);
  EXPECT_TRUE(changed());
  SetWindowTextA(h, "title");
  EXPECT_TRUE(changed());
  DestroyWindow(h);
  EXPECT_TRUE(changed());
}

// A display places its windows and web views again, a walk over all of them, only when the
// layout generation grew: every change to where and how windows show must grow it, and
// new pixels alone must not.
TEST_F(WindowsTest, LayoutGenerationGrowsWithWhereAndHowWindowsShowNotWithPixels) {
  HWND top = Top(0, 0, 40, 40);
  HWND other = Top(50, 0, 10, 10);
  HWND child = Child(top, 0, 0, 10, 10);
  HWND sibling = Child(top, 5, 5, 10, 10);
  platform::DoEvents();
  auto grew = [](std::uint64_t (*generation)()) {
    return [generation, last = generation()]() mutable {
      const auto now = generation();
      const bool more = now > last;
      last = now;
      return more;
    };
  };
  auto placed = grew(platform::LayoutGeneration);
  auto presented = grew(platform::PresentGeneration);

  Paint(child, RGB(1, 2, 3));
  EXPECT_TRUE(presented());
  EXPECT_FALSE(placed());
  InvalidateRect(top, nullptr, TRUE);  // painted through WM_PAINT
  platform::DoEvents();
  EXPECT_TRUE(presented());
  EXPECT_FALSE(placed());
  SendMessageA(top, WM_USER, 0, 0);
  MoveWindow(top, 0, 0, 40, 40, TRUE);  // where it is already
  MoveWindow(child, 0, 0, 10, 10, TRUE);
  platform::DoEvents();
  EXPECT_FALSE(placed());

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a move", [&] { MoveWindow(top, 1, 0, 40, 40, FALSE); }},
      {"a new size", [&] { MoveWindow(top, 1, 0, 41, 40, FALSE); }},
      {"a child's move", [&] { MoveWindow(child, 2, 0, 10, 10, FALSE); }},
      {"a child's new size", [&] { MoveWindow(child, 2, 0, 12, 10, FALSE); }},
      {"a child hidden", [&] { ShowWindow(child, SW_HIDE); }},
      {"a child shown", [&] { ShowWindow(child, SW_SHOW); }},
      {"a window hidden", [&] { ShowWindow(other, SW_HIDE); }},
      {"a window shown", [&] { ShowWindow(other, SW_SHOW); }},
      {"minimised", [&] { ShowWindow(top, SW_MINIMIZE); }},
      {"restored", [&] { ShowWindow(top, SW_RESTORE); }},
      {"maximised", [&] { ShowWindow(top, SW_SHOWMAXIMIZED); }},
      {"restored from maximised", [&] { ShowWindow(top, SW_SHOWNORMAL); }},
      {"a region", [&] { SetWindowRgn(top, CreateRectRgn(0, 0, 30, 30), FALSE); }},
      {"a child's region", [&] { SetWindowRgn(child, CreateRectRgn(0, 0, 5, 5), FALSE); }},
      {"a title", [&] { SetWindowTextA(top, "title"); }},
      {"a style", [&] { SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_SYSMENU); }},
      {"an extended style", [&] { SetWindowLongA(other, GWL_EXSTYLE, WS_EX_TOOLWINDOW); }},
      {"a child raised", [&] { BringWindowToTop(child); }},
      {"a window raised", [&] { BringWindowToTop(top); }},
      {"a new parent", [&] { SetParent(sibling, other); }},
      {"a web view", [&] { platform::SetWebViewWindow(sibling, true); }},
      {"a new window", [&] { Child(other, 0, 0, 3, 3); }},
      {"a window destroyed", [&] { DestroyWindow(other); }},
  };
  for (const Change& change : changes) {
    change.make();
    EXPECT_TRUE(placed()) << change.what;
    EXPECT_TRUE(presented()) << change.what;
  }
}

struct FakeHost : platform::DisplayHost {
  int runs = 0, quits = 0;
  void RunLoop() override {
    ++runs;
    platform::QuitMessageLoop();  // as a user closing the program would, from inside
  }
  void QuitLoop() override { ++quits; }
};

TEST_F(WindowsTest, TheLoopRunsInTheDisplayHostWhenThereIsOne) {
  FakeHost host;
  platform::SetDisplayHost(&host);
  platform::RunMessageLoop();
  EXPECT_EQ(host.runs, 1);
  EXPECT_EQ(host.quits, 1);
  // Quit before the loop runs: the loop does not start, and the next one does again.
  platform::QuitMessageLoop();
  platform::RunMessageLoop();
  EXPECT_EQ(host.runs, 1);
  platform::RunMessageLoop();
  EXPECT_EQ(host.runs, 2);
  platform::SetDisplayHost(nullptr);
}

// A display that runs its own events from inside a program's DoEvents loop, as a download
// does: each event it runs may call DoEvents again.
struct PumpingHost : platform::DisplayHost {
  int pending = 0;
  std::vector<std::size_t> dispatchedAtPending;  // WM_USER messages dispatched by each run
  void RunLoop() override {}
  void QuitLoop() override {}
  void RunPending() override {
    ++pending;
    dispatchedAtPending.push_back(wintest::Sent(WM_USER).size());
    platform::DoEvents();  // an input handler yielding in turn
  }
};

struct HostInstalled {
  explicit HostInstalled(platform::DisplayHost* host) { platform::SetDisplayHost(host); }
  ~HostInstalled() { platform::SetDisplayHost(nullptr); }
};

TEST_F(WindowsTest, DoEventsRunsTheDisplaysPendingEventsAfterItsOwnWorkButDispatchDueDoesNot) {
  PumpingHost host;
  HWND h = CreateWindowExA(0, "Test", "", 0, 0, 0, 10, 10, nullptr, wintest::RecordProc);
  {
    HostInstalled installed(&host);
    PostMessageA(h, WM_USER, 0, 0);
    platform::DoEvents();
    // Once, after the queue was dispatched, and not again from the nested DoEvents.
    EXPECT_EQ(host.pending, 1);
    EXPECT_EQ(host.dispatchedAtPending, std::vector<std::size_t>{1});
    platform::DoEvents();
    EXPECT_EQ(host.pending, 2);
    PostMessageA(h, WM_USER, 0, 0);
    platform::DispatchDue();
    EXPECT_EQ(host.pending, 2);
    EXPECT_EQ(wintest::Sent(WM_USER).size(), 2u);
  }
  platform::DoEvents();
  EXPECT_EQ(host.pending, 2);
}

TEST(RegionRects, CoverTheRegionExactlyWithoutOverlap) {
  HRGN rgn = CreateRoundRectRgn(0, 0, 40, 30, 12, 12);
  const std::vector<RECT> rects = platform::RegionRects(rgn);
  const RECT bounds = platform::RegionBounds(rgn);
  ASSERT_FALSE(rects.empty());
  EXPECT_LT(rects.size(), 30u * 2);  // equal rows join into bands
  for (int y = bounds.top - 1; y <= bounds.bottom; ++y) {
    for (int x = bounds.left - 1; x <= bounds.right; ++x) {
      int covering = 0;
      for (const RECT& r : rects) covering += PtInRect(r, POINT{x, y}) ? 1 : 0;
      EXPECT_EQ(covering, PtInRegion(rgn, x, y) ? 1 : 0) << x << "," << y;
    }
  }
  DeleteObject(rgn);
  EXPECT_TRUE(platform::RegionRects(nullptr).empty());
}

}  // namespace
