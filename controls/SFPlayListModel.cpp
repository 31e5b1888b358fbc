/*
 * Keeps the play list's groups in a vector, each group with its items, and holds every text as a
 * view into one PlayListTextStore. Each command checks its indexes first. It then keeps expanded_
 * and hoverNode_ on the same group as records are inserted and removed, and counts the bytes of
 * dropped texts. Reclaim compacts the store once those dead bytes outweigh the live ones. RowAt
 * and the heights lay the list out with at most one open group, and the free functions give the
 * row geometry, scroll range, skin slices and font height shared by hit testing and painting.
 */
#include "controls/SFPlayListModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/base/arith.h"

namespace {

// Callers check the range first, so the index is never negative here.
std::size_t At(int index) { return static_cast<std::size_t>(index); }

}  // namespace

bool PlayListModel::AddNode(std::string_view text, int nodeIndex) {
  // Accepts -1 (append) or an existing index (insert before it); NodesCount() itself is rejected,
  // so an empty list only takes -1. With 3 groups, index 3 returns false.
  if (nodeIndex < -1 || nodeIndex >= NodesCount()) return false;
  PlayListNode node;
  node.Text = texts_.Keep(text);
  int at = nodeIndex;
  if (nodeIndex == -1) {
    at = NodesCount();
    nodes_.push_back(std::move(node));
  } else {
    nodes_.insert(nodes_.begin() + nodeIndex, std::move(node));
    // The hover flag travels with its record, so the index follows it: with hover on 2, inserting
    // at 1 or 2 moves it to 3.
    if (hoverNode_ >= nodeIndex) ++hoverNode_;
  }
  // The new group is the one open group, and it is empty.
  expanded_ = at;
  return true;
}

bool PlayListModel::RemoveNode(int nodeIndex) {
  if (!NodeInRange(nodeIndex)) return false;
  // The texts are counted as dead while their views still exist, before erase destroys the record.
  DropNode(nodes_[At(nodeIndex)]);
  nodes_.erase(nodes_.begin() + nodeIndex);
  // The removed group loses its hover and open state; later groups shift down by one, so their
  // indexes do too.
  if (hoverNode_ == nodeIndex) {
    hoverNode_ = -1;
  } else if (hoverNode_ > nodeIndex) {
    --hoverNode_;
  }
  if (expanded_ == nodeIndex) {
    expanded_ = -1;
  } else if (expanded_ > nodeIndex) {
    --expanded_;
  }
  Reclaim();
  return true;
}

bool PlayListModel::IsNodeExist(std::string_view text) const {
  for (const auto& node : nodes_) {
    if (node.Text == text) return true;
  }
  return false;
}

bool PlayListModel::ClearNodes() {
  // Returns false when there is nothing to clear, leaving the store untouched.
  if (nodes_.empty()) return false;
  nodes_.clear();
  nodes_.shrink_to_fit();
  // No text survives, so the whole store is replaced instead of counting dead bytes and
  // reclaiming.
  texts_ = PlayListTextStore();
  expanded_ = -1;
  hoverNode_ = -1;
  return true;
}

PlayListChange PlayListModel::AddItem(int nodeIndex, std::string_view text, std::string_view url, int index) {
  // Same rule inside a group: -1 appends and 0..count-1 inserts before; count itself is rejected,
  // so an empty group only takes -1.
  if (!NodeInRange(nodeIndex) || index < -1 || index >= ItemsCount(nodeIndex)) return PlayListChange::None;
  auto& items = nodes_[At(nodeIndex)].Items;
  PlayListItem item;
  item.Name = texts_.Keep(text);
  item.URL = texts_.Keep(url);
  if (index == -1) {
    // Appends grow capacity by doubling, starting at 8: a full vector of 8 reserves 16.
    if (items.size() == items.capacity()) items.reserve(std::max<std::size_t>(8, 2 * items.size()));
    items.push_back(std::move(item));
  } else {
    items.insert(items.begin() + index, std::move(item));
  }
  // Shown means the visible rows changed because the group is open; Hidden means only a closed
  // group changed.
  return Expanded(nodeIndex) ? PlayListChange::Shown : PlayListChange::Hidden;
}

PlayListChange PlayListModel::RemoveItem(int nodeIndex, int index) {
  if (!ItemInRange(nodeIndex, index)) return PlayListChange::None;
  auto& items = nodes_[At(nodeIndex)].Items;
  texts_.Drop(items[At(index)].Name);
  texts_.Drop(items[At(index)].URL);
  items.erase(items.begin() + index);
  // An emptied group gives its capacity back.
  if (items.empty()) items.shrink_to_fit();
  Reclaim();
  return Expanded(nodeIndex) ? PlayListChange::Shown : PlayListChange::Hidden;
}

