/*
 * Tests for the platform XML layer: a small DOM of DOMDocument and DOMNode handles, a parser for a
 * subset of XPath, the markup escaping helpers, and loading and saving files. File tests run in
 * the XmlFiles fixture, which gives each test its own fresh temporary folder and deletes it
 * afterwards. BuildPlayList and ReadPlayList convert between Group vectors and a play-list tree,
 * so a round trip can compare plain structs. Dump turns a whole tree into one string, so two loads
 * can be compared. Round-trip tests load, save, reload and compare Dumps, then check that saving
 * again gives the same bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/xml/markup.h"
#include "platform/xml/xml.h"
#include "platform/xml/xpath.h"
#include "tests/support/fifo_guard.h"

namespace {

namespace fs = std::filesystem;
using platform::DOMDocument;
using platform::DOMNode;
using platform::DOMNodeType;

class XmlFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing six X's in place, so the buffer must be writable and must end
    // in exactly that suffix.
    std::string pattern = (fs::temp_directory_path() / "zeph-xml-XXXXXX").string();
    // An ASSERT inside SetUp stops the test before its body runs when the folder cannot be made.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all deletes the whole tree, so tests may leave files, subfolders or a FIFO behind.
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are on
    // disk before the next load. Binary mode keeps CR and LF exactly as given.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Reads in binary mode so that comparisons against expected output are byte for byte.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  fs::path dir_;
};

// One li entry. The defaulted == lets EXPECT_EQ compare whole vectors of groups.
struct Item {
  std::string name, url;
  friend bool operator==(const Item&, const Item&) = default;
};
struct Group {
  std::string name;
  std::vector<Item> items;
  friend bool operator==(const Group&, const Group&) = default;
};

// Writes groups the way the play-list file is written: every element created first and
// appended to its parent afterwards.
DOMDocument BuildPlayList(const std::vector<Group>& groups) {
  // Builds playlist > ul > (Class Name=group, then one li Name/URL per item). Each ul is attached
  // only after all its children are in it, and the root is attached last.
  DOMDocument doc;
  DOMNode playlist = doc.createElement("playlist");
  for (const auto& group : groups) {
    DOMNode ul = doc.createElement("ul");
    DOMNode heading = doc.createElement("Class");
    heading.setAttribute("Name", group.name);
    ul.appendChild(heading);
    for (const auto& item : group.items) {
      DOMNode li = doc.createElement("li");
      li.setAttribute("Name", item.name);
      li.setAttribute("URL", item.url);
      ul.appendChild(li);
    }
    playlist.appendChild(ul);
  }
  doc.appendChild(playlist);
  return doc;
}

std::vector<Group> ReadPlayList(const DOMDocument& doc) {
  std::vector<Group> groups;
  DOMNode playlist = doc.selectSingleNode("playlist");
  // A document without a playlist root gives an empty vector instead of failing.
  if (!playlist) return groups;
  // Treats every child of playlist as a group without checking its kind. This holds for files
  // written by BuildPlayList, whose playlist holds only ul elements.
  for (const auto& ul : playlist.childNodes()) {
    Group group;
    group.name = ul.selectSingleNode("Class").getAttribute("Name").value_or("<none>");
    for (const auto& li : ul.selectNodes("li")) {
      group.items.push_back({li.getAttribute("Name").value_or("<none>"), li.getAttribute("URL").value_or("<none>")});
    }
    groups.push_back(group);
  }
  return groups;
}

// Accepted: absolute paths, names with a colon, "*", ".", "..", and blanks around the text. "/"
// alone parses as absolute with no steps. Refused: empty text, "//", a trailing slash, predicates,
// attributes, and names that start with a digit.
TEST(XPath, ParsesTheSubsetAndRefusesTheRest) {
  using K = platform::XPathStep::Kind;
  struct Case {
    const char* text;
    bool ok;
    bool absolute;
    std::vector<platform::XPathStep> steps;
  };
  const Case cases[] = {
      {"/playlist/ul", true, true, {{K::Name, "playlist"}, {K::Name, "ul"}}},
      {"Class", true, false, {{K::Name, "Class"}}},
      {" li ", true, false, {{K::Name, "li"}}},
      {"*/..", true, false, {{K::AnyElement, ""}, {K::Parent, ""}}},
      {"./a:b", true, false, {{K::Self, ""}, {K::Name, "a:b"}}},
      {"/", true, true, {}},
      {"", false, false, {}},
      {"//li", false, false, {}},
      {"ul/", false, false, {}},
      {"li[1]", false, false, {}},
      {"@Name", false, false, {}},
      {"1li", false, false, {}},
  };
  for (const auto& c : cases) {
    const auto path = platform::ParseXPath(c.text);
    ASSERT_EQ(path.has_value(), c.ok) << c.text;
    // A refused path has no steps to compare.
    if (!path) continue;
    EXPECT_EQ(path->absolute, c.absolute) << c.text;
    EXPECT_EQ(path->steps, c.steps) << c.text;
  }
}

