/*
 * Checks the pure layout functions of chrome_layout against worked pixel and twip numbers for the
 * 980 × 630 design size and larger windows. TitleBar returns Blocks (piece, x, width and source x
 * into the strip) in a fixed order. The redraw helpers RestState, CaptionHover, CaptionPress,
 * TabClick and TabHover return only the blocks an event changes, choosing a frame by making source
 * x a multiple of the piece width. Frame, PlayerLayout, BrowseView and the smaller layout helpers
 * turn client sizes into rects that must never have negative sizes. Classify and Drag share a
 * DragState: Classify records the zone and start point in twips, and each Drag works from that
 * point and updates it.
 */
#include "shell/chrome_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace chrome_layout;

// The middle is 980 − 16 = 964 wide, and Tab1 uses source x 214 (frame 2 of 107), the selected tab
// in browse mode. Vector equality checks the order of the blocks too.
TEST(ChromeLayout, TitleBarAtTheDesignSize) {
  const std::vector<Block> browse = {
      {Piece::LeftCap, 0, 8, 0},    {Piece::RightCap, 972, 8, 0}, {Piece::Middle, 8, 964, 0},
      {Piece::Close, 948, 32, 0},   {Piece::Maximise, 918, 30, 0}, {Piece::Minimise, 886, 32, 0},
      {Piece::Feedback, 852, 34, 0}, {Piece::Logo, 6, 150, 0},     {Piece::Tab0, 180, 107, 0},
      {Piece::Tab1, 280, 107, 214}, {Piece::Tab2, 380, 107, 0},    {Piece::Tab3, 480, 107, 0},
  };
  EXPECT_EQ(TitleBar(980, kNormal, true), browse);
  // Maximised: the restore picture in the maximise place; player mode selects tab 0.
  const auto max = TitleBar(1920, kMaximised, false);
  ASSERT_EQ(max.size(), 12u);
  // Slot 4 is the maximise place. At 1920 it sits at 1920 − 62 = 1858 and holds Restore. Slots 8
  // and 9 show tab 0 selected in player mode.
  EXPECT_EQ(max[4], (Block{Piece::Restore, 1858, 30, 0}));
  EXPECT_EQ(max[8], (Block{Piece::Tab0, 180, 107, 214}));
  EXPECT_EQ(max[9], (Block{Piece::Tab1, 280, 107, 0}));
  // Minimised: neither picture in the maximise place.
  EXPECT_EQ(TitleBar(980, kMinimised, true).size(), 11u);
}

TEST(ChromeLayout, RestStateRedrawsButtonsAndTabsOnly) {
  // RestState leaves out the caps, middle and logo. It gives the four caption buttons from Close,
  // then the four tabs, all at frame 0 except the selected tab (tab 0 in player mode, at 214).
  const auto rest = RestState(980, kNormal, false);
  ASSERT_EQ(rest.size(), 8u);
  EXPECT_EQ(rest.front(), (Block{Piece::Close, 948, 32, 0}));
  EXPECT_EQ(rest[4], (Block{Piece::Tab0, 180, 107, 214}));
  EXPECT_EQ(rest.back(), (Block{Piece::Tab3, 480, 107, 0}));
}

TEST(ChromeLayout, CaptionHoverAndPress) {
  // Caption indices are Close 0, Maximise 1, Minimise 2 and Feedback 3. Hover returns all four,
  // with only the hovered button at frame 1, source x equal to its width (32 for Minimise). An
  // index outside 0–3 gives nothing to redraw.
  EXPECT_EQ(CaptionHover(980, kNormal, 2), (std::vector<Block>{{Piece::Close, 948, 32, 0},
                                                               {Piece::Maximise, 918, 30, 0},
                                                               {Piece::Minimise, 886, 32, 32},
                                                               {Piece::Feedback, 852, 34, 0}}));
  EXPECT_EQ(CaptionHover(1920, kMaximised, 1)[1], (Block{Piece::Restore, 1858, 30, 30}));
  EXPECT_TRUE(CaptionHover(980, kNormal, 7).empty());
  const struct {
    int state, index;
    std::optional<Block> press;
  } cases[] = {
      {kNormal, 0, Block{Piece::Close, 948, 32, 64}},   {kNormal, 1, Block{Piece::Maximise, 918, 30, 60}},
      {kMaximised, 1, Block{Piece::Restore, 918, 30, 60}}, {kMinimised, 1, std::nullopt},
      {kNormal, 2, Block{Piece::Minimise, 886, 32, 64}}, {kNormal, 3, Block{Piece::Feedback, 852, 34, 68}},
      {kNormal, 7, std::nullopt},                        {kNormal, -1, std::nullopt},
  };
  // A press gives just the pressed button at frame 2, with source x twice its width (64, 60, 68).
  // When maximised, Restore takes slot 1 at the position from the width passed in, 918 for 980.
  // Minimised has no picture in that slot, so pressing it yields nothing, as do indices 7 and −1.
  for (const auto& c : cases) EXPECT_EQ(CaptionPress(980, c.state, c.index), c.press) << c.index << " " << c.state;
}