bool PlayListModel::ClearItems(int nodeIndex) {
  if (!NodeInRange(nodeIndex)) return false;
  auto& items = nodes_[At(nodeIndex)].Items;
  for (const auto& item : items) {
    texts_.Drop(item.Name);
    texts_.Drop(item.URL);
  }
  items.clear();
  items.shrink_to_fit();
  Reclaim();
  return true;
}

bool PlayListModel::ToggleNode(int nodeIndex) {
  if (!NodeInRange(nodeIndex)) return false;
  // Toggling the open group closes it. Any other group becomes the open one, which closes the
  // previous one implicitly.
  expanded_ = expanded_ == nodeIndex ? -1 : nodeIndex;
  return true;
}

std::string PlayListModel::NodeText(int nodeIndex) const {
  return NodeInRange(nodeIndex) ? std::string(nodes_[At(nodeIndex)].Text) : std::string();
}

bool PlayListModel::SetNodeText(int nodeIndex, std::string_view text) {
  if (!NodeInRange(nodeIndex)) return false;
  Replace(nodes_[At(nodeIndex)].Text, text);
  return true;
}

std::string PlayListModel::ItemURL(int nodeIndex, int itemIndex) const {
  return ItemInRange(nodeIndex, itemIndex) ? std::string(nodes_[At(nodeIndex)].Items[At(itemIndex)].URL)
                                            : std::string();
}

bool PlayListModel::SetItemURL(int nodeIndex, int itemIndex, std::string_view url) {
  if (!ItemInRange(nodeIndex, itemIndex)) return false;
  Replace(nodes_[At(nodeIndex)].Items[At(itemIndex)].URL, url);
  return true;
}

std::string PlayListModel::ItemName(int nodeIndex, int itemIndex) const {
  return ItemInRange(nodeIndex, itemIndex) ? std::string(nodes_[At(nodeIndex)].Items[At(itemIndex)].Name)
                                            : std::string();
}

bool PlayListModel::SetItemName(int nodeIndex, int itemIndex, std::string_view name) {
  if (!ItemInRange(nodeIndex, itemIndex)) return false;
  Replace(nodes_[At(nodeIndex)].Items[At(itemIndex)].Name, name);
  return true;
}

void PlayListModel::Replace(std::string_view& text, std::string_view with) {
  texts_.Drop(text);
  // The new text is kept before Reclaim, so a rebuild also moves the new view.
  text = texts_.Keep(with);
  Reclaim();
}

void PlayListModel::DropNode(const PlayListNode& node) {
  texts_.Drop(node.Text);
  for (const auto& item : node.Items) {
    texts_.Drop(item.Name);
    texts_.Drop(item.URL);
  }
}

void PlayListModel::Reclaim() {
  constexpr std::size_t kSlack = std::size_t{1} << 16;
  // Rebuilds only when more than 64 KiB are dead and the dead exceed the live. Live 50 000 with
  // dead 70 000 rebuilds; live 100 000 with dead 70 000 does not.
  if (texts_.Dead() <= kSlack || texts_.Dead() <= texts_.Live()) return;
  PlayListTextStore fresh;
  for (auto& node : nodes_) {
    // The old blocks stay valid while they are copied and are freed only by the move assignment
    // below.
    node.Text = fresh.Keep(node.Text);
    for (auto& item : node.Items) {
      item.Name = fresh.Keep(item.Name);
      item.URL = fresh.Keep(item.URL);
    }
  }
  texts_ = std::move(fresh);
}

std::string_view PlayListTextStore::Keep(std::string_view text) {
  // An empty text takes no bytes and is not added to used_; Drop ignores empty views too, so the
  // counts stay balanced.
  if (text.empty()) return {};
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  const std::size_t size = text.size() + 1;
  char* at = nullptr;
  // A text over a quarter block (more than 16 384 bytes with its NUL) gets its own block of
  // exactly its size. next_ and left_ stay as they are, so the shared block keeps filling.
  if (size > kBlock / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    at = blocks_.back().get();
  } else {
    // When the rest of the block is too small, a fresh 64 KiB block is started. The bytes left
    // over in the old block are never counted as used or dead.
    if (size > left_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
      next_ = blocks_.back().get();
      left_ = kBlock;
    }
    at = next_;
    next_ += size;
    left_ -= size;
  }
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  // used_ includes the NUL, matching the +1 in Drop.
  used_ += size;
  return {at, text.size()};
}

int PlayListModel::ItemsCount(int nodeIndex) const {
  return NodeInRange(nodeIndex) ? static_cast<int>(nodes_[At(nodeIndex)].Items.size()) : 0;
}

bool PlayListModel::ItemInRange(int nodeIndex, int itemIndex) const {
  return NodeInRange(nodeIndex) && itemIndex >= 0 && itemIndex < ItemsCount(nodeIndex);
}

