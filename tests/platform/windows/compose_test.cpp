// Composition of a window tree against a painter's-order reference (overlapping children,
// regions, web views' holes, parts of the window), and the damage a display sends again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/platform/windows/recorder.h"

namespace {

using wintest::Paint;
using wintest::WindowsTest;

constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// Each pixel of the window a colour of its own, so that a pixel from the wrong place shows.
void PaintPattern(HWND h, int seed) {
  HDC dc = GetDC(h);
  RECT rc;
  GetClientRect(h, &rc);
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x) SetPixel(dc, x, y, RGB(seed * 40, x * 7 + y, y * 5 + seed));
  ReleaseDC(h, dc);
}

// What the screen shows at (x, y) of the top, found as a painter would: the last window in
// paint order (parents first, lower siblings first) whose rectangle, ancestors' rectangles
// and region hold the point. A web view's window shows the view: no pixel of ours (-1).
long long Reference(HWND top, int x, int y, const std::set<HWND>& webs) {
  long long result = -1;
  std::function<void(HWND, int, int, RECT, bool)> walk = [&](HWND h, int ox, int oy, RECT clip, bool isTop) {
    RECT rc;
    GetClientRect(h, &rc);
    clip = RECT{std::max<LONG>(clip.left, ox), std::max<LONG>(clip.top, oy), std::min<LONG>(clip.right, ox + rc.right),
                std::min<LONG>(clip.bottom, oy + rc.bottom)};
    if (!PtInRect(clip, POINT{x, y})) return;
    const platform::WindowInfo info = platform::GetWindowInfo(h);
    const bool inRegion = isTop || !info.region || PtInRegion(info.region, x - ox, y - oy);
    if (inRegion)
      result = webs.count(h) ? -1LL : static_cast<long long>(platform::WindowSurface(h)->Pixel(x - ox, y - oy));
    for (HWND c : platform::ChildWindows(h)) {
      const platform::WindowInfo ci = platform::GetWindowInfo(c);
      if (!ci.visible || ci.minimized) continue;
      RECT pr, cr;
      GetWindowRect(h, &pr);
      GetWindowRect(c, &cr);
      walk(c, ox + cr.left - pr.left, oy + cr.top - pr.top, clip, false);
    }
  };
  RECT rc;
  GetClientRect(top, &rc);
  walk(top, 0, 0, rc, true);
  return result;
}

class ComposeTree : public WindowsTest {
 protected:
  HWND Web(HWND parent, int x, int y, int w, int h) {
    HWND v = Child(parent, x, y, w, h);
    SetWeb(v, true);
    return v;
  }
  void SetWeb(HWND h, bool on) {
    platform::SetWebViewWindow(h, on);
    if (on) webs_.insert(h);
    else webs_.erase(h);
  }
  std::set<HWND> webs_;

  // Composes the parts and checks every pixel: the reference's inside the parts (nothing
  // where a web view shows), untouched elsewhere.
  void ExpectComposed(HWND top, const std::vector<RECT>& parts, const std::string& what) {
    RECT rc;
    GetClientRect(top, &rc);
    const int w = rc.right, h = rc.bottom;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, kUntouched);
    ASSERT_TRUE(platform::ComposeWindowParts(top, px.data(), w, h, static_cast<std::size_t>(w),
                                             platform::PixelLayout::Colorref, parts));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        bool inPart = false;
        for (const RECT& p : parts) inPart = inPart || PtInRect(p, POINT{x, y});
        const long long want = inPart ? Reference(top, x, y, webs_) : -1;
        const std::uint32_t got = px[static_cast<std::size_t>(y) * w + x];
        if (want < 0) ASSERT_EQ(got, kUntouched) << what << " at " << x << "," << y;
        else ASSERT_EQ(got, static_cast<std::uint32_t>(want)) << what << " at " << x << "," << y;
      }
    }
  }
};