TEST(ChromeLayout, TabClickAndHover) {
  for (int i = 0; i < 4; ++i) {
    // Tab t sits at 180 + 100t. TabClick redraws all four, with only the clicked tab at source x
    // 214, and index 4 yields nothing.
    const auto blocks = TabClick(i);
    ASSERT_EQ(blocks.size(), 4u);
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(blocks[t].x, 180 + 100 * t);
      EXPECT_EQ(blocks[t].srcX, t == i ? 214 : 0);
    }
  }
  EXPECT_TRUE(TabClick(4).empty());
  using V = std::vector<Block>;
  // For tab 0, the flag true gives its hover frame (source x 107), while false redraws the other
  // three at rest; tab 1 is the reverse. Tabs 2 and 3 hover with frame 214, drawn last after the
  // other tab of that pair at rest.
  EXPECT_EQ(TabHover(0, true), (V{{Piece::Tab0, 180, 107, 107}}));
  EXPECT_EQ(TabHover(0, false), (V{{Piece::Tab1, 280, 107, 0}, {Piece::Tab2, 380, 107, 0}, {Piece::Tab3, 480, 107, 0}}));
  EXPECT_EQ(TabHover(1, false), (V{{Piece::Tab1, 280, 107, 107}}));
  EXPECT_EQ(TabHover(1, true), (V{{Piece::Tab0, 180, 107, 0}, {Piece::Tab2, 380, 107, 0}, {Piece::Tab3, 480, 107, 0}}));
  EXPECT_EQ(TabHover(2, true), (V{{Piece::Tab3, 480, 107, 0}, {Piece::Tab2, 380, 107, 214}}));
  EXPECT_EQ(TabHover(3, false), (V{{Piece::Tab2, 380, 107, 0}, {Piece::Tab3, 480, 107, 214}}));
  EXPECT_TRUE(TabHover(5, false).empty());
}

TEST(ChromeLayout, FrameRegionLinesAndPanes) {
  const struct {
    double sw, sh;
    int right, bottom;
  } regions[] = {{980, 630, 981, 830}, {1280, 720, 1281, 920}, {1920, 1040, 1921, 1240}};
  for (const auto& r : regions) {
    // The window region reaches one past the width and 200 past the height (980 → 981, 630 → 830),
    // with corner ellipse 5.
    const WindowFrame f = Frame(r.sw, r.sh);
    EXPECT_EQ(f.rgnRight, r.right);
    EXPECT_EQ(f.rgnBottom, r.bottom);
    EXPECT_EQ(f.rgnEllipse, 5);
  }
  const WindowFrame f = Frame(980, 630);
  // The border lines run under the 41-px bar at y 41, down columns 1 and sw − 2 = 978, and along
  // row sh − 2 = 628, ending at sw − 1 and sh − 1. The pane is 980 − 4 by 630 − 44 from (2, 42),
  // and the browse view overhangs it by 2 px on each side.
  EXPECT_EQ(f.line1, (LineEnds{1, 41, 979, 41}));
  EXPECT_EQ(f.line2, (LineEnds{1, 41, 1, 629}));
  EXPECT_EQ(f.line3, (LineEnds{978, 41, 978, 629}));
  EXPECT_EQ(f.line4, (LineEnds{1, 628, 979, 628}));
  EXPECT_EQ(f.pane, (Rect{2, 42, 976, 586}));
  EXPECT_EQ(BrowseView(976, 586), (Rect{-2, -2, 980, 590}));
}

