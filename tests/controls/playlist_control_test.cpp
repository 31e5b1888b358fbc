/*
 * Exercises SFPlayList, placed 250 by 150 pixels on a 400-pixel borderless form. Input is injected
 * mouse events; results are read from the platform's draw log and the pixels of the list's window
 * surface. The list shows its groups plus the items of the one open group, each row 28 pixels
 * high. When the rows outgrow the view, a 17-pixel scroll bar appears whose maximum is the content
 * height minus the view height. Several tests loop over cases and call SetUp again before each
 * one, rebuilding the platform and the form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/SFPlayList.h"
#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "tests/controls/hosted_control_fixture.h"

namespace {

constexpr int kWidth = 250;   // the list's client width
constexpr int kHeight = 150;  // and height, in pixels
// A shown scroll bar takes the 17 pixels left of this edge, so the list area's right edge moves to
// kW - 17.
constexpr int kW = kWidth;    // the list area's right edge while the bar is hidden

using controltest::NextBag;

class HostForm : public controltest::PixelHostForm {
 public:
  HostForm() : PixelHostForm(400) { List.Move(10, 10, kWidth, kHeight); }
  // Built from NextBag(), so PropertyBagRoundTrip can reload the control from a saved bag.
  forms::UserControlHost<SFPlayList> List{this, "SFPlayList1", NextBag()};
};

class PlayListControl : public controltest::HostedControlTest<HostForm> {
 protected:
  HWND ControlWindow() override { return List().hwnd(); }
  // Host() fetches and shows the form on each call, so after an unload the next List() reaches a
  // newly built control.
  SFPlayList& List() { return *Host().List; }
  SFVScrollBar& Bar() { return *List().SFVScrollBar1; }

  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  void Wheel(int delta) { WheelAt(50, 50, delta); }
  COLORREF Pixel(int x, int y) { return platform::WindowSurface(List().hwnd())->Pixel(x, y); }

  // Group "A" (open) with items "a0", "a1"; then collapsed groups "B", "C" below.
  void Fill() {
    SFPlayList& list = List();
    list.AddNode("B");
    list.AddNode("C");
    // Inserted at index 0, ahead of B and C, so the two items below land in A.
    list.AddNode("A", 0);
    list.AddItem(0, "a0", "http://127.0.0.1/a0");
    list.AddItem(0, "a1", "http://127.0.0.1/a1");
  }
  // Counts log lines that begin with prefix; rfind from position 0 can only match at the start.
  static int Count(const std::vector<std::string>& log, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(PlayListControl, ScrollRangeFollowsTheContentAndTheSize) {
  Host().List.Move(10, 10, kWidth, 100);
  SFPlayList& list = List();
  for (const char* caption : {"1", "2", "3", "4"}) list.AddNode(caption);
  // Four groups, 112 pixels, in a 100-pixel view.
  EXPECT_TRUE(list.SFVScrollBar1.Visible());
  // 112 - 100 = 12 pixels of scrolling.
  EXPECT_EQ(Bar().MaxLong(), 12);
  EXPECT_EQ(list.ListRect().right, kW - 17);

  Bar().ValueLong(12);
  // Removing a group while scrolled to the end hides the bar and puts the value back to 0.
  list.RemoveNode(0);  // 84 pixels fit
  EXPECT_FALSE(list.SFVScrollBar1.Visible());
  EXPECT_EQ(Bar().ValueLong(), 0);
  EXPECT_EQ(list.ListRect().right, kW);

  // Shrinking the control recomputes the range, so the last row stays reachable.
  Host().List.Move(10, 10, kWidth, 50);
  EXPECT_TRUE(list.SFVScrollBar1.Visible());
  // 84 - 50 = 34.
  EXPECT_EQ(Bar().MaxLong(), 34);
  EXPECT_EQ(list.ListRect().right, kW - 17);
  Host().List.Move(10, 10, kWidth, 100);
  EXPECT_FALSE(list.SFVScrollBar1.Visible());
}

TEST_F(PlayListControl, WhichCommandsRepaint) {
  struct Case {
    const char* what;
    void (*apply)(SFPlayList&);
    bool repaints;
  };
  // Each case runs on a fresh Fill: three groups, with A open. One repaint shows as one background
  // fill of the whole 250 by 150 client. Renames given out-of-range indices still repaint. A
  // refused AddItem, a URL change and an out-of-range removal draw nothing.
  const Case cases[] = {
      {"AddItem to a closed group", [](SFPlayList& l) { l.AddItem(1, "x", "u"); }, true},
      {"AddItem refused", [](SFPlayList& l) { l.AddItem(1, "x", "u", 0); }, false},
      {"NodeText out of range", [](SFPlayList& l) { l.NodeText(7, "x"); }, true},
      {"ItemName out of range", [](SFPlayList& l) { l.ItemName(0, 9, "x"); }, true},
      {"ItemURL", [](SFPlayList& l) { l.ItemURL(0, 0, "x"); }, false},
      {"RemoveNode out of range", [](SFPlayList& l) { l.RemoveNode(3); }, false},
      {"ClearItems", [](SFPlayList& l) { l.ClearItems(2); }, true},
      {"ClearNodes on an empty list",
       [](SFPlayList& l) {
         l.ClearNodes();
         // Clears the log so only the second ClearNodes, on a list that is already empty, is
         // counted.
         platform::ClearDrawLog();
         l.ClearNodes();
       },
       false},
  };
  for (const Case& c : cases) {
    // Calling SetUp again rebuilds the platform and the form, so each case starts from the same
    // list.
    SetUp();
    Fill();
    const LONG max = Bar().MaxLong();
    const bool barShown = List().SFVScrollBar1.Visible();
    platform::EnableDrawLog(true);
    c.apply(List());
    EXPECT_EQ(Count(platform::DrawLog(), "FillRect 0,0,250,150 color=0x002e2e2e"), c.repaints ? 1 : 0) << c.what;
    if (std::string(c.what) == "AddItem to a closed group") {
      EXPECT_EQ(Bar().MaxLong(), max) << "a closed group's item leaves the range";
      EXPECT_EQ(List().SFVScrollBar1.Visible(), barShown);
    }
  }
}

// What a caller can see of the list: its rows, selection, range and picture.
struct ListState {
  std::vector<std::string> rows;
  int selNode, selItem;
  bool barShown;
  LONG max, value;
  LONG listRight;
  std::vector<COLORREF> pixels;
  // Defaulted equality compares every field, pixels included, so any difference in rows,
  // selection, range or picture fails the comparison.
  friend bool operator==(const ListState&, const ListState&) = default;
};

TEST_F(PlayListControl, BatchEndsAsTheSameCallsOneByOne) {
  using Ops = void (*)(SFPlayList&);
  struct Case {
    const char* what;
    Ops before;  // outside the batch
    Ops inside;
    int repaints;  // in the batched run
  };
  const auto groups = [](SFPlayList& l, int n, int items) {
    for (int g = 0; g < n; ++g) {
      l.AddNode("g" + std::to_string(g));
      for (int i = 0; i < items; ++i) l.AddItem(l.NodesCount() - 1, "i" + std::to_string(i), "u");
    }
  };
  // Ops are plain function pointers, so the case lambdas cannot capture; a static copy of groups
  // is reachable from them without a capture.
  static decltype(groups) fill = groups;
  // Each case runs twice from the same start: once call by call, then inside a Batch. The batch
  // must draw nothing until it ends, then paint the given number of times and reach the same
  // state. This must hold even when the content shrinks below the view and grows again partway
  // through.
  const Case cases[] = {
      {"a long load into an empty list", [](SFPlayList&) {}, [](SFPlayList& l) { fill(l, 40, 10); }, 1},
      {"scrolled down, then adds that shrink the content first",
       [](SFPlayList& l) {
         fill(l, 3, 30);
         // Scrolled to the very end, so the later adds must keep the value inside the new range.
         l.SFVScrollBar1->ValueLong(l.SFVScrollBar1->MaxLong());
       },
       [](SFPlayList& l) { fill(l, 8, 1); }, 1},
      {"scrolled, content fits on the way, then overflows again",
       [](SFPlayList& l) {
         fill(l, 2, 20);
         l.SFVScrollBar1->ValueLong(200);
       },
       [](SFPlayList& l) {
         l.ClearNodes();
         fill(l, 1, 2);
         fill(l, 1, 40);
       },
       1},
      {"removals and inserts",
       [](SFPlayList& l) {
         fill(l, 12, 3);
         l.SFVScrollBar1->ValueLong(100);
       },
       [](SFPlayList& l) {
         l.RemoveNode(0);
         l.AddNode("x", 3);
         l.AddItem(3, "y", "u");
         l.RemoveItem(3, 0);
         l.ClearItems(11);
         l.NodeText(2, "renamed");
       },
       1},
      {"nothing that repaints", [](SFPlayList& l) { fill(l, 2, 2); },
       [](SFPlayList& l) {
         l.AddItem(9, "refused", "u");
         l.ItemURL(0, 0, "v");
       },
       0},
  };
  const auto state = [&] {
    SFPlayList& l = List();
    ListState st{{}, l.SelNodeIndex(), l.SelItemIndex(), l.SFVScrollBar1.Visible(), Bar().MaxLong(),
                 Bar().ValueLong(), l.ListRect().right, {}};
    for (int g = 0; g < l.NodesCount(); ++g) {
      st.rows.push_back(l.NodeText(g));
      for (int i = 0; i < l.ItemsCount(g); ++i) st.rows.push_back(" " + l.ItemName(g, i) + " " + l.ItemURL(g, i));
    }
    // The list's own pixels: a shown scroll bar is a window of its own over the right ones,
    // and the list paints around it.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < st.listRight; ++x) st.pixels.push_back(Pixel(x, y));
    return st;
  };
  // Each paint of the list starts by filling the list area with its background.
  const auto paints = [] {
    const auto& log = platform::DrawLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
      return l.rfind("FillRect 0,0,", 0) == 0 && l.find("color=0x002e2e2e") != std::string::npos;
    }));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.before(List());
    c.inside(List());
    // The reference state, reached with the calls run one by one.
    const ListState oneByOne = state();

    SetUp();
    c.before(List());
    platform::EnableDrawLog(true);
    {
      // The batch lives only in this block; the repaint is expected when it goes out of scope.
      const SFPlayList::Batch batch(List());
      c.inside(List());
      EXPECT_EQ(paints(), 0) << "nothing drawn before the end";
    }
    EXPECT_EQ(paints(), c.repaints);
    EXPECT_TRUE(state() == oneByOne);
  }
}

TEST_F(PlayListControl, LongListScrollsToItsLastRow) {
  SFPlayList& list = List();
  list.AddNode("big");
  for (int i = 0; i < 1500; ++i) list.AddItem(0, "item " + std::to_string(i), "u");
  // 1500 items plus their group make 1501 rows. 1501 * 28 - 150 = 41878, which is past 32767 and
  // so beyond what a 16-bit value holds.
  const LONG max = 1501 * 28 - kHeight;
  ASSERT_GT(max, 32767);
  EXPECT_EQ(Bar().MaxLong(), max);
  Bar().ValueLong(max);
  platform::EnableDrawLog(true);
  // At the end of the range the last rows are in view, so 'item 1499' must be among the drawn
  // captions. At most 150 / 28 + 2 = 7 captions may be drawn.
  list.Refresh();
  const auto& log = platform::DrawLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("'item 1499'") != std::string::npos; }));
  // Only the rows in view are drawn, however long the list.
  EXPECT_LE(Count(log, "DrawText"), kHeight / 28 + 2);
}

TEST_F(PlayListControl, RowHitAtRowEdges) {
  // Rows: A (0, 28], a0 (28, 56], a1 (56, 84], B (84, 112].
  struct Case {
    int y;
    int selNode, selItem;
    int expanded;
  };
  // Clicking a group toggles it and clears the selection indices. Clicking an item selects it and
  // leaves A open. y = 85 is B's first line, so B opens and A closes.
  const Case cases[] = {
      {1, -1, -1, -1},  // A's first line: the group closes
      {28, -1, -1, -1}, // a row's top line belongs to the row above
      {29, 0, 0, 0},    {56, 0, 0, 0}, {57, 0, 1, 0}, {84, 0, 1, 0},
      {85, -1, -1, 1},  // B opens, A closes
  };
  for (const Case& c : cases) {
    SetUp();
    Fill();
    Click(100, c.y);
    EXPECT_EQ(List().SelNodeIndex(), c.selNode) << "y " << c.y;
    EXPECT_EQ(List().SelItemIndex(), c.selItem) << "y " << c.y;
    EXPECT_EQ(List().Model().ExpandedNode(), c.expanded) << "y " << c.y;
  }
}

TEST_F(PlayListControl, DeleteCrossZone) {
  struct Case {
    int x;
    bool pressToggles, releaseRemoves;
  };
  // With kW = 250: a press at 224 still toggles B, and 225 neither toggles nor removes. A release
  // anywhere from 226 to the right edge removes B, leaving A and C.
  const Case cases[] = {{kW - 26, true, false}, {kW - 25, false, false}, {kW - 24, false, true}, {kW - 1, false, true}};
  for (const Case& c : cases) {
    SetUp();
    Fill();
    Press(c.x, 100);  // group B
    EXPECT_EQ(List().Model().ExpandedNode() == 1, c.pressToggles) << "x " << c.x;
    Release(c.x, 100);
    EXPECT_EQ(List().NodesCount(), c.releaseRemoves ? 2 : 3) << "x " << c.x;
    EXPECT_EQ(List().NodeText(1), c.releaseRemoves ? "C" : "B") << "x " << c.x;
  }

  // Pressing an item and releasing over a group's cross removes that group.
  SetUp();
  Fill();
  // Press on a0 at y 40, then move over B's cross before releasing.
  Press(100, 40);
  Move(kW - 10, 100);
  Release(kW - 10, 100);
  EXPECT_EQ(List().NodesCount(), 2);
  EXPECT_FALSE(List().IsNodeExist("B"));
}

TEST_F(PlayListControl, PressAndReleaseEventsCarryTheSelection) {
  Fill();
  SFPlayList& list = List();
  std::vector<std::string> seen;
  // MouseDown runs after the press has set the selection, so the handler reads the pressed item's
  // URL.
  list.MouseDown = [&](int Button) {
    seen.push_back("down " + std::to_string(Button) + " " + std::to_string(list.SelNodeIndex()) + "," +
                   std::to_string(list.SelItemIndex()) + " " + list.ItemURL(list.SelNodeIndex(), list.SelItemIndex()));
  };
  list.MouseUp = [&](int Button) { seen.push_back("up " + std::to_string(Button)); };
  int clicks = 0;
  list.Click = [&] { ++clicks; };

  Click(100, 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 1 0,1 http://127.0.0.1/a1", "up 1"}));
  EXPECT_EQ(clicks, 1) << "the control's own click is passed on";
  EXPECT_TRUE(list.Model().Node(0).Items[1].Selected);

  seen.clear();
  Click(100, 100);  // a group row: no MouseDown, no MouseUp
  EXPECT_TRUE(seen.empty());
  // A group click resets the selection indices to -1.
  EXPECT_EQ(list.SelNodeIndex(), -1);
  EXPECT_TRUE(list.Model().Node(0).Items[1].Selected) << "the last pressed item stays highlighted";

  // The control's own move and double click are passed on, in pixels.
  std::vector<std::string> moves;
  list.MouseMove = [&](int Button, int Shift, float X, float Y) {
    moves.push_back(std::to_string(Button) + " " + std::to_string(Shift) + " " + std::to_string(static_cast<int>(X)) +
                    "," + std::to_string(static_cast<int>(Y)));
  };
  int doubles = 0;
  list.DblClick = [&] { ++doubles; };
  Move(70, 130);
  // The move reports no button and no shift, and passes the client pixel coordinates through
  // unchanged.
  EXPECT_EQ(moves, (std::vector<std::string>{"0 0 70,130"}));
  Click(70, 130);
  Click(70, 130);
  // Two clicks at the same point count as one double click.
  EXPECT_EQ(doubles, 1);
}

TEST_F(PlayListControl, HandlersMayChangeTheList) {
  Fill();
  SFPlayList& list = List();
  // MouseDown empties the list from inside the press.
  list.MouseDown = [&](int) { list.ClearNodes(); };
  list.MouseUp = [&](int) { list.AddNode("late"); };
  Press(100, 40);
  EXPECT_EQ(list.NodesCount(), 0);
  list.AddNode("X");
  list.AddItem(0, "x0", "u");
  // The release still reaches MouseUp after the list was rebuilt, so "late" lands after "X".
  Release(100, 40);
  EXPECT_EQ(list.NodesCount(), 2);
  EXPECT_EQ(list.NodeText(1), "late");
}

TEST_F(PlayListControl, WheelScrollsOneRowWithinTheRange) {
  SFPlayList& list = List();
  list.AddNode("g");
  // Five rows of 28 pixels make 140, which fits in the 150-pixel view.
  for (int i = 0; i < 4; ++i) list.AddItem(0, "i", "u");  // 140 pixels: they fit
  ASSERT_FALSE(list.SFVScrollBar1.Visible());
  Wheel(-120);
  EXPECT_EQ(Bar().ValueLong(), 0) << "no wheel while the bar is hidden";

  list.AddItem(0, "i", "u");
  list.AddItem(0, "i", "u");  // 196 pixels: Max 46
  // Seven rows: 196 - 150 = 46.
  ASSERT_EQ(Bar().MaxLong(), 46);
  // Each -120 notch moves down 28 pixels, clamped at Max: 0 + 28 = 28, then 56 is cut to 46, then
  // 46 stays.
  const LONG expected[] = {28, 46, 46};
  for (LONG v : expected) {
    Wheel(-120);
    EXPECT_EQ(Bar().ValueLong(), v);
  }
  Wheel(120);
  // Up from 46 by 28 gives 18; two more notches stop at 0.
  EXPECT_EQ(Bar().ValueLong(), 18);
  Wheel(120);
  Wheel(120);
  EXPECT_EQ(Bar().ValueLong(), 0);
}

TEST_F(PlayListControl, HoverIsDrawnAndClearedWhenThePointerLeaves) {
  Fill();
  SFPlayList& list = List();
  const COLORREF back = RGB(0x2E, 0x2E, 0x2E);
  EXPECT_EQ(Pixel(5, 100), back);
  Move(100, 100);  // group B
  EXPECT_TRUE(list.Model().Node(1).Hover);
  EXPECT_NE(Pixel(5, 100), back) << "the hover band lies under the row";
  Move(100, 40);
  EXPECT_FALSE(list.Model().Node(1).Hover);
  EXPECT_TRUE(list.Model().Node(0).Items[0].Hover);
  // The pointer leaving clears the hover, and the row repaints back to the background colour.
  platform::InjectMouseLeaveAll();
  EXPECT_FALSE(list.Model().Node(0).Items[0].Hover);
  EXPECT_EQ(Pixel(5, 40), back);
}

TEST_F(PlayListControl, PaintDrawsBandsGlyphsAndCaptionsAsStored) {
  Fill();
  SFPlayList& list = List();
  list.NodeText(1, "R&B");
  Click(100, 40);  // a0 selected
  Move(100, 100);  // B hovered
  platform::EnableDrawLog(true);
  // One full repaint with a0 selected and B hovered. Each band is copied in slices of 60, 48 and
  // 60 pixels from the row bitmap, using its row 0 for hover and row 28 for selection. The middle
  // slice is stretched to 130 so the band fills 250.
  list.Refresh();
  const std::vector<std::string> want = {
      "FillRect 0,0,250,150 color=0x002e2e2e",
      // A: open glyph, caption centred.
      "TransparentBlt 15,8 12x12 <- 12,0 12x12 key=0x00ff00ff",
      "DrawText 'A' 32,0,250,28 fmt=0x824 color=0x00969696",
      // a0: selected band in three slices, marker, amber caption.
      "BitBlt 0,28 60x28 <- 0,28",
      "StretchBlt 60,28 130x28 <- 60,28 48x28",
      "BitBlt 190,28 60x28 <- 108,28",
      "TransparentBlt 15,38 4x7 <- 24,5 4x7 key=0x00ff00ff",
      "DrawText 'a0' 40,36,250,56 fmt=0x820 color=0x0000b6f8",
      "DrawText 'a1' 40,64,250,84 fmt=0x820 color=0x00969696",
      // B: hover band, cross, closed glyph; "&" is drawn as it stands.
      "BitBlt 0,84 60x28 <- 0,0",
      "StretchBlt 60,84 130x28 <- 60,0 48x28",
      "BitBlt 190,84 60x28 <- 108,0",
      "TransparentBlt 230,92 8x7 <- 30,5 8x7 key=0x00ff00ff",
      "TransparentBlt 15,92 12x12 <- 0,0 12x12 key=0x00ff00ff",
      "DrawText 'R&B' 32,84,250,112 fmt=0x824 color=0x00969696",
  };
  const auto& log = platform::DrawLog();
  ASSERT_GE(log.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(want.size())), want);
  EXPECT_EQ(log.back(), "BitBlt 0,0 250x150 <- 0,0") << "one copy to the window, last";

  // Pixels: the glyph's face and plus, the marker, the selected band's middle.
  EXPECT_EQ(Pixel(15 + 1, 92 + 1), RGB(0x26, 0x26, 0x26));
  EXPECT_EQ(Pixel(15 + 5, 92 + 3), RGB(0x55, 0x5A, 0x5C));
  EXPECT_EQ(Pixel(15, 38 + 3), RGB(0xFF, 0x96, 0x00));
  EXPECT_EQ(Pixel(230 + 3, 92 + 3), RGB(0x83, 0x81, 0x7E));
  const COLORREF selectedMiddle = Pixel(125, 42);
  EXPECT_GT(GetRValue(selectedMiddle), 0x50);
  EXPECT_LT(GetBValue(selectedMiddle), GetRValue(selectedMiddle)) << "a warm brown";
  EXPECT_EQ(Pixel(15, 92), Pixel(15, 104)) << "the glyph's magenta corner shows the band beneath";
}

TEST_F(PlayListControl, ItemsScrolledAboveTheViewAreNotDrawn) {
  SFPlayList& list = List();
  list.AddNode("top");
  for (int i = 0; i < 10; ++i) list.AddItem(0, "i" + std::to_string(i), "u");
  // At value 112, row k (the group is row 0) has its top at 28k - 112: i1 is row 2 at -56, i2 row
  // 3 at -28, i8 row 9 at 140, and i9 row 10 at 168.
  Bar().ValueLong(28 * 4);  // rows 0-2 above the view
  platform::EnableDrawLog(true);
  list.Refresh();
  const auto& log = platform::DrawLog();
  auto drawn = [&](const std::string& caption) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find("'" + caption + "'") != std::string::npos; });
  };
  // Rows are drawn while their top lies in -28 .. H - 1: i2 (top -28) to i8 (top 140).
  EXPECT_FALSE(drawn("top"));
  EXPECT_FALSE(drawn("i1"));
  EXPECT_TRUE(drawn("i2"));
  EXPECT_TRUE(drawn("i8"));
  EXPECT_FALSE(drawn("i9"));
}

TEST_F(PlayListControl, ColoursAndFontAreProperties) {
  SFPlayList& list = List();
  list.AddNode("g");
  EXPECT_EQ(list.BackColor(), 0x2E2E2Eu);
  EXPECT_EQ(list.ForeColor(), 0x969696u);
  EXPECT_EQ(list.SelColor(), 0xB6F8u);

  list.RecordPropertyChanges();
  list.BackColor(0x80000005);  // the window-background system colour
  EXPECT_EQ(Pixel(100, 60), RGB(255, 255, 255)) << "the window background";

  const HFONT before = list.ListFont();
  const int builds = list.FontBuilds();
  list.FontBold(true);
  EXPECT_EQ(list.FontBuilds(), builds + 1) << "one rebuild through the change notification";
  EXPECT_NE(list.ListFont(), before);
  EXPECT_TRUE(list.Font().Bold);
  EXPECT_EQ(list.Font().Weight, 700);
  EXPECT_FALSE(Host().Font().Bold) << "the container's font is not the list's";
  list.FontSize(12);
  EXPECT_EQ(list.FontSize(), 12);
  list.Font(std::nullopt);
  EXPECT_EQ(list.Font().Size, 12) << "assigning nothing is ignored";
  // The ignored Font(nullopt) records nothing; each of the three setters records its own name, in
  // call order.
  EXPECT_EQ(list.PropertyChanges(), (std::vector<std::string>{"BackColor", "FontBold", "FontSize"}));
}

TEST_F(PlayListControl, PropertyBagRoundTrip) {
  forms::PropertyBag fresh = Host().List.SaveProperties();
  EXPECT_TRUE(fresh.Empty()) << "defaults are not stored";

  SFPlayList& list = List();
  list.ForeColor(0x123456);
  list.SelColor(0x80000008);
  forms::StdFont font = list.Font();
  font.Name = "Noto Sans CJK SC";
  font.Size = 11;
  list.Font(font);
  forms::PropertyBag saved = Host().List.SaveProperties();
  // BackColor was never changed, so the bag only gains the properties that differ from their
  // defaults.
  EXPECT_FALSE(saved.Contains("BackColor"));
  EXPECT_TRUE(saved.Contains("ForeColor"));
  EXPECT_TRUE(saved.Contains("Font"));

  forms::Unload<HostForm>();
  // The next form built takes its control's properties from the saved bag.
  NextBag() = saved;
  SFPlayList& loaded = List();
  EXPECT_EQ(loaded.BackColor(), 0x2E2E2Eu);
  EXPECT_EQ(loaded.ForeColor(), 0x123456u);
  EXPECT_EQ(loaded.SelColor(), 0x80000008u);
  EXPECT_EQ(loaded.FontName(), "Noto Sans CJK SC");
  EXPECT_EQ(loaded.FontSize(), 11);
  // Saving the reloaded control gives back the same bag.
  EXPECT_EQ(Host().List.SaveProperties(), saved);
}

TEST_F(PlayListControl, SkinBitmapsFollowTheLayout) {
  const COLORREF magenta = RGB(255, 0, 255);
  platform::PicturePtr glyphs = platform::LoadResPicture(101);
  ASSERT_TRUE(glyphs);
  // The glyph strip is 38 pixels wide. The paint test takes the closed glyph from x 0, the open
  // one from 12, the marker from 24 and the cross from 30.
  EXPECT_EQ(glyphs->PixelWidth(), 38);
  EXPECT_EQ(glyphs->PixelHeight(), 12);
  const auto g = glyphs->Pixels();
  EXPECT_EQ(g->Pixel(6, 6), RGB(0x55, 0x5A, 0x5C)) << "plus";
  EXPECT_EQ(g->Pixel(18, 3), RGB(0x26, 0x26, 0x26)) << "a minus has no vertical bar";
  EXPECT_EQ(g->Pixel(18, 0), RGB(0x3B, 0x3B, 0x3B)) << "border";
  EXPECT_EQ(g->Pixel(27, 8), RGB(0xFF, 0x96, 0x00)) << "the marker's point";
  EXPECT_EQ(g->Pixel(27, 5), magenta);
  EXPECT_EQ(g->Pixel(30, 5), RGB(0x83, 0x81, 0x7E)) << "the cross's corner";
  EXPECT_EQ(g->Pixel(33, 5), magenta);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(g->Pixel(30, y), magenta) << "above the cross, row " << y;

  platform::PicturePtr rows = platform::LoadResPicture(102);
  ASSERT_TRUE(rows);
  // 168 = 60 + 48 + 60, the three slices a band is copied in. The 56 rows hold the hover band from
  // y 0 and the selected band from y 28.
  EXPECT_EQ(rows->PixelWidth(), 168);
  EXPECT_EQ(rows->PixelHeight(), 56);
  const auto r = rows->Pixels();
  EXPECT_EQ(r->Pixel(0, 10), RGB(0x2F, 0x2F, 0x2E));
  EXPECT_EQ(r->Pixel(84, 10), RGB(0x41, 0x3E, 0x39));
  EXPECT_EQ(r->Pixel(84, 38), RGB(0x56, 0x4E, 0x41));
  EXPECT_GT(GetRValue(r->Pixel(84, 0)), GetRValue(r->Pixel(84, 10))) << "a lighter line at the top";
  EXPECT_GT(GetRValue(r->Pixel(84, 55)), GetRValue(r->Pixel(84, 38))) << "and at the bottom";
}

TEST_F(PlayListControl, TeardownLeavesNoGdiObject) {
  const platform::GdiCounts before = platform::LiveGdiObjects();
  Fill();
  Host().List.Move(10, 10, 200, 60);  // a second back buffer
  List().BackColor(0xFF);             // a second brush
  List().FontItalic(true);            // a second font
  Click(100, 40);
  Move(100, 100);
  forms::Unload<HostForm>();
  // Every back buffer, brush and font made along the way must be gone once the form unloads.
  EXPECT_EQ(platform::LiveGdiObjects(), before);
}

}  // namespace