TEST_F(ComposeTree, OverlappingChildrenRegionsAndWebViewsShowAsAPainterWouldDrawThem) {
  HWND top = Top(0, 0, 60, 40);
  HWND left = Child(top, 2, 2, 30, 30);
  HWND right = Child(top, 20, 10, 35, 25);  // over `left`
  HWND inner = Child(left, 10, 10, 40, 5);  // sticks out of `left`, under `right`
  HWND round = Child(top, 40, 0, 20, 20);   // over `right`, rounded
  HWND web = Web(top, 5, 20, 30, 15);       // over `left` and under nothing
  HWND overWeb = Child(top, 8, 25, 6, 4);   // in front of the view
  HWND webChild = Child(web, 20, 0, 5, 5);  // a child of the view's window
  HWND hidden = Child(top, 0, 0, 60, 40);   // would cover all, hidden
  SetWindowRgn(round, CreateRoundRectRgn(0, 0, 21, 21, 12, 12), TRUE);
  SetWindowRgn(left, CreateRectRgn(0, 0, 25, 25), TRUE);  // clips `left`, not its child
  ShowWindow(hidden, SW_HIDE);
  int seed = 1;
  for (HWND h : {top, left, right, inner, round, web, overWeb, webChild, hidden}) PaintPattern(h, seed++);

  ExpectComposed(top, {RECT{0, 0, 60, 40}}, "whole");
  ExpectComposed(top, {RECT{0, 12, 60, 19}}, "one band of rows");
  ExpectComposed(top, {RECT{3, 3, 25, 22}, RECT{15, 8, 50, 30}, RECT{45, 0, 60, 3}}, "overlapping parts");
  ExpectComposed(top, {RECT{-10, -10, 5, 5}, RECT{58, 38, 90, 90}}, "parts past the edges");

  BringWindowToTop(left);  // now over `right` and the view
  ExpectComposed(top, {RECT{0, 0, 60, 40}}, "restacked");
  SetWeb(web, false);  // its own pixels again
  ExpectComposed(top, {RECT{0, 0, 60, 40}}, "no longer a view");
}

TEST_F(ComposeTree, NothingIsWrittenWhereAWebViewShows) {
  HWND top = Top(0, 0, 10, 10);
  Paint(top, RGB(255, 0, 0));
  HWND web = Web(top, 0, 0, 10, 5);
  Paint(web, RGB(0, 255, 0));
  HWND front = Child(top, 2, 2, 2, 2);
  Paint(front, RGB(0, 0, 255));
  std::vector<std::uint32_t> px(100, kUntouched);
  ASSERT_TRUE(platform::ComposeWindow(top, px.data(), 10, 10, 10, platform::PixelLayout::Colorref));
  EXPECT_EQ(px[0], kUntouched);               // the view
  EXPECT_EQ(px[2 * 10 + 2], RGB(0, 0, 255));  // a window in front of it
  EXPECT_EQ(px[5 * 10], RGB(255, 0, 0));      // below it
  ShowWindow(web, SW_HIDE);
  ASSERT_TRUE(platform::ComposeWindow(top, px.data(), 10, 10, 10, platform::PixelLayout::Colorref));
  EXPECT_EQ(px[0], RGB(255, 0, 0));
}

// The damage, as a set of pixels, so that the tests do not depend on how it is cut.
std::vector<RECT> Damage(HWND h) { return platform::TakeWindowDamage(h); }

bool Covers(const std::vector<RECT>& rects, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      bool in = false;
      for (const RECT& d : rects) in = in || PtInRect(d, POINT{x, y});
      if (!in) return false;
    }
  return true;
}