void PlayListModel::SelectItem(int nodeIndex, int itemIndex) {
  if (!ItemInRange(nodeIndex, itemIndex)) return;
  // Every item in every group is cleared first, so after the call at most one item carries the
  // flag.
  for (auto& node : nodes_) {
    for (auto& item : node.Items) item.Selected = false;
  }
  nodes_[At(nodeIndex)].Items[At(itemIndex)].Selected = true;
  selNode_ = nodeIndex;
  selItem_ = itemIndex;
}

void PlayListModel::ClearSelectionIndexes() {
  selNode_ = -1;
  selItem_ = -1;
}

bool PlayListModel::SetHoverRow(const PlayListRow* row) {
  // Only the previously hovered group is cleared, found through hoverNode_.
  if (NodeInRange(hoverNode_)) nodes_[At(hoverNode_)].Hover = false;
  hoverNode_ = -1;
  if (row != nullptr && row->Item == -1 && NodeInRange(row->Node)) {
    hoverNode_ = row->Node;
    nodes_[At(hoverNode_)].Hover = true;
  }
  if (expanded_ >= 0) {
    auto& items = nodes_[At(expanded_)].Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // A group row (Item -1) or a row in another group clears every item of the open group.
      items[i].Hover = row != nullptr && row->Node == expanded_ && row->Item == static_cast<int>(i);
    }
  }
  return row != nullptr;
}

void PlayListModel::ClearHover() {
  hoverNode_ = -1;
  for (auto& node : nodes_) {
    node.Hover = false;
    for (auto& item : node.Items) item.Hover = false;
  }
}

std::int64_t PlayListModel::ItemsHeight() const {
  // The count is widened before multiplying, so a huge list cannot overflow int.
  return expanded_ >= 0 ? static_cast<std::int64_t>(ItemsCount(expanded_)) * kPlayListRowHeight : 0;
}

std::int64_t PlayListModel::TotalHeight() const {
  return static_cast<std::int64_t>(NodesCount()) * kPlayListRowHeight + ItemsHeight();
}

// All rows are one height, so this is the group count plus the open group's items.
std::int64_t PlayListModel::RowCount() const { return TotalHeight() / kPlayListRowHeight; }

bool PlayListModel::RowAt(std::int64_t rowIndex, PlayListRow* row) const {
  if (rowIndex < 0 || rowIndex >= RowCount()) return false;
  const std::int64_t open = expanded_;
  const std::int64_t openItems = expanded_ >= 0 ? ItemsCount(expanded_) : 0;
  // With 5 groups and group 2 open holding 3 items: rows 0-2 are groups 0-2, rows 3-5 are items
  // 0-2 of group 2, and rows 6-7 are groups 3-4 (6 - 3 = 3).
  if (expanded_ < 0 || rowIndex <= open) {
    *row = {static_cast<int>(rowIndex), -1};
  } else if (rowIndex <= open + openItems) {
    *row = {expanded_, static_cast<int>(rowIndex - open - 1)};
  } else {
    *row = {static_cast<int>(rowIndex - openItems), -1};
  }
  return true;
}

bool PointInRow(int rowTop, int y) { return rowTop < y && y <= rowTop + kPlayListRowHeight; }

std::int64_t RowIndexAtY(std::int64_t scrollTop, int y) {
  const std::int64_t content = scrollTop + y;  // 1-based: line 1..28 is row 0
  if (content <= 0) return -1;
  return (content - 1) / kPlayListRowHeight;
}

// With listRight 300, a press at x < 275 toggles, a release at 276..299 removes, and x = 275 does
// neither.
bool PressTogglesNode(int x, int listRight) { return x < listRight - kPlayListCrossZone; }

bool ReleaseRemovesNode(int x, int listRight) { return x > listRight - kPlayListCrossZone && x < listRight; }

PlayListScrollRange ComputeScrollRange(std::int64_t totalHeight, int clientHeight) {
  // A total of 280 in a client 200 high gives a shown bar with max 80.
  if (clientHeight >= totalHeight) return {false, 0};
  return {true, totalHeight - clientHeight};
}

void BandSlices(int listRight, int rowTop, int bandTop, PlayListSlice out[3]) {
  const int h = kPlayListRowHeight;
  // The source band is 168 pixels wide: the left 60 is copied, the middle 48 is stretched to
  // listRight - 120, and the right 60 comes from source x 108. With listRight 300 the middle
  // covers 60..240.
  out[0] = {0, rowTop, 60, h, 0, bandTop, 60, h};
  out[1] = {60, rowTop, listRight - 120, h, 60, bandTop, 48, h};
  out[2] = {listRight - 60, rowTop, 60, h, 108, bandTop, 60, h};
}

// 9 points at 96 dpi gives -MulDiv(9, 96, 72) = -12.
int ListFontHeight(double points, int dpi) { return -MulDiv(platform::CLng(points), dpi, 72); }