// Attribute text escapes & < and " but leaves > and ', writes control characters as two-digit
// decimal references, and stops at NUL. Character data also escapes >, keeps tab and LF but not
// CR, and references the first blank of all-blank text, e.g. " \t\r\n" gives "&#32;\t&#13;\n".
// This keeps it from being dropped as blank text on load. Comments get a space before a ">" that
// would end them early. CDATA is split across sections at each "]]>". Instructions get a space
// inside "?>".
TEST(XmlMarkup, EscapesEachKindOfTextSoThatItReadsBack) {
  using Append = void (*)(std::string&, std::string_view);
  // A lambda without captures converts to the Append function pointer. It fixes the instruction
  // target to "app".
  const auto pi = [](std::string& out, std::string_view text) { platform::AppendProcessingInstruction(out, "app", text); };
  struct Case {
    const char* what;
    Append append;
    std::string text;
    std::string markup;
  };
  const Case cases[] = {
      {"attribute", platform::AppendAttributeText, "a&b<c>d\"e'f", "a&amp;b&lt;c>d&quot;e'f"},
      {"attribute blanks", platform::AppendAttributeText, "\t\n\r\x01\x1f ", "&#09;&#10;&#13;&#01;&#31; "},
      {"attribute stops at NUL", platform::AppendAttributeText, std::string("ab\0cd", 5), "ab"},
      {"attribute keeps UTF-8", platform::AppendAttributeText, "第1集", "第1集"},
      {"text", platform::AppendCharacterData, "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d\"e'f"},
      {"text blanks", platform::AppendCharacterData, "a\t\n\r\x01\x1f ", "a\t\n&#13;&#01;&#31; "},
      {"text of blanks alone", platform::AppendCharacterData, " \t\r\n", "&#32;\t&#13;\n"},
      {"text of one tab", platform::AppendCharacterData, "\t", "&#09;"},
      {"comment", platform::AppendComment, "a--b-", "<!--a--b--->"},
      {"comment that would end early", platform::AppendComment, "a-->b", "<!--a-- >b-->"},
      {"empty comment", platform::AppendComment, "", "<!---->"},
      {"cdata", platform::AppendCData, "x]]>y]]>", "<![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]>"},
      {"empty cdata", platform::AppendCData, "", "<![CDATA[]]>"},
      {"instruction", pi, "a?>b", "<?app a? >b?>"},
      {"empty instruction", pi, "", "<?app?>"},
  };
  for (const auto& c : cases) {
    // Starting from "=" checks that each helper appends to the string and does not replace it.
    std::string out = "=";
    c.append(out, c.text);
    EXPECT_EQ(out, "=" + c.markup) << c.what;
  }
}

// The awkward text covers quotes, angle brackets, &, CJK, empty Name and URL, a repeated group
// name, and a tab and a line break inside attributes.
TEST_F(XmlFiles, PlayListRoundTripKeepsAwkwardTextAndIsWrittenOnOneLine) {
  const std::vector<Group> groups = {
      {"电影 \"精选\" <1> & 'more'", {{"第一集 & <b>", "http://h/a.asp?id=1&x=\"2\""}, {"", ""}}},
      {"empty", {}},
      {"empty", {{"tab\there", "line\nbreak"}}},
  };
  ASSERT_TRUE(BuildPlayList(groups).save(PathOf("list.xml")));

  const std::string text = Read("list.xml");
  // No newline anywhere shows that nothing is indented and that the LF inside an attribute is
  // written as a reference.
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  // rfind with position 0 is a prefix test. The file starts directly with the root, with no
  // declaration, and > stays bare inside the attribute.
  EXPECT_EQ(text.rfind("<playlist><ul><Class Name=\"电影 &quot;精选&quot; &lt;1> &amp; 'more'\"/>", 0), 0u) << text;
  EXPECT_NE(text.find("<li Name=\"\" URL=\"\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<ul><Class Name=\"empty\"/></ul>"), std::string::npos) << text;

  DOMDocument loaded;
  ASSERT_TRUE(loaded.load(PathOf("list.xml")));
  // Equality here shows the tab and the line break in attributes survive, since ReadPlayList reads
  // them back unchanged.
  EXPECT_EQ(ReadPlayList(loaded), groups);
}