TEST_F(WindowsTest, DamageIsWhatWasDrawnOrChangedSinceItWasLastTaken) {
  HWND top = Top(100, 100, 200, 100);
  HWND child = Child(top, 50, 20, 40, 30);
  HWND grandchild = Child(child, 30, 20, 40, 40);  // sticks out of `child`
  platform::DoEvents();
  EXPECT_TRUE(Covers(Damage(top), RECT{0, 0, 200, 100}));  // shown: all of it
  EXPECT_TRUE(Damage(top).empty());                        // taken

  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<RECT> expected;  // in the top's client area
  };
  const Case cases[] = {
      {"a pixel drawn on a child",
       [&] {
         HDC dc = GetDC(child);
         SetPixel(dc, 3, 4, RGB(1, 2, 3));
         ReleaseDC(child, dc);
       },
       {RECT{53, 24, 54, 25}}},
      {"a fill on a grandchild, cut to its parent",
       [&] {
         HDC dc = GetDC(grandchild);
         RECT r{0, 0, 40, 40};
         HBRUSH b = CreateSolidBrush(RGB(9, 9, 9));
         FillRect(dc, &r, b);
         DeleteObject(b);
         ReleaseDC(grandchild, dc);
       },
       {RECT{80, 40, 90, 50}}},
      {"an invalidated rectangle",
       [&] {
         RECT r{1, 2, 3, 4};
         InvalidateRect(child, &r, FALSE);
       },
       {RECT{51, 22, 53, 24}}},
      {"a child moved: where it was and where it is",
       [&] { MoveWindow(child, 10, 10, 40, 30, FALSE); },
       {RECT{50, 20, 90, 50}, RECT{10, 10, 50, 40}}},
      {"a child hidden", [&] { ShowWindow(child, SW_HIDE); }, {RECT{10, 10, 50, 40}}},
      {"a child shown", [&] { ShowWindow(child, SW_SHOW); }, {RECT{10, 10, 50, 40}}},
      {"a child's region", [&] { SetWindowRgn(child, CreateRectRgn(0, 0, 5, 5), FALSE); }, {RECT{10, 10, 50, 40}}},
      {"a child restacked", [&] { BringWindowToTop(child); }, {RECT{10, 10, 50, 40}}},
      {"a child destroyed", [&] { DestroyWindow(grandchild); }, {RECT{40, 30, 50, 40}}},
      {"the top resized", [&] { MoveWindow(top, 100, 100, 220, 110, FALSE); }, {RECT{0, 0, 220, 110}}},
  };
  for (const Case& c : cases) {
    c.change();
    platform::DoEvents();
    const std::vector<RECT> d = Damage(top);
    for (const RECT& r : c.expected) EXPECT_TRUE(Covers(d, r)) << c.what;
    EXPECT_TRUE(Damage(top).empty()) << c.what;
  }

  // A small change far from everything else stays small.
  HDC dc = GetDC(top);
  SetPixel(dc, 150, 80, RGB(4, 5, 6));
  ReleaseDC(top, dc);
  EXPECT_EQ(Damage(top), (std::vector<RECT>{RECT{150, 80, 151, 81}}));
  // Moving the top changes none of its pixels.
  MoveWindow(top, 300, 300, 220, 110, FALSE);
  EXPECT_TRUE(Damage(top).empty());
  EXPECT_TRUE(Damage(nullptr).empty());
}

TEST_F(WindowsTest, DrawingsFarApartOnOneWindowDoNotDamageWhatLiesBetween) {
  HWND top = Top(0, 0, 400, 100);
  HWND child = Child(top, 100, 50, 300, 50);
  platform::DoEvents();
  Damage(top);
  struct Case {
    const char* what;
    HWND on;
    std::vector<RECT> drawn;  // in the window's client area
    POINT between;            // in the top's
  };
  const Case cases[] = {
      {"two corners of the top", top, {RECT{0, 0, 2, 2}, RECT{398, 98, 400, 100}}, POINT{200, 50}},
      {"tabs and caption buttons, as a hover draws them",
       top,
       {RECT{20, 0, 120, 41}, RECT{340, 0, 400, 41}},
       POINT{200, 20}},
      {"two ends of a child", child, {RECT{0, 0, 1, 50}, RECT{299, 0, 300, 50}}, POINT{250, 75}},
  };
  for (bool invalidated : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (invalidated ? ", invalidated before a paint" : ", drawn");
      if (invalidated) {
        for (const RECT& r : c.drawn) InvalidateRect(c.on, &r, FALSE);
        platform::DoEvents();
      } else {
        HDC dc = GetDC(c.on);
        HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
        for (const RECT& r : c.drawn) FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(c.on, dc);
      }
      const std::vector<RECT> d = Damage(top);
      const LONG ox = c.on == child ? 100 : 0, oy = c.on == child ? 50 : 0;
      for (const RECT& r : c.drawn)
        EXPECT_TRUE(Covers(d, RECT{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy})) << what;
      EXPECT_FALSE(Covers(d, RECT{c.between.x, c.between.y, c.between.x + 1, c.between.y + 1})) << what;
    }
  }
}

TEST_F(WindowsTest, ManyScatteredChangesBecomeTheirBounds) {
  HWND top = Top(0, 0, 500, 500);
  platform::DoEvents();
  Damage(top);
  HDC dc = GetDC(top);
  for (int i = 0; i < 200; ++i) SetPixel(dc, (i * 37) % 500, (i * 91) % 500, RGB(1, 1, 1));
  ReleaseDC(top, dc);
  const std::vector<RECT> d = Damage(top);
  EXPECT_LE(d.size(), 64u);
  for (int i = 0; i < 200; ++i) {
    const RECT r{(i * 37) % 500, (i * 91) % 500, (i * 37) % 500 + 1, (i * 91) % 500 + 1};
    EXPECT_TRUE(Covers(d, r)) << i;
  }
}

}  // namespace
