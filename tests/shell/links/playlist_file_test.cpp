/*
 * Tests saving and loading the play list XML file through a fake list built on plain vectors.
 * Saving is compared byte for byte with a file built from the platform DOM, and loading with a DOM
 * walk that reads groups the way the loader does. The fast reader of the written form
 * (ParseWrittenForm) may decline a file, and ParsePlayList must then give the DOM's result.
 * XmlSafe removes what XML cannot hold before anything is written. Random and damaged inputs from
 * fixed seeds check that every path agrees.
 */
#include "shell/playlist_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/xml/xml.h"

#include "tests/support/platform_fixture.h"
#include "tests/support/unprivileged.h"

namespace {

using playlist_file::Group;
using playlist_file::Item;

// The play list's members the file needs, over plain vectors.
struct FakeList {
  // Each group pairs a caption with its items, so whole lists can be compared with one EXPECT_EQ.
  std::vector<Group> groups;
  void AddNode(std::string_view text) { groups.push_back({std::string(text), {}}); }
  // Items whose group index is out of range are ignored.
  void AddItem(int node, std::string_view name, std::string_view url) {
    if (node >= 0 && node < NodesCount())
      groups[static_cast<std::size_t>(node)].items.push_back({std::string(name), std::string(url)});
  }
  int NodesCount() const { return static_cast<int>(groups.size()); }
  std::string NodeText(int i) const { return groups[static_cast<std::size_t>(i)].name; }
  int ItemsCount(int i) const { return static_cast<int>(groups[static_cast<std::size_t>(i)].items.size()); }
  std::string ItemName(int i, int j) const { return Entry(i, j).name; }
  std::string ItemURL(int i, int j) const { return Entry(i, j).url; }
  // Shared by ItemName and ItemURL, so both read the same stored item.
  const Item& Entry(int i, int j) const {
    return groups[static_cast<std::size_t>(i)].items[static_cast<std::size_t>(j)];
  }
};

class PlayListFileTest : public testsupport::PlatformFixture {
 protected:
  // The file sits in the program folder's "zephskin" subfolder, which SetUp creates.
  std::string Path() const { return ProgramPath("zephskin/zephplaylist.xml").string(); }
  void SetUp() override {
    // The base fixture runs first, since ProgramPath depends on the program folder it prepares.
    PlatformFixture::SetUp();
    std::filesystem::create_directories(ProgramPath("zephskin"));
  }
  // Writes the raw bytes as the play list file and loads them into an empty list, so the result
  // holds only what the file gave.
  std::vector<Group> Load(const std::string& bytes) {
    WriteProgramFile("zephskin/zephplaylist.xml", bytes);
    FakeList list;
    playlist_file::LoadPlayList(list, Path());
    return list.groups;
  }
  // Saving must succeed, and loading into a fresh list must give back the same groups.
  std::vector<Group> RoundTrip(const std::vector<Group>& groups) {
    FakeList saved{groups};
    EXPECT_TRUE(playlist_file::SavePlayList(saved, Path()));
    FakeList loaded;
    playlist_file::LoadPlayList(loaded, Path());
    return loaded.groups;
  }
};

// Groups become "ul" elements headed by a "Class" element, with items as "li" elements; the
// document has no declaration and no line breaks.
TEST_F(PlayListFileTest, WritesTheDocumentOnOneLine) {
  FakeList list{{{"A", {{"x", "u1"}, {"y", "u2"}}}, {"B", {}}}};
  ASSERT_TRUE(playlist_file::SavePlayList(list, Path()));
  EXPECT_EQ(ReadProgramFile("zephskin/zephplaylist.xml"),
            "<playlist><ul><Class Name=\"A\"/><li Name=\"x\" URL=\"u1\"/><li Name=\"y\" URL=\"u2\"/></ul>"
            "<ul><Class Name=\"B\"/></ul></playlist>");
  // A list with no groups is saved as a self-closed root.
  ASSERT_TRUE(playlist_file::SavePlayList(FakeList{}, Path()));
  EXPECT_EQ(ReadProgramFile("zephskin/zephplaylist.xml"), "<playlist/>");
}

// Markup characters, CJK text, empty strings, tabs, line breaks, surrounding blanks and text that
// looks like XML syntax or entities all come back unchanged, so the writer has to escape them in a
// way attribute-value normalization on load cannot undo.
TEST_F(PlayListFileTest, RoundTrips) {
  const std::vector<std::vector<Group>> cases = {
      {},
      {{"Empty group", {}}},
      {{"Same", {{"a", "u"}}}, {"Same", {{"a", "u"}, {"a", "u"}}}},
      {{"Quotes \"' <tags> & more", {{"R&B <live>", "http://h/play.asp?id=1&t=2&x=\"y\""}}}},
      {{"电影 第一部", {{"第1集", "http://h/kolt/电影.asp?名=值"}}}},
      {{"", {{"", ""}}}},
      {{"Tab\there", {{"Line\nbreak", "Carriage\r\nreturn"}}}},
      {{"  blanks  ", {{" a ", "  "}}}},
      {{"]]> --> <!--", {{"&amp;", "&#10;"}}}},
  };
  for (const auto& groups : cases) {
    // The trace shows the group count and the first group's name, which is enough to tell the
    // cases apart.
    SCOPED_TRACE(testing::PrintToString(groups.size()) + (groups.empty() ? "" : " " + groups[0].name));
    EXPECT_EQ(RoundTrip(groups), groups);
  }
}

TEST_F(PlayListFileTest, CharactersXmlCannotHoldAreDropped) {
  // Holds control bytes below 0x20, the noncharacter EF BF BE, a lone 0xFF, and a lead byte (C3)
  // at the end with no continuation byte.
  const std::string bad = std::string("a\x01") + "b\x1f" + "c\xEF\xBF\xBE" + "d\xFF" + "e\xC3";
  EXPECT_EQ(playlist_file::XmlSafe(bad), "abcde");
  // Tab, LF and CR are the only control characters kept, and well-formed multi-byte UTF-8 is kept.
  EXPECT_EQ(playlist_file::XmlSafe("\t\n\r ok 电影"), "\t\n\r ok 电影");
  EXPECT_EQ(playlist_file::XmlSafe("\xED\xA0\x80x\xC0\x80y"), "xy");  // surrogate, overlong
  // Saving applies XmlSafe to every name and URL, so the reloaded values are the cleaned text.
  EXPECT_EQ(RoundTrip({{bad, {{bad, bad}}}}), (std::vector<Group>{{"abcde", {{"abcde", "abcde"}}}}));
}

// Loading appends after the groups the list already holds and clears nothing.
TEST_F(PlayListFileTest, AppendsToWhatTheListHolds) {
  WriteProgramFile("zephskin/zephplaylist.xml",
                   "<playlist><ul><Class Name=\"F\"/><li Name=\"a\" URL=\"u\"/></ul></playlist>");
  FakeList list{{{"Kept", {}}}};
  playlist_file::LoadPlayList(list, Path());
  EXPECT_EQ(list.groups, (std::vector<Group>{{"Kept", {}}, {"F", {{"a", "u"}}}}));
}

// A missing file, empty or non-XML bytes, an unclosed document, a second root, the wrong root
// element, a nested playlist and binary bytes all load nothing.
TEST_F(PlayListFileTest, MissingBrokenOrForeignFilesLoadNothing) {
  FakeList list;
  playlist_file::LoadPlayList(list, Path());
  EXPECT_TRUE(list.groups.empty());
  const std::vector<std::string> files = {
      "",
      "not xml at all",
      "<playlist><ul><Class Name=\"A\"/>",
      "<playlist><ul><Class Name=\"A\"/></ul></playlist><playlist/>",
      "<other><ul><Class Name=\"A\"/></ul></other>",
      "<root><playlist><ul><Class Name=\"A\"/></ul></playlist></root>",
      std::string("\0\1\2\3", 4),
  };
  for (const auto& bytes : files) {
    SCOPED_TRACE(bytes);
    EXPECT_TRUE(Load(bytes).empty());
  }
}

// A hand-edited file falls back to the document reader. Groups without a named Class, text,
// comments and processing instructions are skipped; only the first Class names a group; items need
// both Name and URL; extra attributes and child elements are ignored.
TEST_F(PlayListFileTest, SkipsEntriesTheSaverNeverWrites) {
  const auto groups = Load(
      "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<playlist>\n"
      "  <ul><li Name=\"orphan\" URL=\"o\"/></ul>\n"
      "  <ul><Class/><li Name=\"orphan\" URL=\"o\"/></ul>\n"
      "  text<!-- note --><?pi x?>\n"
      "  <ol><Class Name=\"other tag\"/></ol>\n"
      "  <ul><li Name=\"before\" URL=\"b\"/><Class Name=\"G\"/><Class Name=\"second\"/>"
      "<li URL=\"no name\"/><li Name=\"no url\"/><li Name=\"ok\" URL=\"u\" Extra=\"e\"/>"
      "<item Name=\"n\" URL=\"u\"/><li Name=\"ok2\" URL=\"u2\"><sub/></li></ul>\n"
      "  <ul><Class Name=\"H\"/></ul>\n"
      "</playlist>\n");
  // Every element under the root is a group, whatever its name.
  EXPECT_EQ(groups,
            (std::vector<Group>{{"other tag", {}}, {"G", {{"before", "b"}, {"ok", "u"}, {"ok2", "u2"}}}, {"H", {}}}));
}

// The reader of the written form decodes values in place and gives up at anything the
// writer never makes; the file is then read as a document, from its own bytes.
TEST_F(PlayListFileTest, FilesNotInTheWrittenFormReadAsDocuments) {
  // Each file uses an entity reference, a character reference, a trailing newline or single
  // quotes, so the fast reader declines it and the document reader decodes it: "&#x41;" becomes
  // "A".
  const struct {
    std::string file;
    std::vector<Group> groups;
  } cases[] = {
      {"<playlist><ul><Class Name=\"&lt;x&gt;\"/></ul></playlist>", {{"<x>", {}}}},
      {"<playlist><ul><Class Name=\"a&amp;b\"/><li Name=\"&quot;n&#x41;\" URL=\"u\"/></ul></playlist>",
       {{"a&b", {{"\"nA", "u"}}}}},
      {"<playlist><ul><Class Name=\"a&amp;b\"/></ul></playlist>\n", {{"a&b", {}}}},
      {"<playlist><ul><Class Name='q&amp;'/></ul></playlist>", {{"q&", {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Load(c.file), c.groups);
  }
}

// Each failed save returns false, leaves the old file as it was, and leaves no temporary file
// behind.
TEST_F(PlayListFileTest, FailedSaveReportsAndKeepsTheOldFile) {
  const std::string old = "<playlist><ul><Class Name=\"Old\"/></ul></playlist>";
  WriteProgramFile("zephskin/zephplaylist.xml", old);
  FakeList list{{{"New", {}}}};
  // A path under a folder that does not exist cannot be written.
  EXPECT_FALSE(playlist_file::SavePlayList(list, ProgramPath("nowhere/zephplaylist.xml").string()));
  // A folder that refuses new files: the temporary file cannot be made, nothing changes.
  // The folder belongs to the unprivileged user who tries, so only its mode refuses.
  testsupport::GiveToUnprivileged(ProgramPath("zephskin"));
  // The folder loses write permission; it must be restored to 0755 before any assertion can stop
  // the test, so cleanup can still remove the folder.
  ASSERT_EQ(chmod(ProgramPath("zephskin").c_str(), 0555), 0);
  // The save runs in an unprivileged child, where the folder mode is enforced, and the child
  // reports the result as 1 or 0.
  const int saved = testsupport::RunUnprivileged([&] { return playlist_file::SavePlayList(list, Path()) ? 1 : 0; });
  ASSERT_EQ(chmod(ProgramPath("zephskin").c_str(), 0755), 0);
  EXPECT_EQ(saved, 0) << "1: saved into a read-only folder; other: the child failed";
  EXPECT_EQ(ReadProgramFile("zephskin/zephplaylist.xml"), old);
  // The target is a folder: it cannot be replaced.
  std::filesystem::create_directories(ProgramPath("zephskin/dir.xml"));
  // A directory at the target path is not replaced and still exists afterwards.
  EXPECT_FALSE(playlist_file::SavePlayList(list, ProgramPath("zephskin/dir.xml").string()));
  EXPECT_TRUE(std::filesystem::is_directory(ProgramPath("zephskin/dir.xml")));
  // Only the directory and the original file may remain; any temporary file left over would show
  // up in this list.
  std::vector<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(ProgramPath("zephskin"))) {
    leftovers.push_back(entry.path().filename().string());
  }
  std::sort(leftovers.begin(), leftovers.end());
  EXPECT_EQ(leftovers, (std::vector<std::string>{"dir.xml", "zephplaylist.xml"}));
}

TEST_F(PlayListFileTest, BackslashPathsAsTheWindowPassesThem) {
  FakeList list{{{"A", {{"x", "u"}}}}};
  // Both separators are backslashes, so save and load must each accept them as path separators.
  const std::string path = programFolder.string() + "\\zephskin\\zephplaylist.xml";
  ASSERT_TRUE(playlist_file::SavePlayList(list, path));
  FakeList loaded;
  playlist_file::LoadPlayList(loaded, path);
  EXPECT_EQ(loaded.groups, list.groups);
}

// The file as the document-building saver wrote it, byte for byte.
std::string DocumentWrite(const std::vector<Group>& groups, const std::string& path) {
  // Reference writer: XmlSafe is applied to each value, as the saver does, so the two can be
  // compared byte for byte.
  platform::DOMDocument document;
  platform::DOMNode playlist = document.createElement("playlist");
  for (const auto& group : groups) {
    platform::DOMNode ul = document.createElement("ul");
    platform::DOMNode heading = document.createElement("Class");
    heading.setAttribute("Name", playlist_file::XmlSafe(group.name));
    ul.appendChild(heading);
    for (const auto& item : group.items) {
      platform::DOMNode li = document.createElement("li");
      li.setAttribute("Name", playlist_file::XmlSafe(item.name));
      li.setAttribute("URL", playlist_file::XmlSafe(item.url));
      ul.appendChild(li);
    }
    playlist.appendChild(ul);
  }
  document.appendChild(playlist);
  EXPECT_TRUE(document.save(path));
  // The file is read back in binary mode, so no line-ending translation hides a byte difference.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The groups as the document-walking loader read them (with every element a group).
std::vector<Group> DocumentRead(const std::string& bytes) {
  std::vector<Group> groups;
  platform::DOMDocument document;
  // A failed parse leaves no root, so broken input gives an empty result rather than an error.
  document.loadXML(bytes);
  const platform::DOMNode root = document.selectSingleNode("playlist");
  if (!root) return groups;
  // Any element child of the root forms a group, whatever its tag; text, comments and processing
  // instructions are skipped.
  for (const auto& element : root.childNodes()) {
    if (!element.isElement()) continue;
    const auto children = element.childNodes();
    std::optional<std::string> name;
    for (const auto& child : children) {
      // Only the first Class counts. If it has no Name, the optional stays empty and the whole
      // group is skipped.
      if (child.isElement() && child.nodeName() == "Class") {
        name = child.getAttribute("Name");
        break;
      }
    }
    if (!name) continue;
    Group group{*name, {}};
    for (const auto& child : children) {
      if (!child.isElement() || child.nodeName() != "li") continue;
      auto itemName = child.getAttribute("Name");
      auto url = child.getAttribute("URL");
      // An li missing Name or URL is dropped, while the rest of its group is kept.
      if (itemName && url) group.items.push_back({*itemName, *url});
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// Texts that exercise the escaping and the dropping of what XML cannot hold.
std::string RandomText(std::mt19937& random) {
  // The pieces include markup characters, NUL and other control bytes, a noncharacter, invalid and
  // truncated UTF-8, an encoded surrogate, entity-like text, "]]>", "-->", and a four-byte UTF-8
  // sequence.
  static const std::vector<std::string> pieces = {
      "a", "Film", " ", "  ", "&", "<", ">", "\"", "'", "\t", "\n", "\r", "\r\n", "\x01", std::string(1, '\0'),
      "\x7f", "电影", "第1集", "\xEF\xBF\xBE", "\xFF", "\xC3", "\xED\xA0\x80", "&amp;", "&#10;", "]]>", "-->",
      "http://127.0.0.1/kolt/1.asp?a=1&b=2", "\xF0\x9F\x8E\xAC"};
  std::string text;
  // Zero to five pieces, so empty strings are generated too.
  const int n = static_cast<int>(random() % 6);
  for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
  return text;
}

std::vector<Group> RandomGroups(std::mt19937& random) {
  // Zero to four groups with zero to three items each; empty lists and empty groups occur.
  std::vector<Group> groups(random() % 5);
  for (auto& group : groups) {
    group.name = RandomText(random);
    group.items.resize(random() % 4);
    for (auto& item : group.items) item = {RandomText(random), RandomText(random)};
  }
  return groups;
}

TEST_F(PlayListFileTest, SaveWritesWhatTheDocumentWrote) {
  // A fixed seed makes a failing round reproducible from the round number in the message.
  std::mt19937 random(7);
  const std::string reference = ProgramPath("zephskin/reference.xml").string();
  for (int round = 0; round < 200; ++round) {
    const FakeList list{RandomGroups(random)};
    ASSERT_TRUE(playlist_file::SavePlayList(list, Path()));
    ASSERT_EQ(ReadProgramFile("zephskin/zephplaylist.xml"), DocumentWrite(list.groups, reference)) << round;
  }
}

// Plain text is passed over eight bytes at a time: a character to escape or drop, at
// every place of such a stretch and next to one, is still found.
TEST_F(PlayListFileTest, EscapesAtEveryPlaceOfALongText) {
  const std::string reference = ProgramPath("zephskin/reference.xml").string();
  // With 17 'a's and positions 0 to 17, the special lands at each offset of two eight-byte
  // stretches, at the single byte after them, and at the very end. At 8 it starts the second
  // stretch.
  for (const std::string special : {"&", "<", "\"", "\t", "\n", "\x01", "\x7f", "电", "\xFF", "\xEF\xBF\xBE"}) {
    for (std::size_t at = 0; at <= 17; ++at) {
      std::string text(17, 'a');
      text.insert(at, special);
      const FakeList list{{{text, {{text, "http://h/" + text}}}}};
      ASSERT_TRUE(playlist_file::SavePlayList(list, Path()));
      ASSERT_EQ(ReadProgramFile("zephskin/zephplaylist.xml"), DocumentWrite(list.groups, reference))
          << testing::PrintToString(text);
    }
  }
}

// The fast reader of the written form and the document must agree on every input: the
// written files, and those files changed by hand or by damage.
TEST_F(PlayListFileTest, WrittenFormReadsAsTheDocumentReads) {
  // The inserts include entities, character references (including &#0;), a BOM, a declaration, a
  // comment, stray markup and NUL, so the fast reader also meets input it has to decline.
  std::mt19937 random(11);
  const std::vector<std::string> inserts = {" ", "\n", "<", ">", "\"", "'", "&", "&lt;", "&gt;", "&apos;", "&#65;",
                                            "&#x41;", "&#0;", "&bogus;", "\t", std::string(1, '\0'), "/", "=",
                                            "<ul>", "</ul>", "<li Name=\"n\" URL=\"u\"/>", "\xEF\xBB\xBF",
                                            "<?xml version=\"1.0\"?>", "<!--c-->", "x", "\r\n"};
  int fast = 0, total = 0;
  for (int round = 0; round < 3000; ++round) {
    playlist_file::Writer writer;
    for (const auto& group : RandomGroups(random)) {
      writer.Group(group.name);
      for (const auto& item : group.items) writer.Item(item.name, item.url);
    }
    std::string bytes = writer.Finish();
    // Some files stay as written, the rest get one to three damages.
    const int damages = round % 4 == 0 ? 0 : static_cast<int>(1 + random() % 3);
    for (int d = 0; d < damages && !bytes.empty(); ++d) {
      const std::size_t at = random() % (bytes.size() + 1);
      switch (random() % 3) {
        case 0: bytes.insert(at, inserts[random() % inserts.size()]); break;
        // Erasing is clamped so it starts inside the text; erase shortens a count that runs past
        // the end.
        case 1: bytes.erase(std::min(at, bytes.size() - 1), 1 + random() % 4); break;
        default:
          if (at < bytes.size()) bytes[at] = static_cast<char>(random() % 256);
      }
    }
    // When the fast reader accepts a file, it must give exactly what the document reader gives.
    const auto written = playlist_file::ParseWrittenForm(bytes);
    const std::vector<Group> document = DocumentRead(bytes);
    ++total;
    if (written) {
      ++fast;
      ASSERT_EQ(*written, document) << testing::PrintToString(bytes);
    }
    // The combined reader has to match the document reader on every input, whether or not the fast
    // path accepted it.
    ASSERT_EQ(playlist_file::ParsePlayList(bytes), document) << testing::PrintToString(bytes);
    if (damages == 0) {
      ASSERT_TRUE(written) << "a written file is read by the fast reader";
    }
  }
  // Untouched files alone give exactly 750, which is total/4, so this also requires the fast
  // reader to accept at least one damaged file.
  EXPECT_GT(fast, total / 4);
}

}  // namespace