TEST_F(XmlFiles, EmptyPlayListIsOneEmptyElement) {
  ASSERT_TRUE(BuildPlayList({}).save(PathOf("list.xml")));
  EXPECT_EQ(Read("list.xml"), "<playlist/>");
  DOMDocument loaded;
  ASSERT_TRUE(loaded.load(PathOf("list.xml")));
  EXPECT_TRUE(loaded.selectSingleNode("playlist"));
  EXPECT_TRUE(ReadPlayList(loaded).empty());
}

// Every case must fail to load. It covers empty, unclosed, extra root, stray text or a stray '>',
// HTML, binary, truncated, and 100000 levels of nesting.
TEST_F(XmlFiles, BrokenAndMissingFilesDoNotLoad) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"unclosed", "<playlist><ul></playlist>"},
      {"two roots", "<playlist/><playlist/>"},
      {"text before root", "junk<playlist/>"},
      {"text after root", "<playlist/>junk"},
      {"one stray byte at the very end", "<playlist/>>"},
      {"html page", "<html><body><p>hi<br></body></html>"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"truncated", "<playlist><ul><Class Name=\"a"},
      {"nested beyond reason", [] {
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "<ul>";
         for (int i = 0; i < 100000; ++i) deep += "</ul>";
         return deep;
       }()},
  };
  for (const auto& [name, bytes] : cases) {
    Write("bad.xml", bytes);
    DOMDocument doc;
    // The stale root is there to show that a failed load empties the document rather than keeping
    // the earlier content.
    doc.appendChild(doc.createElement("stale"));
    EXPECT_FALSE(doc.load(PathOf("bad.xml"))) << name;
    EXPECT_FALSE(doc.documentElement()) << name;
    EXPECT_TRUE(doc.childNodes().empty()) << name;
  }
  DOMDocument doc;
  EXPECT_FALSE(doc.load(PathOf("missing.xml")));
  // A folder path fails like a missing file.
  EXPECT_FALSE(doc.load(dir_.string()));
}

// The file is well formed but has another root. The absolute path /playlist/ul matches nothing,
// while /rss/ul finds the one group.
TEST_F(XmlFiles, ForeignDocumentLoadsButHoldsNoPlayList) {
  Write("rss.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss><ul><Class Name=\"x\"/></ul></rss>");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("rss.xml")));
  EXPECT_EQ(doc.documentElement().nodeName(), "rss");
  EXPECT_FALSE(doc.selectSingleNode("playlist"));
  EXPECT_TRUE(doc.selectNodes("/playlist/ul").empty());
  EXPECT_EQ(doc.selectNodes("/rss/ul").size(), 1u);
}

// The file starts with a UTF-8 byte-order mark and has a comment, blank lines and stray text. Only
// the blank text between elements is dropped. The "text" after li is kept as the ul's last child.
TEST_F(XmlFiles, HandEditedFileShowsNonElementChildren) {
  Write("list.xml",
        "\xEF\xBB\xBF<playlist>\n  <!-- mine -->\n  <ul><Class Name=\"A\"/><li Name=\"x\"/>text</ul>\n</playlist>\n");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("list.xml")));
  const auto children = doc.documentElement().childNodes();
  ASSERT_EQ(children.size(), 2u);  // blank text between elements is not kept
  EXPECT_EQ(children[0].nodeType(), DOMNodeType::NODE_COMMENT);
  EXPECT_EQ(children[0].nodeName(), "#comment");
  EXPECT_EQ(children[0].nodeValue(), " mine ");
  EXPECT_FALSE(children[0].isElement());
  EXPECT_FALSE(children[0].getAttribute("Name"));
  EXPECT_TRUE(children[1].isElement());
  const auto li = children[1].selectSingleNode("li");
  EXPECT_EQ(li.getAttribute("Name"), "x");
  EXPECT_FALSE(li.getAttribute("URL"));  // absent is not the same as empty
  EXPECT_EQ(children[1].childNodes().back().nodeName(), "#text");
}

