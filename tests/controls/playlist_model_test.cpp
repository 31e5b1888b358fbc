/*
 * Exercises PlayListModel, an accordion of groups (nodes) that hold named items with URLs, along
 * with the free geometry helpers that map its rows to pixels. Most model tests start from
 * ThreeGroups. They check that a refused edit leaves every field untouched, that inserts and
 * removals shift records while the selection indexes stay put, and that at most one group is open
 * at a time. The geometry tests pin the 28-pixel row arithmetic, the cross zone at a row's right
 * edge, the scroll range, the stretched band slices and font height rounding. The last test checks
 * that texts keep embedded NUL bytes and that replaced texts do not pile up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/SFPlayListModel.h"

namespace {

// Three groups "a", "b", "c"; "a" holds two items. "c" was added last, so it is the open one.
PlayListModel ThreeGroups() {
  // Group 0 has two items and group 1 has none, so item positions 0 and 1 are valid only in group
  // 0; IndexRules and the out-of-range reads rely on exactly this shape.
  PlayListModel m;
  m.AddNode("a");
  m.AddItem(0, "a0", "u0");
  m.AddItem(0, "a1", "u1");
  m.AddNode("b");
  m.AddNode("c");
  return m;
}

TEST(PlayListModel, IndexRules) {
  // Each case runs on a fresh ThreeGroups model. apply returns whether the call reported a change,
  // and each captureless lambda converts to the plain function pointer.
  struct Case {
    const char* what;
    bool (*apply)(PlayListModel&);
    bool changes;
  };
  // Insert positions follow one rule: -1 appends, and any other value must name an existing
  // record. Position count is therefore refused (3 for groups, 2 for group 0's items), and an
  // empty group accepts only -1.
  const Case cases[] = {
      {"AddNode -1 appends", [](PlayListModel& m) { return m.AddNode("x", -1); }, true},
      {"AddNode 0 inserts", [](PlayListModel& m) { return m.AddNode("x", 0); }, true},
      {"AddNode at count refused", [](PlayListModel& m) { return m.AddNode("x", 3); }, false},
      {"AddNode -2 refused", [](PlayListModel& m) { return m.AddNode("x", -2); }, false},
      {"RemoveNode -1 refused", [](PlayListModel& m) { return m.RemoveNode(-1); }, false},
      {"RemoveNode at count refused", [](PlayListModel& m) { return m.RemoveNode(3); }, false},
      {"AddItem -1 appends", [](PlayListModel& m) { return m.AddItem(0, "x", "u") != PlayListChange::None; }, true},
      {"AddItem 1 inserts", [](PlayListModel& m) { return m.AddItem(0, "x", "u", 1) != PlayListChange::None; },
       true},
      {"AddItem at count refused",
       [](PlayListModel& m) { return m.AddItem(0, "x", "u", 2) != PlayListChange::None; }, false},
      {"AddItem to an empty group at 0 refused",
       [](PlayListModel& m) { return m.AddItem(1, "x", "u", 0) != PlayListChange::None; }, false},
      {"AddItem to group -1 refused", [](PlayListModel& m) { return m.AddItem(-1, "x", "u") != PlayListChange::None; },
       false},
      {"RemoveItem past the end refused", [](PlayListModel& m) { return m.RemoveItem(0, 2) != PlayListChange::None; },
       false},
      {"RemoveItem of group 3 refused", [](PlayListModel& m) { return m.RemoveItem(3, 0) != PlayListChange::None; },
       false},
      {"ClearItems -1 refused", [](PlayListModel& m) { return m.ClearItems(-1); }, false},
      {"NodeText 7 refused", [](PlayListModel& m) { return m.SetNodeText(7, "x"); }, false},
      {"ItemURL 5 refused", [](PlayListModel& m) { return m.SetItemURL(0, 5, "x"); }, false},
      {"ItemName -1 refused", [](PlayListModel& m) { return m.SetItemName(0, -1, "x"); }, false},
      {"ToggleNode 3 refused", [](PlayListModel& m) { return m.ToggleNode(3); }, false},
  };
  for (const auto& c : cases) {
    PlayListModel m = ThreeGroups();
    const int nodesBefore = m.NodesCount();
    const int itemsBefore = m.ItemsCount(0);
    EXPECT_EQ(c.apply(m), c.changes) << c.what;
    // A refused call must leave counts, texts, URLs and the open group exactly as ThreeGroups
    // built them.
    if (!c.changes) {
      EXPECT_EQ(m.NodesCount(), nodesBefore) << c.what;
      EXPECT_EQ(m.ItemsCount(0), itemsBefore) << c.what;
      EXPECT_EQ(m.NodeText(0), "a") << c.what;
      EXPECT_EQ(m.ItemName(0, 0), "a0") << c.what;
      EXPECT_EQ(m.ItemURL(0, 1), "u1") << c.what;
      EXPECT_EQ(m.ExpandedNode(), 2) << c.what;
    }
  }
}

// Any group or item index outside the model reads as 0 or an empty string, and that includes item
// 0 of the empty group 1.
TEST(PlayListModel, OutOfRangeReadsGiveEmptyAndZero) {
  PlayListModel m = ThreeGroups();
  EXPECT_EQ(m.ItemsCount(-1), 0);
  EXPECT_EQ(m.ItemsCount(3), 0);
  EXPECT_EQ(m.ItemURL(0, 5), "");
  EXPECT_EQ(m.ItemName(0, -1), "");
  EXPECT_EQ(m.ItemName(1, 0), "");
  EXPECT_EQ(m.NodeText(3), "");
  EXPECT_EQ(m.NodeText(-1), "");
  PlayListModel empty;
  EXPECT_EQ(empty.NodesCount(), 0);
  EXPECT_FALSE(empty.AddNode("x", 0)) << "on an empty list only -1 is accepted";
  EXPECT_FALSE(empty.IsNodeExist(""));
  // ClearNodes reports false when there is nothing to remove.
  EXPECT_FALSE(empty.ClearNodes());
}

// Inserting "first" at 0 shifts "a" and its two items to index 1. Inserting "mid" at item position
// 1 then places it between a0 and a1.
TEST(PlayListModel, InsertionsKeepOrder) {
  PlayListModel m = ThreeGroups();
  ASSERT_TRUE(m.AddNode("first", 0));
  EXPECT_EQ(m.NodeText(0), "first");
  EXPECT_EQ(m.NodeText(1), "a");
  EXPECT_EQ(m.ItemsCount(1), 2) << "items move with their group";
  ASSERT_NE(m.AddItem(1, "mid", "um", 1), PlayListChange::None);
  EXPECT_EQ(m.ItemName(1, 0), "a0");
  EXPECT_EQ(m.ItemName(1, 1), "mid");
  EXPECT_EQ(m.ItemURL(1, 1), "um");
  EXPECT_EQ(m.ItemName(1, 2), "a1");
  // Removing item 0 shifts the rest up, so mid becomes item 0.
  ASSERT_NE(m.RemoveItem(1, 0), PlayListChange::None);
  EXPECT_EQ(m.ItemName(1, 0), "mid");
}

// Lookup compares whole strings byte for byte, with no case folding and no trimming. An empty name
// matches only once a group whose text is empty exists.
TEST(PlayListModel, IsNodeExistIsExact) {
  PlayListModel m;
  m.AddNode("ABC");
  EXPECT_TRUE(m.IsNodeExist("ABC"));
  EXPECT_FALSE(m.IsNodeExist("abc"));
  EXPECT_FALSE(m.IsNodeExist("ABC "));
  EXPECT_FALSE(m.IsNodeExist(""));
  m.AddNode("");
  EXPECT_TRUE(m.IsNodeExist(""));
}

// Heights come in 28-pixel rows. Two items make 56. With A closed, the total is just the two group
// rows, 2 × 28 = 56. Opening A with three items gives 84 for the items plus 56 for the groups,
// which is 140.
TEST(PlayListModel, AccordionKeepsOneGroupOpen) {
  PlayListModel m;
  m.AddNode("A");
  m.AddItem(0, "1", "u");
  m.AddItem(0, "2", "u");
  EXPECT_EQ(m.ItemsHeight(), 56);
  m.AddNode("B");
  EXPECT_FALSE(m.Expanded(0));
  EXPECT_TRUE(m.Expanded(1));
  EXPECT_EQ(m.ItemsHeight(), 0);
  EXPECT_EQ(m.TotalHeight(), 56);

  EXPECT_EQ(m.AddItem(0, "3", "u"), PlayListChange::Hidden) << "a closed group's item changes no height";
  EXPECT_EQ(m.TotalHeight(), 56);

  // Toggling a closed group opens it and closes the one that was open, so B closes here.
  ASSERT_TRUE(m.ToggleNode(0));
  EXPECT_TRUE(m.Expanded(0));
  EXPECT_FALSE(m.Expanded(1));
  EXPECT_EQ(m.ItemsHeight(), 84);
  EXPECT_EQ(m.TotalHeight(), 140);
  ASSERT_TRUE(m.ToggleNode(0));
  EXPECT_EQ(m.ExpandedNode(), -1) << "pressing the open group closes every group";
  EXPECT_EQ(m.TotalHeight(), 56);

  // A is reopened, then a group is inserted at 0, and the new group becomes the open one.
  m.ToggleNode(0);
  ASSERT_TRUE(m.AddNode("before", 0));
  EXPECT_TRUE(m.Expanded(0));
  EXPECT_FALSE(m.Expanded(1)) << "inserting a group closes the one that was open";
  m.ToggleNode(1);
  ASSERT_TRUE(m.RemoveNode(0));
  EXPECT_TRUE(m.Expanded(0)) << "the open group stays open when a group above goes";
  EXPECT_EQ(m.NodeText(0), "A");
  // Only B remains now, and no group is open.
  ASSERT_TRUE(m.RemoveNode(0));
  EXPECT_EQ(m.ExpandedNode(), -1) << "removing the open group leaves none open";
  EXPECT_EQ(m.ItemsHeight(), 0);

  // C is appended as group 1 and opens, so the item goes into an open group. After clearing, the
  // total is again two group rows, 56.
  m.AddNode("C");
  m.AddItem(1, "c", "u");
  ASSERT_TRUE(m.ClearItems(1));
  EXPECT_TRUE(m.Expanded(1)) << "clearing keeps the group open";
  EXPECT_EQ(m.TotalHeight(), 56);
}

// Selection is kept in two places. The SelNode/SelItem indexes are never adjusted by inserts or
// removals, while each item's Selected flag moves with its record. Inserting at 0 moves a1 to
// index 2, so index 1 and the flag now point at different items.
TEST(PlayListModel, SelectionIndexesStayWhenRecordsMove) {
  PlayListModel m = ThreeGroups();
  m.SelectItem(0, 1);
  EXPECT_EQ(m.SelNode(), 0);
  EXPECT_EQ(m.SelItem(), 1);
  m.AddItem(0, "new", "u", 0);
  EXPECT_EQ(m.SelItem(), 1);
  EXPECT_FALSE(m.Node(0).Items[1].Selected);
  EXPECT_TRUE(m.Node(0).Items[2].Selected) << "the flag travels with its item";
  // Removing group 0 makes the empty "b" group 0, and the indexes stay at 0 and 1.
  m.RemoveNode(0);
  EXPECT_EQ(m.SelNode(), 0);
  EXPECT_EQ(m.SelItem(), 1);
  EXPECT_EQ(m.ItemName(m.SelNode(), m.SelItem()), "") << "the indexes may now name no item";

  PlayListModel n = ThreeGroups();
  n.AddItem(1, "b0", "u");
  n.SelectItem(0, 0);
  n.SelectItem(1, 0);
  EXPECT_FALSE(n.Node(0).Items[0].Selected) << "selecting clears every other group's flags";
  // ClearSelectionIndexes resets both indexes to -1 and leaves the item flags as they are.
  n.ClearSelectionIndexes();
  EXPECT_EQ(n.SelNode(), -1);
  EXPECT_TRUE(n.Node(1).Items[0].Selected) << "the last pressed item stays highlighted";
}

// A row is {group, item}, with item -1 for the group row itself. SetHoverRow reports true when it
// sets a flag, and false for nullptr once ClearHover has run.
TEST(PlayListModel, HoverTouchesGroupsAndTheOpenGroupsItems) {
  PlayListModel m = ThreeGroups();
  m.ToggleNode(0);
  const PlayListRow item{0, 1};
  EXPECT_TRUE(m.SetHoverRow(&item));
  EXPECT_TRUE(m.Node(0).Items[1].Hover);
  m.ToggleNode(1);  // group 0 closes with its item still flagged
  const PlayListRow group{1, -1};
  m.SetHoverRow(&group);
  EXPECT_TRUE(m.Node(1).Hover);
  EXPECT_TRUE(m.Node(0).Items[1].Hover) << "items of closed groups keep their flag";
  // ClearHover reaches every group and item, including items of closed groups that SetHoverRow
  // left flagged.
  m.ClearHover();
  EXPECT_FALSE(m.Node(1).Hover);
  EXPECT_FALSE(m.Node(0).Items[1].Hover);
  EXPECT_FALSE(m.SetHoverRow(nullptr));
}

// Only one group row is flagged at a time, and its flag travels with the group when
// groups are inserted or removed before it.
TEST(PlayListModel, HoveredGroupFollowsInsertsAndRemovals) {
  PlayListModel m = ThreeGroups();  // a, b, c
  // Collects the indexes of all groups whose Hover flag is set.
  const auto flagged = [&m] {
    std::vector<int> out;
    for (int i = 0; i < m.NodesCount(); ++i)
      if (m.Node(i).Hover) out.push_back(i);
    return out;
  };
  const PlayListRow c{2, -1};
  m.SetHoverRow(&c);
  // Inserting before c moves it to index 3, and its flag goes with it.
  ASSERT_TRUE(m.AddNode("new", 0));  // new, a, b, c
  EXPECT_EQ(flagged(), std::vector<int>{3});
  const PlayListRow a{1, -1};
  m.SetHoverRow(&a);
  EXPECT_EQ(flagged(), std::vector<int>{1});
  ASSERT_TRUE(m.RemoveNode(0));  // a, b, c
  EXPECT_EQ(flagged(), std::vector<int>{0});
  m.SetHoverRow(&c);
  EXPECT_EQ(flagged(), std::vector<int>{2});
  ASSERT_TRUE(m.RemoveNode(2));  // the hovered group goes with its flag
  const PlayListRow b{1, -1};
  m.SetHoverRow(&b);
  EXPECT_EQ(flagged(), std::vector<int>{1});
  // A group index past the end clears the flag and sets none.
  const PlayListRow outside{7, -1};
  m.SetHoverRow(&outside);
  EXPECT_EQ(flagged(), std::vector<int>{});
  // After ClearNodes and a fresh AddNode no flag is set, and nullptr keeps it that way.
  ASSERT_TRUE(m.ClearNodes());
  ASSERT_TRUE(m.AddNode("only"));
  m.SetHoverRow(nullptr);
  EXPECT_EQ(flagged(), std::vector<int>{});
}

// With group 0 open, the visible rows are its group row, its two items, then the other two group
// rows. RowAt maps a visible row number to that {group, item} pair and refuses -1 and RowCount.
TEST(PlayListModel, RowsFollowTheAccordion) {
  PlayListModel m = ThreeGroups();
  m.ToggleNode(0);  // a, a0, a1, b, c
  const PlayListRow want[] = {{0, -1}, {0, 0}, {0, 1}, {1, -1}, {2, -1}};
  ASSERT_EQ(m.RowCount(), 5);
  for (int i = 0; i < 5; ++i) {
    PlayListRow row;
    ASSERT_TRUE(m.RowAt(i, &row));
    EXPECT_EQ(row, want[i]) << "row " << i;
  }
  PlayListRow row;
  EXPECT_FALSE(m.RowAt(5, &row));
  EXPECT_FALSE(m.RowAt(-1, &row));
  // Closing a again removes its item rows, so row 2 is group c.
  m.ToggleNode(0);
  ASSERT_TRUE(m.RowAt(2, &row));
  EXPECT_EQ(row, (PlayListRow{2, -1}));
}

// Every case fits row = floor((scroll + y - 1) / 28). At scroll 10, y 18 gives 27 / 28, row 0, and
// y 19 gives 28 / 28, row 1. At scroll 0, y 0 lies above row 0 and gives -1. At scroll 40000, y 1
// gives 40000 / 28 = 1428.
TEST(PlayListGeometry, RowHitAtRowEdges) {
  struct Case {
    std::int64_t scroll;
    int y;
    std::int64_t row;
  };
  const Case cases[] = {
      {0, 0, -1},  {0, 1, 0},    {0, 28, 0},    {0, 29, 1},  {0, 56, 1},   {0, 57, 2},
      {10, 18, 0}, {10, 19, 1},  {28, 0, 0},    {28, 1, 1},  {-5, 5, -1},  {40000, 1, 1428},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowIndexAtY(c.scroll, c.y), c.row) << "scroll " << c.scroll << " y " << c.y;
    // PointInRow must accept the same y when given the row's top on screen, row * 28 - scroll.
    if (c.row >= 0) {
      EXPECT_TRUE(PointInRow(static_cast<int>(c.row * 28 - c.scroll), c.y));
    }
  }
}

// On a 200-pixel row, a press from x 0 to 174 toggles the group and x 175 does neither. A release
// from 176 to 199 removes the group, and x 200 is outside the row.
TEST(PlayListGeometry, CrossZone) {
  const int w = 200;
  struct Case {
    int x;
    bool toggles, removes;
  };
  const Case cases[] = {{0, true, false},        {w - 26, true, false},  {w - 25, false, false},
                        {w - 24, false, true},   {w - 1, false, true},   {w, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PressTogglesNode(c.x, w), c.toggles) << c.x;
    EXPECT_EQ(ReleaseRemovesNode(c.x, w), c.removes) << c.x;
  }
}

// The range is enabled only when the content is taller than the viewport, and its maximum is then
// the excess, 112 - 100 = 12.
TEST(PlayListGeometry, ScrollRangeIsWide) {
  EXPECT_EQ(ComputeScrollRange(112, 100), (PlayListScrollRange{true, 12}));
  EXPECT_EQ(ComputeScrollRange(84, 100), (PlayListScrollRange{false, 0}));
  EXPECT_EQ(ComputeScrollRange(100, 100), (PlayListScrollRange{false, 0}));
  // 110,000 rows: far past what a 16-bit range holds.
  EXPECT_EQ(ComputeScrollRange(3080000, 500), (PlayListScrollRange{true, 3079500}));
}

// The 200-pixel band at y 56 is cut into three slices. The outer two copy 60-pixel source columns
// starting at 0 and 108 unstretched. The middle one stretches the 48 source pixels from column 60
// over the 80 pixels between them. All three take 28 rows from source y 28.
TEST(PlayListGeometry, BandSlices) {
  PlayListSlice s[3];
  BandSlices(200, 56, 28, s);
  EXPECT_EQ(s[0], (PlayListSlice{0, 56, 60, 28, 0, 28, 60, 28}));
  EXPECT_EQ(s[1], (PlayListSlice{60, 56, 80, 28, 60, 28, 48, 28}));
  EXPECT_EQ(s[2], (PlayListSlice{140, 56, 60, 28, 108, 28, 60, 28}));
}

// Points are first rounded half to even, then scaled by dpi / 72 and negated: 9 × 96 / 72 = 12, 10
// × 96 / 72 = 13.33 becomes 13, and 12 × 96 / 72 = 16.
TEST(PlayListGeometry, FontHeight) {
  EXPECT_EQ(ListFontHeight(9, 96), -12);
  EXPECT_EQ(ListFontHeight(10.5, 96), -13) << "10.5 points rounds to 10";
  EXPECT_EQ(ListFontHeight(11.5, 96), -16) << "11.5 points rounds to 12";
}

// A text keeps its exact length even with NUL bytes inside, and a NUL is stored after its last
// byte.
TEST(PlayListModel, TextsKeepTheirBytesAndReplacedOnesAreReclaimed) {
  PlayListModel m;
  const std::string withNul("a\0b", 3);
  m.AddNode(withNul);
  m.AddItem(0, "", std::string(20000, 'u'));  // longer than a store block's share
  EXPECT_EQ(m.NodeText(0), withNul);
  EXPECT_EQ(m.ItemName(0, 0), "");
  EXPECT_EQ(m.ItemURL(0, 0), std::string(20000, 'u'));
  EXPECT_EQ(m.Node(0).Text.data()[3], '\0') << "texts are NUL-terminated for drawing";

  // A long session of renames and removals does not pile up dead texts.
  const std::string big(1000, 'x');
  // Each pass replaces the group text, then adds and removes one item with 1000-byte texts, so
  // about 15 MB of text becomes dead over the loop. The bound below allows dead bytes up to the
  // live size or 64 KiB, whichever is larger.
  for (int i = 0; i < 5000; ++i) {
    m.SetNodeText(0, big + std::to_string(i));
    m.AddItem(0, big, big);
    m.RemoveItem(0, 1);
  }
  EXPECT_EQ(m.NodeText(0), big + "4999");
  EXPECT_EQ(m.ItemsCount(0), 1);
  EXPECT_EQ(m.ItemURL(0, 0), std::string(20000, 'u'));
  EXPECT_LE(m.DeadTextBytes(), std::max<std::size_t>(m.TextBytes(), std::size_t{1} << 16));

  // Clearing every group releases all stored text bytes, live and dead.
  m.ClearNodes();
  EXPECT_EQ(m.TextBytes(), 0u);
  EXPECT_EQ(m.DeadTextBytes(), 0u);
}

}  // namespace