TEST(ChromeLayout, PlayerPaneWorkedGeometry) {
  // With the panel shown, the 41-px bar sits at 586 − 41 = 545 and the 250-px panel at 976 − 250 =
  // 726. The 10-px splitter sits just left of the panel at 716. The views are 4 wider and 6 taller
  // than the area left of the splitter, from (−2, −2). The overlay reaches 40 px past that area on
  // the left, top and right, and ends at the bar.
  const PlayerPane shown = PlayerLayout(976, 586, true);
  EXPECT_EQ(shown.bar, (Rect{0, 545, 976, 41}));
  EXPECT_EQ(shown.panel, (Rect{726, 0, 250, 545}));
  EXPECT_EQ(shown.splitter, (Rect{716, 0, 10, 545}));
  EXPECT_EQ(shown.views, (Rect{-2, -2, 720, 551}));
  EXPECT_EQ(shown.overlay, (Rect{-40, -40, 796, 585}));
  const PlayerPane hidden = PlayerLayout(976, 586, false);
  // With the panel hidden, the splitter moves to the right edge, 976 − 10 = 966.
  EXPECT_EQ(hidden.splitter, (Rect{966, 0, 10, 545}));
  EXPECT_EQ(hidden.views.width, 970);  // PW - 6
  // Overlay in twips: the bar sits 300 above the bottom (8775 − 300 = 8475) at full width. The ad
  // starts 40 before the left and top, ends at the right edge, and reaches 40 below the bottom.
  const OverlayInside in = OverlayLayout(11940, 8775);
  EXPECT_EQ(in.bar.top, 8475);
  EXPECT_EQ(in.bar.width, 11940);
  EXPECT_EQ(in.ad, (Rect{-40, -40, 11980, 8855}));
  // Rect values are doubles, so the 128-tall toggle sits at the fractional y 262.5 in a 545-tall
  // splitter.
  EXPECT_EQ(SplitterLayout(10, 545).toggle, (Rect{0, 262.5, 10, 128}));
  EXPECT_EQ(SplitterLayout(10, 545).background, (Rect{0, 0, 10, 545}));
  const BottomBar bar = BarLayout(976);
  // The show/hide button is 41 square at 976 − 46 = 930.
  EXPECT_EQ(bar.showHide, (Rect{930, 0, 41, 41}));
  // The 455-px strip is centred: (976 − 455) / 2 = 260.5.
  EXPECT_EQ(bar.strip, (Rect{260.5, 0, 455, 41}));
  const Panel panel = PanelLayout(250, 545);
  // The clear button is 31 square in the panel's top-right corner (250 − 31 = 219). The list
  // starts at 45 and fills the rest, 545 − 45 = 500.
  EXPECT_EQ(panel.clear, (Rect{219, 0, 31, 31}));
  EXPECT_EQ(panel.list, (Rect{0, 45, 250, 500}));
}

TEST(ChromeLayout, NoComputedSizeIsNegative) {
  // Sizes run from 0 up to just past the borders, where plain subtraction would go negative, e.g.
  // 0 − 4 for the pane. Every computed width and height must stay at 0 or more, including
  // OverlayLayout called with negative sizes.
  for (const double w : {0.0, 1.0, 3.0, 20.0}) {
    for (const double h : {0.0, 1.0, 30.0, 43.0}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      const WindowFrame f = Frame(w, h);
      EXPECT_GE(f.pane.width, 0);
      EXPECT_GE(f.pane.height, 0);
      for (const bool shown : {true, false}) {
        const PlayerPane p = PlayerLayout(w, h, shown);
        for (const Rect& r : {p.bar, p.panel, p.splitter, p.views, p.overlay}) {
          EXPECT_GE(r.width, 0);
          EXPECT_GE(r.height, 0);
        }
      }
      for (const Rect& r : {BrowseView(w - 6, h - 6), PanelLayout(w, h).list, SplitterLayout(w, h).background,
                            OverlayLayout(w - 100, h - 100).ad, OverlayLayout(w - 100, h).bar})
        EXPECT_TRUE(r.width >= 0 && r.height >= 0);
    }
  }
}