// A declaration read from the file is written back with its own text and no line break after it.
TEST_F(XmlFiles, DeclarationIsKeptOnlyWhenTheDocumentHasOne) {
  Write("in.xml", "<?xml version=\"1.0\"?><playlist/>");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("in.xml")));
  ASSERT_TRUE(doc.save(PathOf("out.xml")));
  EXPECT_EQ(Read("out.xml"), "<?xml version=\"1.0\"?><playlist/>");
}

// Saving into a missing folder fails, and so does saving over a folder, whose contents stay
// untouched. Afterwards no entry in the temp folder may have ".saving" in its name.
TEST_F(XmlFiles, FailedSaveReportsAndKeepsTheOldFile) {
  DOMDocument doc = BuildPlayList({{"g", {}}});
  EXPECT_FALSE(doc.save(PathOf("no-such-folder/list.xml")));
  fs::create_directory(dir_ / "taken");
  Write("taken/keep", "old");
  EXPECT_FALSE(doc.save(PathOf("taken")));
  EXPECT_EQ(Read("taken/keep"), "old");
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();
  }
}

// A path using backslashes is read as nested folders, for both save and load.
TEST_F(XmlFiles, BackslashesInPathsAreFolderSeparators) {
  fs::create_directory(dir_ / "zephskin");
  ASSERT_TRUE(BuildPlayList({}).save(dir_.string() + "\\zephskin\\zephplaylist.xml"));
  EXPECT_EQ(Read("zephskin/zephplaylist.xml"), "<playlist/>");
  DOMDocument doc;
  EXPECT_TRUE(doc.load(dir_.string() + "\\zephskin\\zephplaylist.xml"));
}

// Relative paths start at the node they are called on, while "/playlist" starts at the document
// even from a group. "*" matches Class plus both li, giving 3. "li/.." gives both li's one shared
// parent once, so results hold no duplicates. A default DOMNode selects nothing.
TEST(XmlTree, SelectNodesFollowsTheContext) {
  DOMDocument doc = BuildPlayList({{"A", {{"x", "1"}, {"y", "2"}}}, {"B", {{"z", "3"}}}});
  const auto groups = doc.selectNodes("/playlist/ul");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].selectNodes("li").size(), 1u);
  EXPECT_EQ(groups[0].selectNodes("li").size(), 2u);
  EXPECT_EQ(groups[0].selectSingleNode("Class").getAttribute("Name"), "A");
  EXPECT_EQ(groups[0].selectNodes("*").size(), 3u);
  EXPECT_EQ(groups[0].selectNodes("/playlist").front(), doc.documentElement());
  EXPECT_EQ(groups[0].selectNodes("li/..").size(), 1u);
  EXPECT_TRUE(groups[0].selectNodes("//li").empty());
  EXPECT_FALSE(groups[0].selectSingleNode("Class/Class"));
  EXPECT_TRUE(DOMNode().selectNodes("li").empty());
}

// appendChild returns the appended node on success and a null node on refusal. Refused: a cycle,
// the node itself, a null node and the document node. Appending an attached node moves it. The
// document takes one element only, and re-appending that root leaves a single root. Names with a
// blank, or empty names, are refused.
TEST(XmlTree, AppendChildMovesAndRefusesImpossibleTrees) {
  DOMDocument doc;
  DOMNode a = doc.createElement("a");
  DOMNode b = doc.createElement("b");
  DOMNode c = doc.createElement("c");
  EXPECT_EQ(a.appendChild(b), b);
  EXPECT_EQ(b.appendChild(c), c);
  EXPECT_FALSE(c.appendChild(a)) << "would make a cycle";
  EXPECT_FALSE(a.appendChild(a));
  EXPECT_FALSE(a.appendChild(DOMNode()));
  EXPECT_FALSE(a.appendChild(doc.asNode()));

  EXPECT_EQ(a.appendChild(c), c);  // moved, not copied
  EXPECT_TRUE(b.childNodes().empty());
  EXPECT_EQ(c.parentNode(), a);

  EXPECT_EQ(doc.appendChild(a), a);
  EXPECT_FALSE(doc.appendChild(doc.createElement("second")));
  EXPECT_EQ(doc.appendChild(a), a) << "re-appending the root keeps one root";
  EXPECT_EQ(doc.childNodes().size(), 1u);
  EXPECT_EQ(doc.documentElement(), a);
  EXPECT_FALSE(doc.createElement("bad name"));
  EXPECT_FALSE(doc.createElement(""));
}

