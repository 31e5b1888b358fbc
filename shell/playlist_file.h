#pragma once
// The play-list file zephskin\zephplaylist.xml: a <playlist> root, one element per group
// (<ul> as written) with a <Class Name="..."/> heading, one <li Name="..." URL="..."/> per
// item, all on one line, UTF-8. The list is reached only through its public members, so
// any list with them will do (the window's play list, or a plain one in tests).
#include <functional>
#include <memory>
#include <optional>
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

// Receives a file's groups in order, each followed by its items. The texts are valid only
// during the call.
class Sink {
 public:
  virtual void Group(std::string_view name) = 0;
  virtual void Item(std::string_view name, std::string_view url) = 0;

 protected:
  ~Sink() = default;
};

// The groups of the file, in order. A missing, unreadable or foreign file gives none.
// Every element under <playlist> is a group, whatever its name; entries the saver never
// writes (a group without its heading or name, an item without name or URL, anything
// that is not an element) are passed over.
void ReadPlayList(const std::string& path, Sink& sink);
std::vector<Group> ReadPlayList(const std::string& path);
// The same from the file's bytes.
void ParsePlayList(std::string_view bytes, Sink& sink);
std::vector<Group> ParsePlayList(std::string_view bytes);
// Bytes in exactly the form WritePlayList writes, read without building a document:
// false, having handed nothing to the sink, when the bytes are in any other form
// (ParsePlayList then reads them through the XML document).
bool ParseWrittenForm(std::string_view bytes, Sink& sink);
std::optional<std::vector<Group>> ParseWrittenForm(std::string_view bytes);

// The file's content as WritePlayList writes it, group by group: in memory, or to the
// file at path in pieces.
class Writer {
 public:
  Writer();
  explicit Writer(const std::string& path);
  ~Writer();
  void Group(std::string_view name);
  void Item(std::string_view name, std::string_view url);
  // The content not yet written to the file (all of it in memory).
  const std::string& Finish();
  // Writes the rest and replaces the file; false, with the old file kept, on failure.
  bool Commit();

 private:
  void Drain();

  struct File;
  std::unique_ptr<File> file_;
  std::string out_;
  bool open_ = false;
  bool finished_ = false;
};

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
  class ToList final : public Sink {
   public:
    explicit ToList(List& list) : list_(list) {}
    void Group(std::string_view name) override {
      list_.AddNode(name);
      index_ = list_.NodesCount() - 1;
    }
    void Item(std::string_view name, std::string_view url) override {
      list_.AddItem(index_, name, url);
    }

   private:
    List& list_;
    int index_ = -1;
  } sink(list);
  ReadPlayList(path, sink);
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

// Writes the list's markup straight from its members, without a document in between. A
// list that shows its records (the window's) is read in place: a copy of each text would
// cost the save as much as writing it.
template <class List>
bool SavePlayList(const List& list, const std::string& path) {
  Writer writer(path);
  const int nodes = list.NodesCount();
  if constexpr (requires { list.Model().Node(0).Items.front().URL; }) {
    const auto& model = list.Model();
    for (int i = 0; i < nodes; ++i) {
      const auto& node = model.Node(i);
      writer.Group(node.Text);
      for (const auto& item : node.Items) writer.Item(item.Name, item.URL);
    }
  } else {
    for (int i = 0; i < nodes; ++i) {
      writer.Group(list.NodeText(i));
      const int items = list.ItemsCount(i);
      for (int j = 0; j < items; ++j) writer.Item(list.ItemName(i, j), list.ItemURL(i, j));
    }
  }
  return writer.Commit();
}

}  // namespace playlist_file
