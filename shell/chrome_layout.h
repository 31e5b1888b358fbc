#pragma once
// The arithmetic of the main window's chrome: which skin frames go where on the title bar,
// where the hot zones, lines and panes lie for a window size, and how a drag with the mouse
// moves or sizes the borderless window. Pure: the window's handlers call these.
#include <optional>
#include <vector>

namespace chrome_layout {

// Sizes in pixels unless said otherwise. Window states as the forms runtime has them.
inline constexpr int kNormal = 0, kMinimised = 1, kMaximised = 2;
inline constexpr int kTitleHeight = 41;

// The skin pictures that the title bar is drawn from.
enum class Piece { LeftCap, RightCap, Middle, Close, Maximise, Restore, Minimise, Feedback, Logo, Tab0, Tab1, Tab2, Tab3 };

// One block copied 1:1 from a piece to the window: destination x (y is 0), width (height
// is 41), source x (source y is 0).
struct Block {
  Piece piece;
  int x, width, srcX;
  friend bool operator==(const Block&, const Block&) = default;
};

// The whole title bar, in painting order. browse: the browse pane is showing (tab 1 is
// current), else the player pane (tab 0).
std::vector<Block> TitleBar(int sw, int windowState, bool browse);
// The caption buttons and tabs in their resting frames (no caps, middle or logo).
std::vector<Block> RestState(int sw, int windowState, bool browse);
// The caption buttons with the one at index hovered (indexes 0 to 3; others: none).
std::vector<Block> CaptionHover(int sw, int windowState, int index);
// The pressed frame of the caption button at index, if it has one in this state.
std::optional<Block> CaptionPress(int sw, int windowState, int index);
// The tab strip after a click on tab index (0 to 3; others: none).
std::vector<Block> TabClick(int index);
// The tab frames drawn while the pointer is over tab index.
std::vector<Block> TabHover(int index, bool browse);

// A rectangle in a container's scale.
struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The hot zones: caption buttons 0 close, 1 maximise or restore, 2 minimise, 3 feedback,
// 7 over the logo; tabs 0 to 3 (the higher index lies on top where they overlap).
struct Zone {
  int index;
  Rect rect;
  friend bool operator==(const Zone&, const Zone&) = default;
};
std::vector<Zone> CaptionZones(double sw);
std::vector<Zone> TabZones();

struct LineEnds {
  double x1, y1, x2, y2;
  friend bool operator==(const LineEnds&, const LineEnds&) = default;
};
// The window's region (CreateRoundRectRgn's arguments), its four border lines and the
// rectangle both panes share. No computed width or height is below 0.
struct WindowFrame {
  int rgnRight = 0, rgnBottom = 0, rgnEllipse = 5;
  LineEnds line1{}, line2{}, line3{}, line4{};
  Rect pane;
};
WindowFrame Frame(double sw, double sh);

// The browse pane's views overhang it by 2 px on every side.
Rect BrowseView(double paneWidth, double paneHeight);

// The player pane (PW x PH): bottom bar, play-list panel, splitter, the two player views,
// and the countdown overlay with its bar and advertisement view (those two in twips inside
// the overlay, whose inner size in twips is vipW x vipH).
struct PlayerPane {
  Rect bar, panel, splitter, views, overlay;
};
PlayerPane PlayerLayout(double pw, double ph, bool panelVisible);
struct OverlayInside {
  Rect bar;  // its height is left as designed: only left, top and width are set
  Rect ad;
};
OverlayInside OverlayLayout(double vipW, double vipH);
// Inside the splitter: its background and the toggle strip.
struct Splitter {
  Rect background, toggle;
};
Splitter SplitterLayout(double spw, double sph);
// Inside the bottom bar: the show/hide button and the centred picture strip.
struct BottomBar {
  Rect showHide, strip;
};
BottomBar BarLayout(double bw);
// Inside the play-list panel: the clear-list button and the play list.
struct Panel {
  Rect clear, list;
};
Panel PanelLayout(double pw, double ph);

// ---- borderless move and edge resize ----

// Window geometry in twips (15 per pixel).
inline constexpr double kEdgeTwips = 75;
inline constexpr double kMinWidthTwips = 14700;
inline constexpr double kMinHeightTwips = 6000;

// What the pointer's position was when no button was held.
struct DragState {
  float startX = 0, startY = 0;  // twips
  bool top = false, bottom = false, left = false, right = false, move = false;
};
// Records the position (pixels of the window) and classifies it against the window's size
// (twips). Returns the cursor: 0 default, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E.
int Classify(DragState& state, float x, float y, double width, double height);
// A held move: the window rectangle (twips) after the move or the resizing steps, each step
// reading the result of the one before; a step that would fall below the minimum size is
// left out whole.
Rect Drag(DragState& state, float x, float y, Rect window);

}  // namespace chrome_layout