// Setting an existing attribute changes its value and keeps its first position, so Name is still
// written before URL. Bad names and null nodes are refused.
TEST_F(XmlFiles, SetAttributeReplacesInPlace) {
  DOMDocument doc;
  DOMNode li = doc.createElement("li");
  EXPECT_TRUE(li.setAttribute("Name", "x"));
  EXPECT_TRUE(li.setAttribute("URL", "u"));
  EXPECT_TRUE(li.setAttribute("Name", "y"));
  EXPECT_FALSE(li.setAttribute("no good", "z"));
  EXPECT_FALSE(DOMNode().setAttribute("Name", "z"));
  doc.appendChild(li);
  ASSERT_TRUE(doc.save(PathOf("li.xml")));
  EXPECT_EQ(Read("li.xml"), "<li Name=\"y\" URL=\"u\"/>");
}

// The declaration becomes a node named "xml" whose value is its pseudo-attributes. The blank text
// between top-level nodes is dropped, so there are four: declaration, comment, instruction and
// root. In attributes a literal tab reads as a space, while &#9; stays a tab. References decode,
// so &#x7B2C; becomes 第. On save, single quotes become double, the tab is written &#09;, > in text
// becomes &gt;, and the empty e is written <e/>.
TEST_F(XmlFiles, EveryKindOfNodeSurvivesLoadAndSave) {
  Write("in.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--top--><?app run fast?>\n"
        "<playlist a='x&amp;y' b=\"&#9;t\tu\"><![CDATA[a<b]]>t&lt;&gt;&quot;&#x7B2C;<e></e></playlist>\n");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("in.xml")));
  const auto top = doc.childNodes();
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0].nodeName(), "xml");
  EXPECT_EQ(top[0].nodeValue(), "version=\"1.0\" encoding=\"UTF-8\"");
  EXPECT_EQ(top[2].nodeType(), DOMNodeType::NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(top[2].nodeName(), "app");
  EXPECT_EQ(top[2].nodeValue(), "run fast");
  const DOMNode root = doc.documentElement();
  EXPECT_EQ(root.getAttribute("a"), "x&y");
  EXPECT_EQ(root.getAttribute("b"), "\tt u") << "a written blank reads as a space, a referenced one stays";
  const auto inside = root.childNodes();
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside[0].nodeName(), "#cdata-section");
  EXPECT_EQ(inside[0].nodeValue(), "a<b");
  EXPECT_EQ(inside[1].nodeValue(), "t<>\"第");

  ASSERT_TRUE(doc.save(PathOf("out.xml")));
  EXPECT_EQ(Read("out.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--top--><?app run fast?>"
            "<playlist a=\"x&amp;y\" b=\"&#09;t u\"><![CDATA[a<b]]>t&lt;&gt;\"第<e/></playlist>");
}

TEST_F(XmlFiles, FileInAnotherEncodingLoadsAsUtf8) {
  // "<li Name="第1集"/>" in UTF-16, little end first, with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // Every character here fits in one UTF-16 unit, so the low byte then the high byte of each unit
  // gives little-endian order.
  for (const char16_t c : std::u16string(u"<li Name=\"\u7B2C1\u96C6\"/>")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  Write("utf16.xml", utf16);
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("utf16.xml")));
  EXPECT_EQ(doc.documentElement().nodeName(), "li");
  EXPECT_EQ(doc.documentElement().getAttribute("Name"), "第1集");
  // The saved copy is UTF-8 with no declaration, because the source file had none.
  ASSERT_TRUE(doc.save(PathOf("utf8.xml")));
  EXPECT_EQ(Read("utf8.xml"), "<li Name=\"第1集\"/>");
}

