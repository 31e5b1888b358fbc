/*
 * Turns the window's size and state into title-bar skin blocks, hot zones, pane rectangles and
 * mouse-drag geometry, without touching any window. The title-bar functions all build from Tab and
 * AddCaption, so a full paint, the resting state, a hover and a press put each button and tab in
 * the same place. Caption buttons are measured back from the right edge sw, and tabs forward from
 * x 180. Pane layouts clamp their sizes at 0. Classify must run when the button goes down, because
 * Drag reads the edges and start point it stores, and also moves that start point on.
 */
#include "shell/chrome_layout.h"

#include <algorithm>
#include <cmath>

namespace chrome_layout {
namespace {

// Tab frames lie side by side in the source: x 0 resting, 107 hover, 214 selected.
constexpr int kTabWidth = 107;
constexpr int kTabSelected = 214;
constexpr int kTabHover = 107;

// Tabs are 107 px wide but 100 px apart, so each overlaps the next by 7 px: tab 2 spans 380 to
// 487.
int TabX(int index) { return 180 + 100 * index; }
Piece TabPiece(int index) {
  static constexpr Piece tabs[] = {Piece::Tab0, Piece::Tab1, Piece::Tab2, Piece::Tab3};
  // index must be 0 to 3; every caller passes constants, a loop index or a range already checked.
  return tabs[index];
}
Block Tab(int index, int srcX) { return Block{TabPiece(index), TabX(index), kTabWidth, srcX}; }

// The caption buttons right to left: close, maximise or restore, minimise, feedback.
struct Caption {
  // offset runs from the window's right edge back to the button's left edge; width is also the
  // stride between the button's frames in the source.
  int offset, width;
};
// With sw 800 the buttons abut: close 768 to 800, maximise 738 to 768, minimise 706 to 738,
// feedback 672 to 706.
constexpr Caption kCaptions[] = {{32, 32}, {62, 30}, {94, 32}, {128, 34}};

// The piece shown at a caption position, if any: the maximise position has none while
// the window is minimised.
std::optional<Piece> CaptionPiece(int index, int windowState) {
  switch (index) {
    case 0: return Piece::Close;
    case 1:
      if (windowState == kNormal) return Piece::Maximise;
      if (windowState == kMaximised) return Piece::Restore;
      return std::nullopt;
    case 2: return Piece::Minimise;
    case 3: return Piece::Feedback;
    default: return std::nullopt;
  }
}

// frame 0 is resting, 1 hover and 2 pressed, read at frame times width: the pressed minimise comes
// from source x 64.
void AddCaption(std::vector<Block>& out, int sw, int windowState, int index, int frame) {
  const auto piece = CaptionPiece(index, windowState);
  if (!piece) return;
  const Caption c = kCaptions[index];
  out.push_back(Block{*piece, sw - c.offset, c.width, frame * c.width});
}

void AddRestingCaptions(std::vector<Block>& out, int sw, int windowState) {
  for (int i = 0; i < 4; ++i) AddCaption(out, sw, windowState, i, 0);
}

void AddRestingTabs(std::vector<Block>& out, bool browse) {
  out.push_back(Tab(0, browse ? 0 : kTabSelected));
  out.push_back(Tab(1, browse ? kTabSelected : 0));
  out.push_back(Tab(2, 0));
  out.push_back(Tab(3, 0));
}

double NonNegative(double v) { return std::max(v, 0.0); }

}  // namespace

// Painting order matters: the background comes first, then the buttons, logo and tabs over it. A
// window under 16 px wide gets a middle of width 0.
std::vector<Block> TitleBar(int sw, int windowState, bool browse) {
  std::vector<Block> out{
      {Piece::LeftCap, 0, 8, 0},
      {Piece::RightCap, sw - 8, 8, 0},
      {Piece::Middle, 8, std::max(sw - 16, 0), 0},
  };
  AddRestingCaptions(out, sw, windowState);
  out.push_back(Block{Piece::Logo, 6, 150, 0});
  AddRestingTabs(out, browse);
  return out;
}

// Repaints only what hover and press frames change, and leaves the caps, middle and logo alone.
std::vector<Block> RestState(int sw, int windowState, bool browse) {
  std::vector<Block> out;
  AddRestingCaptions(out, sw, windowState);
  AddRestingTabs(out, browse);
  return out;
}

std::vector<Block> CaptionHover(int sw, int windowState, int index) {
  std::vector<Block> out;
  if (index < 0 || index > 3) return out;
  // All four buttons are redrawn, so a button the pointer has left falls back to frame 0.
  for (int i = 0; i < 4; ++i) AddCaption(out, sw, windowState, i, i == index ? 1 : 0);
  return out;
}

std::optional<Block> CaptionPress(int sw, int windowState, int index) {
  std::vector<Block> out;
  // Going through AddCaption makes a bad index and the maximise slot of a minimised window both
  // end as nullopt.
  if (index >= 0 && index <= 3) AddCaption(out, sw, windowState, index, 2);
  if (out.empty()) return std::nullopt;
  return out.front();
}

std::vector<Block> TabClick(int index) {
  std::vector<Block> out;
  if (index < 0 || index > 3) return out;
  for (int i = 0; i < 4; ++i) out.push_back(Tab(i, i == index ? kTabSelected : 0));
  return out;
}

// Over the current tab, the other three are repainted resting; over another tab, only its hover
// frame is drawn. For tabs 2 and 3 the neighbour is repainted first, so the hovered tab lies on
// top of their 7 px overlap.
std::vector<Block> TabHover(int index, bool browse) {
  switch (index) {
    case 0:
      if (browse) return {Tab(0, kTabHover)};
      return {Tab(1, 0), Tab(2, 0), Tab(3, 0)};
    case 1:
      if (!browse) return {Tab(1, kTabHover)};
      return {Tab(0, 0), Tab(2, 0), Tab(3, 0)};
    // Tabs 2 and 3 show their third frame on hover; their middle frame is never drawn.
    case 2: return {Tab(3, 0), Tab(2, kTabSelected)};
    case 3: return {Tab(2, 0), Tab(3, kTabSelected)};
    default: return {};
  }
}

std::vector<Zone> CaptionZones(double sw) {
  std::vector<Zone> out;
  for (int i = 0; i < 4; ++i)
    out.push_back(Zone{i, Rect{sw - kCaptions[i].offset, 0, double(kCaptions[i].width), kTitleHeight}});
  // Zone 7 covers only the left 81 px of the logo's 150.
  out.push_back(Zone{7, Rect{0, 0, 81, kTitleHeight}});
  return out;
}

std::vector<Zone> TabZones() {
  std::vector<Zone> out;
  for (int i = 0; i < 4; ++i) out.push_back(Zone{i, Rect{double(TabX(i)), 0, kTabWidth, kTitleHeight}});
  return out;
}

WindowFrame Frame(double sw, double sh) {
  WindowFrame f;
  // The region's bottom corners lie far below the window, so only the top ones are round.
  f.rgnRight = static_cast<int>(std::lround(sw + 1));
  f.rgnBottom = static_cast<int>(std::lround(sh + 200));
  f.line1 = {1, 41, sw - 1, 41};
  f.line2 = {1, 41, 1, sh - 1};
  f.line3 = {sw - 2, 41, sw - 2, sh - 1};
  f.line4 = {1, sh - 2, sw - 1, sh - 2};
  f.pane = Rect{2, 42, NonNegative(sw - 4), NonNegative(sh - 44)};
  return f;
}

Rect BrowseView(double paneWidth, double paneHeight) {
  // A 796 by 556 pane gives views at -2, -2, 800 by 560.
  return Rect{-2, -2, NonNegative(paneWidth + 4), NonNegative(paneHeight + 4)};
}

PlayerPane PlayerLayout(double pw, double ph, bool panelVisible) {
  PlayerPane p;
  const double upper = NonNegative(ph - 41);  // the height above the bottom bar
  p.bar = Rect{0, ph - 41, NonNegative(pw), 41};
  p.panel = Rect{pw - 250, 0, 250, upper};
  // The 10 px splitter sits left of the 250 px panel when the panel shows, and at the right edge
  // otherwise. For pw 796 that is x 536 or 786, and the views are 540 or 790 wide.
  const double splitterLeft = panelVisible ? pw - 260 : pw - 10;
  p.splitter = Rect{splitterLeft, 0, 10, upper};
  // The views reach 2 px under the splitter and 4 px under the bar, so that their own
  // borders never show.
  p.views = Rect{-2, -2, NonNegative(splitterLeft + 4), NonNegative(ph - 35)};
  // The overlay covers exactly the visible part of the views.
  p.overlay = Rect{-40, -40, NonNegative(splitterLeft + 80), NonNegative(ph - 1)};
  return p;
}

OverlayInside OverlayLayout(double vipW, double vipH) {
  // The bar's top lies 300 twips above the inner bottom. The ad view overhangs by 40 twips on the
  // left, top and bottom, but ends at the right edge.
  return OverlayInside{Rect{0, vipH - 300, NonNegative(vipW), 495}, Rect{-40, -40, NonNegative(vipW + 40), NonNegative(vipH + 80)}};
}

Splitter SplitterLayout(double spw, double sph) {
  // For spw 10 and sph 400, the 128 px toggle starts at 190.
  const double width = NonNegative(spw);
  // The strip's top is the middle less the strip's width, as the window was designed.
  return Splitter{Rect{0, 0, width, NonNegative(sph)}, Rect{0, sph / 2 - width, width, 128}};
}

// For bw 796, the show/hide button is at 750, 5 px in from the right, and the 455 px strip is
// centred at 170.5.
BottomBar BarLayout(double bw) { return BottomBar{Rect{bw - 41 - 5, 0, 41, 41}, Rect{(bw - 455) / 2, 0, 455, 41}}; }

Panel PanelLayout(double pw, double ph) {
  // The 31 px clear button sits in the top-right corner, and the list starts 45 px down.
  return Panel{Rect{pw - 31, 0, 31, 31}, Rect{0, 45, NonNegative(pw), NonNegative(ph - 45)}};
}

int Classify(DragState& s, float x, float y, double width, double height) {
  // Pixels become twips at 15 each, so an edge is the outer 5 px (75 twips). Example: x 2, y 2
  // gives 30, 30, which is top and left, cursor 8.
  const float X = x * 15, Y = y * 15;
  s.startX = X;
  s.startY = Y;
  s.top = Y <= kEdgeTwips;
  s.bottom = static_cast<float>(height - Y) <= kEdgeTwips;
  s.left = X <= kEdgeTwips;
  s.right = static_cast<float>(width - X) <= kEdgeTwips;
  // In a window at most 10 px high or wide both edges can be hit; bottom and right win.
  if (s.top && s.bottom) s.top = false;
  if (s.left && s.right) s.left = false;
  s.move = !s.top && !s.bottom && !s.left && !s.right;
  int cursor = 0;
  if (s.left || s.right) cursor = 9;
  if (s.top || s.bottom) cursor = 7;
  // Corners are checked last, so they override the side cursors.
  if ((s.left && s.top) || (s.right && s.bottom)) cursor = 8;
  if ((s.left && s.bottom) || (s.right && s.top)) cursor = 6;
  return cursor;
}

Rect Drag(DragState& s, float x, float y, Rect w) {
  // Move, top and left keep the start point, since the window's origin follows the pointer once
  // the caller applies the result. Bottom and right advance it, so the next call adds only new
  // motion.
  const double X = x * 15.0f, Y = y * 15.0f;
  if (s.move) {
    w.left += X - s.startX;
    w.top += Y - s.startY;
  }
  // A top step that would leave less than 6000 twips is skipped whole, top and height together, so
  // the bottom edge stays put.
  if (s.top && static_cast<float>(w.height - Y + s.startY) >= kMinHeightTwips) {
    w.top += Y - s.startY;
    w.height = w.height - Y + s.startY;
  }
  if (s.left && static_cast<float>(w.width - X + s.startX) >= kMinWidthTwips) {
    w.left += X - s.startX;
    w.width = w.width - X + s.startX;
  }
  // Example: height 9000, startY 8990 and y 610 px give Y 9150, height 9160 and startY 9150.
  if (s.bottom && static_cast<float>(w.height + Y - s.startY) >= kMinHeightTwips) {
    w.height = w.height + Y - s.startY;
    s.startY = static_cast<float>(Y);
  }
  if (s.right && static_cast<float>(w.width + X - s.startX) >= kMinWidthTwips) {
    w.width = w.width + X - s.startX;
    s.startX = static_cast<float>(X);
  }
  return w;
}

}  // namespace chrome_layout
