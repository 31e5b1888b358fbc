#pragma once
// The play list's groups and items, their index rules, the accordion and the row
// arithmetic shared by painting and hit testing. Pure: no window, no drawing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPlayListRowHeight = 28;
// Width of the zone at a group row's right end that holds the delete cross.
inline constexpr int kPlayListCrossZone = 25;

// The bytes of a list's texts, in large blocks, each text followed by a NUL: adding a
// text costs a copy, not an allocation of its own. Texts replaced or removed leave dead
// bytes behind, which the model reclaims by moving the live texts to a fresh store once
// the dead outweigh them, so the store stays within about twice what the list shows.
class PlayListTextStore {
 public:
  std::string_view Keep(std::string_view text);
  void Drop(std::string_view text) { dead_ += text.empty() ? 0 : text.size() + 1; }
  std::size_t Live() const { return used_ - dead_; }
  std::size_t Dead() const { return dead_; }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t used_ = 0;
  std::size_t dead_ = 0;
};

// Texts are views into the model's store; data() is NUL-terminated.
struct PlayListItem {
  std::string_view Name;
  std::string_view URL;
  bool Selected = false;
  bool Hover = false;
};

struct PlayListNode {
  std::string_view Text;
  std::vector<PlayListItem> Items;
  bool Hover = false;
};

// A row of the laid-out list: a group row has Item == -1.
struct PlayListRow {
  int Node = -1;
  int Item = -1;
  friend bool operator==(const PlayListRow&, const PlayListRow&) = default;
};

// What an item command did, so that the control knows what to redo.
enum class PlayListChange { None, Hidden, Shown };

class PlayListModel {
 public:
  // Index rules: groups and items count from 0, only -1 appends, anything else out of
  // range leaves the list as it is.
  bool AddNode(std::string_view text, int nodeIndex = -1);
  bool RemoveNode(int nodeIndex);
  bool IsNodeExist(std::string_view text) const;
  bool ClearNodes();
  PlayListChange AddItem(int nodeIndex, std::string_view text, std::string_view url, int index = -1);
  PlayListChange RemoveItem(int nodeIndex, int index);
  bool ClearItems(int nodeIndex);
  // Accordion: opens a closed group and closes the open one, or closes the open group.
  bool ToggleNode(int nodeIndex);

  std::string NodeText(int nodeIndex) const;
  bool SetNodeText(int nodeIndex, std::string_view text);
  std::string ItemURL(int nodeIndex, int itemIndex) const;
  bool SetItemURL(int nodeIndex, int itemIndex, std::string_view url);
  std::string ItemName(int nodeIndex, int itemIndex) const;
  bool SetItemName(int nodeIndex, int itemIndex, std::string_view name);
  int NodesCount() const { return static_cast<int>(nodes_.size()); }
  int ItemsCount(int nodeIndex) const;

  bool NodeInRange(int nodeIndex) const { return nodeIndex >= 0 && nodeIndex < NodesCount(); }
  bool ItemInRange(int nodeIndex, int itemIndex) const;
  bool Expanded(int nodeIndex) const { return nodeIndex >= 0 && nodeIndex == expanded_; }
  int ExpandedNode() const { return expanded_; }
  const PlayListNode& Node(int nodeIndex) const { return nodes_[static_cast<std::size_t>(nodeIndex)]; }

  // Selection: the indexes and the items' flags are separate; the flags travel with their
  // items, the indexes stay when records move.
  int SelNode() const { return selNode_; }
  int SelItem() const { return selItem_; }
  void SelectItem(int nodeIndex, int itemIndex);
  void ClearSelectionIndexes();

  // Hover: a move sets every group row's flag and those of the open group's items; items
  // of closed groups keep theirs. Returns whether some row is now under the point.
  bool SetHoverRow(const PlayListRow* row);
  void ClearHover();

  // Bytes the texts take, and those left behind by replaced and removed texts.
  std::size_t TextBytes() const { return texts_.Live(); }
  std::size_t DeadTextBytes() const { return texts_.Dead(); }

  // Heights in pixels. Wide enough that no list the process can hold overflows them.
  std::int64_t ItemsHeight() const;
  std::int64_t TotalHeight() const;
  std::int64_t RowCount() const;
  // The row at a position in the laid-out order, or none past the end.
  bool RowAt(std::int64_t rowIndex, PlayListRow* row) const;

 private:
  void Replace(std::string_view& text, std::string_view with);
  void DropNode(const PlayListNode& node);
  void Reclaim();

  PlayListTextStore texts_;
  std::vector<PlayListNode> nodes_;
  int expanded_ = -1;  // at most one group is open at a time
  // The group whose row flag is set, so that a move touches two groups, not all of them.
  int hoverNode_ = -1;
  int selNode_ = -1;
  int selItem_ = -1;
};

// Row geometry. A point belongs to the row whose top t satisfies t < y <= t + 28: a row's
// first pixel line goes to the row above.
bool PointInRow(int rowTop, int y);
// Index of the row holding client y when the content is scrolled up by scrollTop; -1
// above the first row. It may lie past the last row.
std::int64_t RowIndexAtY(std::int64_t scrollTop, int y);
// A press left of the cross zone opens or closes a group; a release strictly inside the
// zone, right of its left edge, removes it.
bool PressTogglesNode(int x, int listRight);
bool ReleaseRemovesNode(int x, int listRight);

// The scroll bar: hidden (and reset to 0) while everything fits, else shown with this range.
struct PlayListScrollRange {
  bool visible = false;
  std::int64_t max = 0;
  friend bool operator==(const PlayListScrollRange&, const PlayListScrollRange&) = default;
};
PlayListScrollRange ComputeScrollRange(std::int64_t totalHeight, int clientHeight);

// One slice of a row band: copy (or stretch) src into dst.
struct PlayListSlice {
  int dstX, dstY, dstW, dstH;
  int srcX, srcY, srcW, srcH;
  friend bool operator==(const PlayListSlice&, const PlayListSlice&) = default;
};
// A band of the row-skin bitmap in three slices across a row of the list area's width:
// fixed 60-pixel ends and a stretched 48-pixel middle.
void BandSlices(int listRight, int rowTop, int bandTop, PlayListSlice out[3]);

// The list font's cell height for a size in points: whole points (halves to even), then
// negative for a character height.
int ListFontHeight(double points, int dpi);