TEST(ChromeLayout, ClassifyChoosesTheCursor) {
  // Window 980 x 630 px (14700 x 9450 twips); positions in pixels.
  const struct {
    float x, y;
    int cursor;
    bool top, bottom, left, right, move;
  } cases[] = {
      {500, 300, 0, false, false, false, false, true},
      {5, 300, 9, false, false, true, false, false},   // 75 twips: still the edge
      {6, 300, 0, false, false, false, false, true},
      {975, 300, 9, false, false, false, true, false},
      {974, 300, 0, false, false, false, false, true},
      {500, 0, 7, true, false, false, false, false},
      {500, 625, 7, false, true, false, false, false},
      {0, 0, 8, true, false, true, false, false},
      {979, 629, 8, false, true, false, true, false},
      {0, 629, 6, false, true, true, false, false},
      {979, 0, 6, true, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    DragState s;
    // Classify returns 0 for a move, 9 for left or right, 7 for top or bottom, 8 for top-left or
    // bottom-right, and 6 for bottom-left or top-right. It also records the start point in twips.
    EXPECT_EQ(Classify(s, c.x, c.y, 14700, 9450), c.cursor);
    EXPECT_EQ(s.top, c.top);
    EXPECT_EQ(s.bottom, c.bottom);
    EXPECT_EQ(s.left, c.left);
    EXPECT_EQ(s.right, c.right);
    EXPECT_EQ(s.move, c.move);
    EXPECT_EQ(s.startX, c.x * 15);
    EXPECT_EQ(s.startY, c.y * 15);
  }
  // A window no deeper than two zones: top gives way to bottom, left to right.
  DragState s;
  // At 60 × 60 twips, the point (2, 2), 30 twips in, lies in all four zones. Bottom and right win,
  // giving 8.
  EXPECT_EQ(Classify(s, 2, 2, 60, 60), 8);
  EXPECT_TRUE(s.bottom && s.right && !s.top && !s.left);
}

TEST(ChromeLayout, DragMovesOrSizesAndKeepsTheMinimum) {
  // The window rect in twips is left 3000, top 1500, 14700 × 9450, and pointer deltas are pixels ×
  // 15. A move of (10, 15) px shifts left and top by 150 and 225. Dragging the top down 40 px adds
  // 600 to top and takes 600 from the height.
  const Rect w{3000, 1500, 14700, 9450};
  const struct {
    const char* what;
    float fromX, fromY, toX, toY;
    Rect after;
  } cases[] = {
      {"move", 500, 20, 510, 35, {3150, 1725, 14700, 9450}},
      {"top down", 500, 2, 500, 42, {3000, 2100, 14700, 8850}},
      {"top below the minimum", 500, 2, 500, 300, {3000, 1500, 14700, 9450}},
      {"bottom up", 500, 629, 500, 400, {3000, 1500, 14700, 6015}},
      {"bottom below the minimum", 500, 629, 500, 390, {3000, 1500, 14700, 9450}},
      {"right out", 979, 300, 1079, 300, {3000, 1500, 16200, 9450}},
      {"right in, below the minimum", 979, 300, 969, 300, {3000, 1500, 14700, 9450}},
      {"left out", 0, 300, -50, 300, {2250, 1500, 15450, 9450}},
      {"bottom-right corner", 979, 629, 1000, 650, {3000, 1500, 15015, 9765}},
      {"bottom-left corner", 0, 629, -20, 640, {2700, 1500, 15000, 9615}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DragState s;
    Classify(s, c.fromX, c.fromY, w.width, w.height);
    // A drag that would shrink the window below the minimum returns the rect unchanged rather than
    // clamped. Moving the bottom up 229 px (3435 twips) leaves height 6015, while 239 px is
    // refused. Left and left-corner drags move left while widening, e.g. −50 px gives left 2250
    // and width 15450.
    EXPECT_EQ(Drag(s, c.toX, c.toY, w), c.after);
  }
  // The right edge goes on from where the last step left the pointer.
  DragState s;
  // Each Drag sets startX to the new pointer, so the second 10-px step adds 150 again (14850 →
  // 15000) rather than 20 px counted from the first press.
  Classify(s, 979, 300, w.width, w.height);
  Rect r = Drag(s, 989, 300, w);
  EXPECT_EQ(r.width, 14850);
  EXPECT_EQ(s.startX, 989 * 15);
  r = Drag(s, 999, 300, r);
  EXPECT_EQ(r.width, 15000);
}

}  // namespace
