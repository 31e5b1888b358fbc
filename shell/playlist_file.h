#pragma once
// The play-list file zephskin\zephplaylist.xml: a <playlist> root, one <ul> per group
// with a <Class Name="..."/> heading, one <li Name="..." URL="..."/> per item, all on one
// line, UTF-8. The list is reached only through its public members, so any list with
// them will do (the window's play list, or a plain one in tests).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace playlist_file {

struct Item {
  std::string name;
  std::string url;
  friend bool operator==(const Item&, const Item&) = default;
};

struct Group {
  std::string name;
  std::vector<Item> items;
  friend bool operator==(const Group&, const Group&) = default;
};

// The groups of the file, in order. A missing, unreadable or foreign file gives none, and
// entries the saver never writes (a group without its heading or name, an item without
// name or URL, anything that is not such an element) are passed over.
std::vector<Group> ReadPlayList(const std::string& path);
// Hands the groups ReadPlayList would give to group(name), each followed by its items to
// item(name, url), without building the list of groups first.
void VisitPlayList(const std::string& path, const std::function<void(std::string)>& group,
                   const std::function<void(std::string, std::string)>& item);
// Replaces the file only once the whole new content is written: on failure (false) the
// old file stays as it was.
bool WritePlayList(const std::string& path, const std::vector<Group>& groups);

// The text without what an XML 1.0 document cannot hold (control characters other than
// tab and line breaks, U+FFFE, U+FFFF, bytes that are not UTF-8), which would leave a
// file that no longer loads.
std::string XmlSafe(std::string_view text);

// Appends the file's groups to the list; each item goes to the group just added.
template <class List>
void LoadPlayList(List& list, const std::string& path) {
  int index = -1;
  VisitPlayList(
      path,
      [&](std::string name) {
        list.AddNode(std::move(name));
        index = list.NodesCount() - 1;
      },
      [&](std::string name, std::string url) { list.AddItem(index, std::move(name), std::move(url)); });
}

template <class List>
std::vector<Group> ContentOf(const List& list) {
  std::vector<Group> groups;
  const int nodes = list.NodesCount();
  groups.reserve(static_cast<std::size_t>(nodes > 0 ? nodes : 0));
  for (int i = 0; i < nodes; ++i) {
    Group group{list.NodeText(i), {}};
    const int items = list.ItemsCount(i);
    group.items.reserve(static_cast<std::size_t>(items > 0 ? items : 0));
    for (int j = 0; j < items; ++j) group.items.push_back({list.ItemName(i, j), list.ItemURL(i, j)});
    groups.push_back(std::move(group));
  }
  return groups;
}

template <class List>
bool SavePlayList(const List& list, const std::string& path) {
  return WritePlayList(path, ContentOf(list));
}

}  // namespace playlist_file