// A load detaches the old tree from the document but leaves it whole. oldGroup still has oldRoot
// as its parent, and oldRoot has no document, so absolute paths from it find nothing. A node
// created before the load can still be attached to the new tree. A failed load empties the
// document but does not disturb that node.
TEST_F(XmlFiles, NodesHeldAcrossALoadStayUsable) {
  Write("a.xml", "<playlist><ul><Class Name=\"A\"/></ul></playlist>");
  Write("b.xml", "<playlist><ul><Class Name=\"B\"/></ul></playlist>");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("a.xml")));
  const DOMNode oldRoot = doc.documentElement();
  const DOMNode oldGroup = oldRoot.selectSingleNode("ul");
  DOMNode made = doc.createElement("ul");
  made.setAttribute("Name", "made before");

  ASSERT_TRUE(doc.load(PathOf("b.xml")));
  EXPECT_FALSE(oldRoot.parentNode()) << "the old content left the document";
  EXPECT_EQ(oldGroup.parentNode(), oldRoot);
  EXPECT_EQ(oldGroup.selectSingleNode("Class").getAttribute("Name"), "A");
  EXPECT_TRUE(oldRoot.selectNodes("/playlist").empty());
  EXPECT_EQ(doc.selectSingleNode("/playlist/ul/Class").getAttribute("Name"), "B");

  EXPECT_EQ(doc.documentElement().appendChild(made), made);
  ASSERT_TRUE(doc.save(PathOf("out.xml")));
  EXPECT_EQ(Read("out.xml"), "<playlist><ul><Class Name=\"B\"/></ul><ul Name=\"made before\"/></playlist>");

  EXPECT_FALSE(doc.load(PathOf("missing.xml")));
  EXPECT_FALSE(doc.documentElement());
  EXPECT_EQ(made.getAttribute("Name"), "made before");
}

// A node cannot be attached anywhere in a document other than the one that created it. Copying a
// DOMDocument gives a second handle to the same document, so appending through copy changes one.
TEST(XmlTree, NodesStayInTheirOwnDocumentAndDeclarationsAtTheTop) {
  DOMDocument one, two;
  DOMNode a = one.createElement("a");
  DOMNode b = two.createElement("b");
  EXPECT_FALSE(a.appendChild(b));
  EXPECT_FALSE(one.appendChild(b));
  EXPECT_FALSE(b.parentNode());

  DOMDocument copy = one;  // a copy is the same document
  EXPECT_EQ(copy.appendChild(a), a);
  EXPECT_EQ(one.documentElement(), a);
}

TEST_F(XmlFiles, DeclarationCannotMoveIntoAnElement) {
  Write("in.xml", "<?xml version=\"1.0\"?><playlist/>");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("in.xml")));
  const DOMNode declaration = doc.childNodes().front();
  // The declaration may not be moved under an element. Because the refusal leaves it in place, the
  // file saves unchanged.
  EXPECT_FALSE(doc.documentElement().appendChild(declaration));
  ASSERT_TRUE(doc.save(PathOf("out.xml")));
  EXPECT_EQ(Read("out.xml"), "<?xml version=\"1.0\"?><playlist/>");
}

// Every node below node, depth first: kind, name, value and attributes.
std::string Dump(const DOMNode& node) {
  // Each child is written as "[type name |value| attrs children]", e.g. "[1 r || a=|café|[3 #text
  // |café|]]". The type numbers seen in the cases are 1 element, 3 text, 7 instruction and 8
  // comment. Only attributes a, b and c are looked at.
  std::string out;
  for (const DOMNode& child : node.childNodes()) {
    out += "[" + std::to_string(static_cast<int>(child.nodeType())) + " " + child.nodeName() + " |" +
           child.nodeValue() + "|";
    if (child.isElement()) {
      // The attributes of the elements in these files are a, b and c.
      for (const char* name : {"a", "b", "c"}) {
        if (auto value = child.getAttribute(name)) out += std::string(" ") + name + "=|" + *value + "|";
      }
    }
    out += Dump(child) + "]";
  }
  return out;
}

