// Where a child window shows through the windows in front of it.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/windows/recorder.h"

namespace {

using wintest::WindowsTest;

// One window of a case: its parent (an index into the case's list, -1 for a top-level
// window), its rectangle relative to the parent, and optionally a rectangular region.
struct Spec {
  // Index of an earlier entry in the list, since Build looks the parent up among the handles it
  // has already made.
  int parent;
  RECT rect;
  bool visible = true;
  // A rectangle in the window's own coordinates, given to SetWindowRgn.
  std::optional<RECT> region = std::nullopt;
};

struct Case {
  std::string name;
  std::vector<Spec> windows;  // created in order: the later of two siblings is in front
  // Index of the window whose visible rectangles the case checks.
  int target;
  std::vector<RECT> expected;  // screen pixels
};

// Expands rectangles into the set of pixels they cover, right and bottom edges excluded. If any
// pixel falls in two rectangles, it sets overlap when one is given. Comparing sets makes the check
// blind to how the area is split into rectangles.
std::set<std::pair<int, int>> Pixels(const std::vector<RECT>& rects, bool* overlap = nullptr) {
  std::set<std::pair<int, int>> out;
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (!out.insert({x, y}).second && overlap) *overlap = true;
  return out;
}

class VisibleRectsTest : public WindowsTest {
 protected:
  // Creates the windows in list order: children get WS_CHILD and hidden entries lack WS_VISIBLE.
  // DefWindowProcA keeps them out of the log. Each region is attached without a redraw.
  std::vector<HWND> Build(const std::vector<Spec>& specs) {
    std::vector<HWND> made;
    for (const Spec& s : specs) {
      const HWND parent = s.parent < 0 ? nullptr : made[static_cast<std::size_t>(s.parent)];
      const LONG_PTR style = (parent ? WS_CHILD : 0) | (s.visible ? WS_VISIBLE : 0);
      // Spec rectangles are edges, so they are turned into width and height here.
      const HWND h = CreateWindowExA(0, "Test", "", style, s.rect.left, s.rect.top, s.rect.right - s.rect.left,
                                     s.rect.bottom - s.rect.top, parent, DefWindowProcA);
      if (s.region)
        SetWindowRgn(h, CreateRectRgn(s.region->left, s.region->top, s.region->right, s.region->bottom), FALSE);
      made.push_back(h);
    }
    return made;
  }
};

TEST_F(VisibleRectsTest, CutsToAncestorsAndAwayWhatIsInFront) {
  // Example, "an ancestor's later sibling covers": the pane spans 2,42 to 398,298 on screen. The
  // target's parent lies at -38,2 to 302,242, and cutting it to the pane gives 2,42 to 302,242.
  // The pane's later children begin at x 252, cutting it to 2,42 to 252,242.
  const Case cases[] = {
      {"a lone child shows whole", {{-1, {100, 100, 300, 300}}, {0, {10, 20, 60, 70}}}, 1, {{110, 120, 160, 170}}},
      {"a child is cut to its parent's client area",
       {{-1, {100, 100, 300, 300}}, {0, {-40, -40, 50, 50}}},
       1,
       {{100, 100, 150, 150}}},
      {"a later sibling covers",
       {{-1, {0, 0, 200, 200}}, {0, {0, 0, 100, 100}}, {0, {50, 0, 150, 50}}},
       1,
       {{0, 50, 100, 100}, {0, 0, 50, 50}}},
      {"an earlier sibling lies behind",
       {{-1, {0, 0, 200, 200}}, {0, {50, 0, 150, 50}}, {0, {0, 0, 100, 100}}},
       2,
       {{0, 0, 100, 100}}},
      {"a hidden sibling covers nothing",
       {{-1, {0, 0, 200, 200}}, {0, {0, 0, 100, 100}}, {0, {0, 0, 100, 100}, false}},
       1,
       {{0, 0, 100, 100}}},
      {"a sibling under a hidden parent covers nothing",
       {{-1, {0, 0, 200, 200}}, {0, {0, 0, 100, 100}}, {0, {0, 0, 100, 100}, false}, {2, {0, 0, 100, 100}}},
       1,
       {{0, 0, 100, 100}}},
      // The overlay's view: its parent overhangs the pane, and the pane's splitter and
      // panel, later children of the pane, lie in front of both.
      {"an ancestor's later sibling covers",
       {{-1, {0, 0, 400, 300}},
        {0, {2, 42, 398, 298}},
        {1, {-40, -40, 300, 200}},
        {2, {-3, -1, 400, 300}},
        {1, {250, 0, 260, 200}},
        {1, {260, 0, 396, 200}}},
       3,
       {{2, 42, 252, 242}}},
      {"only the region of what is in front covers",
       {{-1, {0, 0, 200, 200}}, {0, {0, 0, 100, 100}}, {0, {0, 0, 100, 100}, true, RECT{0, 0, 100, 30}}},
       1,
       {{0, 30, 100, 100}}},
      {"its own region shapes it",
       {{-1, {0, 0, 200, 200}}, {0, {10, 10, 110, 110}, true, RECT{0, 0, 50, 200}}},
       1,
       {{10, 10, 60, 110}}},
      {"an ancestor's region shapes it",
       {{-1, {0, 0, 200, 200}, true, RECT{0, 0, 200, 40}}, {0, {0, 0, 100, 100}}},
       1,
       {{0, 0, 100, 40}}},
      {"a child of what is in front adds nothing outside it",
       {{-1, {0, 0, 200, 200}}, {0, {0, 0, 100, 100}}, {0, {0, 0, 20, 20}}, {2, {0, 0, 90, 90}}},
       1,
       {{20, 0, 100, 100}, {0, 20, 20, 100}}},
      {"a window covered whole shows nowhere",
       {{-1, {0, 0, 200, 200}}, {0, {10, 10, 50, 50}}, {0, {0, 0, 200, 200}}},
       1,
       {}},
      {"a hidden window shows nowhere", {{-1, {0, 0, 200, 200}}, {0, {10, 10, 50, 50}, false}}, 1, {}},
      {"under a hidden parent it shows nowhere",
       {{-1, {0, 0, 200, 200}}, {0, {0, 0, 100, 100}, false}, {1, {0, 0, 50, 50}}},
       2,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<HWND> made = Build(c.windows);
    bool overlap = false;
    const auto got = Pixels(platform::VisibleRects(made[static_cast<std::size_t>(c.target)]), &overlap);
    // The rectangles returned must not share any pixel.
    EXPECT_FALSE(overlap);
    EXPECT_EQ(got, Pixels(c.expected));
    // Destroyed in reverse order of creation so the next case starts with no windows; the IsWindow
    // check skips any that are already gone.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
  }
}

TEST_F(VisibleRectsTest, FollowsTheZOrderAndAMinimisedWindow) {
  const HWND top = Top(0, 0, 200, 200);
  const HWND view = Child(top, 0, 0, 100, 100);
  const HWND strip = Child(top, 0, 80, 100, 20);
  // The strip is created after the view, so it is in front and covers the view's bottom 20 rows,
  // leaving 0 to 80.
  EXPECT_EQ(Pixels(platform::VisibleRects(view)), Pixels({{0, 0, 100, 80}}));
  // Brought to the front, the view shows whole; the strip behind it shows nowhere.
  BringWindowToTop(view);
  EXPECT_EQ(Pixels(platform::VisibleRects(view)), Pixels({{0, 0, 100, 100}}));
  EXPECT_TRUE(platform::VisibleRects(strip).empty());
  ShowWindow(top, SW_MINIMIZE);
  // Minimising the top-level window leaves its child with no visible area, and a null handle gives
  // an empty result.
  EXPECT_TRUE(platform::VisibleRects(view).empty());
  EXPECT_TRUE(platform::VisibleRects(nullptr).empty());
}

}  // namespace