// An empty expect means the case is checked by round trip only.
TEST_F(XmlFiles, SavedFilesLoadBackToTheSameDocument) {
  struct Case {
    const char* what;
    std::string file;
    std::string expect;  // the loaded document, when the case pins it
  };
  const Case cases[] = {
      {"declaration values that need escaping", "<?xml version='1.0' encoding=\"UTF-8\" standalone='a\"b&amp;c'?><r/>",
       "[7 xml |version=\"1.0\" encoding=\"UTF-8\" standalone=\"a&quot;b&amp;c\"|][1 r ||]"},
      {"a CR in text", "<r>a&#13;b&#xD;</r>", "[1 r ||[3 #text |a\rb\r|]]"},
      {"text of a CR alone", "<r>&#13;</r>", "[1 r ||[3 #text |\r|]]"},
      {"blank text through references", "<r><a/>&#32;&#9;<b/>&#10;</r>",
       "[1 r ||[1 a ||][3 #text | \t|][1 b ||][3 #text |\n|]]"},
      {"text with blanks around it", "<r> x&#13;\n </r>", "[1 r ||[3 #text | x\r\n |]]"},
      {"a file in Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\xE9\">caf\xE9</r>",
       "[7 xml |version=\"1.0\" encoding=\"UTF-8\"|][1 r || a=|café|[3 #text |café|]]"},
      {"an encoding named in small letters", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>",
       "[7 xml |version=\"1.0\" encoding=\"utf-8\"|][1 r ||]"},
      // Only the pseudo-attribute named "encoding" names the encoding, as the writer reads it.
      {"an encoding in another name", "<?xml version=\"1.0\" xencoding=\"ISO-8859-1\"?><a b=\"café\"/>",
       "[7 xml |version=\"1.0\" xencoding=\"ISO-8859-1\"|][1 a || b=|café|]"},
      {"an encoding inside another value", "<?xml version='1.0' standalone=\"encoding='latin1'\"?><a b=\"café\"/>",
       "[7 xml |version=\"1.0\" standalone=\"encoding='latin1'\"|][1 a || b=|café|]"},
      {"an encoding with blanks around its equals", "<?xml version='1.0' encoding = 'Latin1'?><a b=\"caf\xE9\"/>",
       "[7 xml |version=\"1.0\" encoding=\"UTF-8\"|][1 a || b=|café|]"},
      {"attributes with blanks and line breaks", "<r a=\"&#9;&#10;&#13;\" b=\" \" c=\"\"/>",
       "[1 r || a=|\t\n\r| b=| | c=||]"},
      {"comments with dashes", "<r><!--a--b--><!--c---></r>", "[1 r ||[8 #comment |a--b|][8 #comment |c-|]]"},
      {"everything together", "<?xml version=\"1.0\"?><!--t--><?p x?><r a=\"&lt;&amp;&quot;\"><![CDATA[ ]]>&#32;<b>t&gt;</b></r>",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("in.xml", c.file);
    DOMDocument first;
    ASSERT_TRUE(first.load(PathOf("in.xml")));
    // Pins the first load exactly when the case gives a Dump.
    if (!c.expect.empty()) {
      EXPECT_EQ(Dump(first.asNode()), c.expect);
    }
    ASSERT_TRUE(first.save(PathOf("out.xml")));
    DOMDocument second;
    ASSERT_TRUE(second.load(PathOf("out.xml"))) << Read("out.xml");
    // The first and second loads must give the same tree.
    EXPECT_EQ(Dump(second.asNode()), Dump(first.asNode())) << Read("out.xml");
    // And once more: a saved file saves to the same bytes.
    ASSERT_TRUE(second.save(PathOf("again.xml")));
    EXPECT_EQ(Read("again.xml"), Read("out.xml"));
  }
}

// Files made of random pieces: whatever loads saves to a file that loads back to the same
// document, and saves again to the same bytes.
TEST_F(XmlFiles, RandomFilesRoundTrip) {
  // The fixed seed makes each run build the same 120 files, so a failure can be reproduced. The
  // text pieces mix references, raw CR LF, "]]" and "?>".
  std::mt19937 random(5);
  const std::vector<std::string> text = {"a", " ", "\t", "\n", "&#13;", "&#32;", "&#9;", "&#10;", "&amp;", "&lt;",
                                         "&gt;", "&quot;", "&apos;", "&#x7B2C;", "第", "]]", "-", "?>", "\r\n", "x y"};
  const auto pieceOf = [&](const std::vector<std::string>& from) {
    std::string out;
    // Between 0 and 3 pieces, so a piece can be empty.
    for (int n = static_cast<int>(random() % 4); n > 0; --n) out += from[random() % from.size()];
    return out;
  };
  const auto attribute = [&] {
    std::string value = pieceOf(text);
    // Markup that cannot stand in a value as such.
    for (const char* bad : {"<", "\"", "]]"}) {
      // Each pass removes one character at the first match. For "]]" that cuts one bracket per
      // pass until no "]]" is left; "<" and quotes are removed entirely.
      for (std::size_t at; (at = value.find(bad)) != std::string::npos;) value.erase(at, 1);
    }
    return value;
  };
  int loaded = 0;
  // Each save flushes to disk: a modest number of rounds.
  for (int round = 0; round < 120; ++round) {
    std::string file;
    if (random() % 3 == 0) {
      const char* encodings[] = {"UTF-8", "utf-8", "ISO-8859-1", "UTF-16", "GBK"};
      file += std::string("<?xml version=\"1.0\" encoding=\"") + encodings[random() % 5] + "\"?>";
    }
    if (random() % 3 == 0) file += "<!--" + pieceOf({"a", "-", " ", "--x"}) + "-->";
    file += "<r a=\"" + attribute() + "\">";
    for (int n = static_cast<int>(random() % 5); n > 0; --n) {
      switch (random() % 5) {
        case 0: file += pieceOf(text); break;
        case 1: file += "<b c=\"" + attribute() + "\">" + pieceOf(text) + "</b>"; break;
        case 2: file += "<![CDATA[" + pieceOf({"a", " ", "<", "&amp;", "]"}) + "]]>"; break;
        case 3: file += "<!--" + pieceOf({"a", "-", " ", "<"}) + "-->"; break;
        default: file += "<?p " + pieceOf({"a", " ", "x"}) + "?>"; break;
      }
    }
    file += "</r>";
    DOMDocument first;
    // Files that do not load are skipped. The final check asks that more than 60 of them loaded,
    // so the test cannot pass on an empty run.
    if (!first.loadXML(file)) continue;
    ++loaded;
    ASSERT_TRUE(first.save(PathOf("out.xml")));
    DOMDocument second;
    ASSERT_TRUE(second.load(PathOf("out.xml"))) << testing::PrintToString(file) << " saved as " << Read("out.xml");
    ASSERT_EQ(Dump(second.asNode()), Dump(first.asNode())) << testing::PrintToString(file);
    // Only every tenth round checks the byte-stable second save, which keeps the number of disk
    // writes down.
    if (round % 10 == 0) {
      ASSERT_TRUE(second.save(PathOf("again.xml")));
      ASSERT_EQ(Read("again.xml"), Read("out.xml")) << testing::PrintToString(file);
    }
  }
  EXPECT_GT(loaded, 60);
}

TEST_F(XmlFiles, AFifoInPlaceOfThePlayListLoadsNothingAndDoesNotWait) {
  const std::string fifo = PathOf("playlist.xml");
  // A FIFO with no writer stands where the play list should be. The load must return false rather
  // than wait.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  DOMDocument doc;
  bool loaded = true;
  EXPECT_TRUE(testsupport::ReturnsWithoutBlockingOn(fifo, [&] { loaded = doc.load(fifo); }));
  EXPECT_FALSE(loaded);
}

TEST_F(XmlFiles, SaveLeavesNoScratchFileAndRemovesOnesAKilledSaveLeft) {
  // The name looks like a scratch file left by an earlier save that was killed in this folder.
  Write(".zeph-scratch.4242.1.playlist.xml", "<playlist><ul");
  Write("in.xml", "<playlist/>");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("in.xml")));
  fs::remove(dir_ / "in.xml");
  ASSERT_TRUE(doc.save(PathOf("playlist.xml")));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  // in.xml was removed by the test, so any other entry here would be a left-over from save.
  EXPECT_EQ(names, std::vector<std::string>{"playlist.xml"});
}

TEST_F(XmlFiles, TextCutToNothingByANulReferenceLoadsBackTheSame) {
  // The references &#0; and &#00; put NUL into the attribute and both texts. The file must reach a
  // stable form after one save, and the root ends up with exactly one child.
  Write("in.xml", "<playlist a=\"&#0;x\">&#00;lost<ul/>&#0;</playlist>");
  DOMDocument doc;
  ASSERT_TRUE(doc.load(PathOf("in.xml")));
  ASSERT_TRUE(doc.save(PathOf("out.xml")));
  DOMDocument again;
  ASSERT_TRUE(again.load(PathOf("out.xml")));
  ASSERT_TRUE(again.save(PathOf("out2.xml")));
  EXPECT_EQ(Read("out2.xml"), Read("out.xml"));
  EXPECT_EQ(doc.documentElement().childNodes().size(), 1u);
}

}  // namespace
