/*
 * Tests the player-link helpers: scheme detection, URL rewriting, per-view command flags,
 * harvesting matching anchors of a page into a list, and the countdown and popup timers. Scheme
 * lookup and rewriting run one pass per known scheme in a fixed order, and the cases pin how that
 * order decides the outcome. Harvesting reads anchors from a parsed page, rewrites each with the
 * same passes, and fills a fake list through the existing-node check, add-node and add-item
 * members. The countdown and popup functions keep their state in integers the caller owns and
 * passes back on every tick.
 */
#include "shell/play_links.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/html.h"

namespace {

using play_links::Commands;
using play_links::HarvestedItem;
using play_links::View;

// Scheme matching ignores case and accepts the scheme anywhere in the text, and the scheme found
// is always reported in lower case.
TEST(PlayLinks, SchemeTable) {
  struct Case {
    const char* url;
    bool play;
    const char* scheme;
  };
  const Case cases[] = {
      {"qvodplay://film/1.asp", true, "qvodplay://"},
      {"QVODPLAY://Film/1.asp", true, "qvodplay://"},
      {"http://x/?u=BdHdPlay://a", true, "bdhdplay://"},
      {"qiyiplay://a", true, "qiyiplay://"},
      {"youkuplay://a", true, "youkuplay://"},
      // Several schemes: the latest in list order wins, not the first in the text.
      {"youkuplay://a qvodplay://b", true, "youkuplay://"},
      {"qiyiplay://a bdhdplay://b", true, "qiyiplay://"},
      {"qvodplay:/x", false, ""},
      {"play://x", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Checked together so that a URL counts as a play URL exactly when a non-empty scheme is
    // returned.
    EXPECT_EQ(play_links::IsPlayUrl(c.url), c.play);
    EXPECT_EQ(play_links::GetPlayScheme(c.url), c.scheme);
  }
}

// The rewrite runs one pass per scheme in the order qvodplay, bdhdplay, qiyiplay, youkuplay. Each
// pass lower-cases the whole text, then replaces every occurrence of its scheme with the base.
TEST(PlayLinks, RewriteTable) {
  struct Case {
    const char* url;
    const char* base;
    const char* rewritten;
  };
  const Case cases[] = {
      {"QVODPLAY://Film/1.asp", "http://B", "http://bfilm/1.asp"},
      {"qvodplay://film/1.asp", "http://h/", "http://h/film/1.asp"},
      // Every occurrence of every scheme.
      {"qvodplay://a?b=qvodplay://c", "S/", "s/a?b=s/c"},
      {"qvodplay://a&youkuplay://b", "S/", "s/a&S/b"},
      // A base put in by an earlier pass is lower-cased by the later ones; the last keeps
      // its case.
      {"BdHdPlay://X", "Http://Srv/", "http://srv/x"},
      {"YoukuPlay://X", "Http://Srv/", "Http://Srv/x"},
      {"qvodplay://kolt/x", "", "kolt/x"},
      {"http://NoScheme/", "B", "http://noscheme/"},
      // Every letter is lowered, as the runtime's LCase does, not only ASCII ones.
      {"QVODPLAY://Film/ÄÖ", "http://h/", "http://h/film/äö"},
      {"QVODPLAY://ΦΙΛΜ/Кино/ＡＢ/中文", "http://h/", "http://h/φιλμ/кино/ａｂ/中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(play_links::RewritePlayUrl(c.url, c.base), c.rewritten);
  }
}

// Unlike the scheme rewrite, this replacement matches case exactly and lowers nothing.
TEST(PlayLinks, CommandPlayReplacementIsExact) {
  EXPECT_EQ(play_links::RewriteCommandPlay("play://kolt/a.asp", "http://h/"), "http://h/kolt/a.asp");
  EXPECT_EQ(play_links::RewriteCommandPlay("PLAY://x", "http://h/"), "PLAY://x");
  EXPECT_EQ(play_links::RewriteCommandPlay("qvodplay://x", "B/"), "qvodB/x");
  // Every occurrence is replaced, not only the first.
  EXPECT_EQ(play_links::RewriteCommandPlay("play://a play://b", "B/"), "B/a B/b");
}

// Each view listens to its own set of command markers, matched without regard to case, and markers
// belonging to other views are ignored.
TEST(PlayLinks, CommandsOfEachView) {
  struct Case {
    View view;
    const char* url;
    Commands expected;
  };
  // Arguments follow the field order guestBook, play, switchList, close, hideTabs.
  auto cmd = [](bool gbook, bool play, bool list, bool close, bool hide) {
    Commands c;
    c.guestBook = gbook, c.play = play, c.switchList = list, c.close = close, c.hideTabs = hide;
    return c;
  };
  const Case cases[] = {
      {View::ListWeb, "GBOOK://x", cmd(true, false, false, false, false)},
      {View::ListWeb, "gbook://qvodplay://x", cmd(true, true, false, false, false)},
      {View::ListWeb, "QiyiPlay://x", cmd(false, true, false, false, false)},
      // Commands of other views mean nothing in the catalogue.
      {View::ListWeb, "colse://end://play://", cmd(false, false, false, false, false)},
      {View::ListWeb, "http://h/kolt/", cmd(false, false, false, false, false)},
      {View::PlayWeb, "colse://", cmd(false, false, false, true, false)},
      {View::PlayWeb, "Play://x", cmd(false, false, true, false, false)},
      // A player link holds "play://": the channel page treats it as a catalogue switch.
      {View::PlayWeb, "qvodplay://x", cmd(false, false, true, false, false)},
      {View::PlayWeb, "colse://play://", cmd(false, false, true, true, false)},
      {View::PlayWeb, "gbook://", cmd(false, false, false, false, false)},
      {View::W3, "x/COLSE://", cmd(false, false, false, true, false)},
      {View::W3, "close://", cmd(false, false, false, false, false)},
      {View::W3, "end://", cmd(false, false, false, false, false)},
      {View::W2, "colse://", cmd(false, false, false, true, false)},
      {View::W2, "End://", cmd(false, false, false, false, true)},
      {View::W2, "colse://end://", cmd(false, false, false, true, true)},
      {View::W2, "qvodplay://x", cmd(false, false, false, false, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const Commands got = play_links::CommandsOf(c.view, c.url);
    EXPECT_EQ(got, c.expected);
    // Cancel is derived from the flags, so it must agree with the expected flags wherever they
    // match.
    EXPECT_EQ(got.Cancel(), c.expected.Cancel());
  }
  // A URL that carries no command marker does not cancel the navigation.
  EXPECT_FALSE(play_links::CommandsOf(View::W2, "http://h/").Cancel());
}

// A list with the play list's members, enough to watch what the harvest does.
struct FakeList {
  // One group: its caption and the harvested items, kept in insertion order so the tests can
  // compare them exactly.
  struct Node {
    std::string text;
    std::vector<HarvestedItem> items;
  };
  std::vector<Node> nodes;
  // Compares captions exactly, case included; the harvest uses this to avoid adding a group twice.
  bool IsNodeExist(const std::string& text) const {
    for (const auto& n : nodes) {
      if (n.text == text) return true;
    }
    return false;
  }
  void AddNode(const std::string& text) { nodes.push_back({text, {}}); }
  int NodesCount() const { return static_cast<int>(nodes.size()); }
  // An index outside the current nodes is ignored, so a bad index adds nothing.
  void AddItem(int node, const std::string& name, const std::string& url) {
    if (node >= 0 && node < NodesCount()) nodes[static_cast<std::size_t>(node)].items.push_back({name, url});
  }
};

platform::HtmlDocumentPtr Page(const std::string& body, const std::string& title = "Films") {
  return platform::HtmlDocument::Parse("<html><head><title>" + title + "</title></head><body>" + body + "</body></html>",
                                       "http://127.0.0.1:9/kolt/list.asp");
}

// Only anchors whose href holds the clicked scheme in lower case are kept. Duplicates are kept
// too; relative hrefs are resolved against the page address first; hrefs are trimmed and link text
// has its whitespace collapsed.
TEST(Harvest, TakesAnchorsOfTheClickedSchemeOnly) {
  const auto page = Page(
      "<a href='qvodplay://Film/1.asp'>One</a>"
      "<a href='qvodplay://film/1.asp'>One again</a>"
      "<a href='qvodplay://film/1.asp'>One again</a>"
      "<a href='QvodPlay://film/2.asp'>Capitals</a>"
      "<a href='youkuplay://film/3.asp'>Other scheme</a>"
      "<a href='/kolt/x.asp?u=qvodplay://film/4.asp'>Relative</a>"
      "<a>No href</a>"
      "<a href='  qvodplay://film/5.asp '><b>Bold</b>  text</a>");
  FakeList list;
  play_links::HarvestInto(list, page.get(), "QVODPLAY://Film/1.asp", "http://Srv/");
  ASSERT_EQ(list.nodes.size(), 1u);
  EXPECT_EQ(list.nodes[0].text, "Films");
  // "Capitals" (QvodPlay), "Other scheme" and the anchor without an href are missing from the
  // expected list.
  EXPECT_EQ(list.nodes[0].items,
            (std::vector<HarvestedItem>{{"One", "http://srv/film/1.asp"},
                                        {"One again", "http://srv/film/1.asp"},
                                        {"One again", "http://srv/film/1.asp"},
                                        {"Relative", "http://127.0.0.1:9/kolt/x.asp?u=http://srv/film/4.asp"},
                                        {"Bold text", "http://srv/film/5.asp"}}));
}

// The scheme is taken from the clicked URL, and when it holds two schemes the one later in pass
// order decides which anchors are kept.
TEST(Harvest, LatestSchemeDecidesWhatIsTaken) {
  const auto page = Page("<a href='qvodplay://a'>q</a><a href='youkuplay://b'>y</a>");
  FakeList list;
  // youkuplay is the last pass, so the base "B/" keeps its case in "B/b".
  play_links::HarvestInto(list, page.get(), "qvodplay://a|youkuplay://b", "B/");
  ASSERT_EQ(list.nodes.size(), 1u);
  EXPECT_EQ(list.nodes[0].items, (std::vector<HarvestedItem>{{"y", "B/b"}}));
}

// The group is created before any anchor is checked, so a page whose anchors all miss the
// lower-case scheme still adds an empty group.
TEST(Harvest, MixedCaseAnchorsGiveAnEmptyGroup) {
  const auto page = Page("<a href='QvodPlay://a'>q</a>");
  FakeList list;
  play_links::HarvestInto(list, page.get(), "QvodPlay://a", "B/");
  ASSERT_EQ(list.nodes.size(), 1u);
  EXPECT_TRUE(list.nodes[0].items.empty());
}

// A group with the page's title is added only once; a second harvest from the same page adds
// neither a group nor items.
TEST(Harvest, NothingWhenTheGroupExistsOrNothingToHarvest) {
  const auto page = Page("<a href='qvodplay://a'>q</a>");
  FakeList list;
  play_links::HarvestInto(list, page.get(), "qvodplay://a", "B/");
  play_links::HarvestInto(list, page.get(), "qvodplay://other", "B/");
  ASSERT_EQ(list.nodes.size(), 1u);
  EXPECT_EQ(list.nodes[0].items.size(), 1u);

  // Title comparison is exact: another case is another group.
  play_links::HarvestInto(list, Page("<a href='qvodplay://a'>q</a>", "FILMS").get(), "qvodplay://a", "B/");
  // "FILMS" differs from "Films" only in case, and that is enough to make a second group.
  EXPECT_EQ(list.nodes.size(), 2u);

  FakeList other;
  // A null document, a clicked URL with no player scheme, and an empty document each add nothing,
  // not even a group.
  play_links::HarvestInto(other, nullptr, "qvodplay://a", "B/");
  play_links::HarvestInto(other, page.get(), "http://h/not-a-play-link", "B/");
  play_links::HarvestInto(other, platform::HtmlDocument::Empty("http://h/film.jpg").get(), "qvodplay://a", "B/");
  EXPECT_TRUE(other.nodes.empty());
}

// With no title element, the caption is the empty string and the group is still made.
TEST(Harvest, EmptyTitleMakesAGroupWithEmptyName) {
  const auto page = platform::HtmlDocument::Parse("<p><a href='bdhdplay://z'>z</a></p>", "http://h/");
  FakeList list;
  play_links::HarvestInto(list, page.get(), "bdhdplay://z", "B/");
  ASSERT_EQ(list.nodes.size(), 1u);
  EXPECT_EQ(list.nodes[0].text, "");
  // bdhdplay is not the last pass, so the later passes lower "B/" to "b/".
  EXPECT_EQ(list.nodes[0].items, (std::vector<HarvestedItem>{{"z", "b/z"}}));
}

TEST(Harvest, ADocumentThatIsNotAPageGivesNothingEvenWithLinksInIt) {
  // Text served as something other than HTML may still parse into anchors.
  const auto text = platform::HtmlDocument::Parse("<a href='qvodplay://x'>x</a>", "http://h/list.txt", false);
  FakeList list;
  // The document is flagged as not HTML, so the harvest stops before it creates a group.
  play_links::HarvestInto(list, text.get(), "qvodplay://x", "B/");
  EXPECT_TRUE(list.nodes.empty());
}

// The setting is parsed as a decimal number and rounded half to even: 2.5 gives 2, 3.5 gives 4,
// and 0.5 gives 0, which is rejected.
TEST(Countdown, LengthFromTheSetting) {
  struct Case {
    const char* da;
    std::optional<std::int32_t> seconds;
  };
  // Results below 1, text with anything beyond surrounding blanks, hex, inf, nan, overflowing
  // doubles and values above the int32 range all give no countdown; 2147483647 is the largest
  // accepted value.
  const Case cases[] = {
      {"5", 5},         {" 15 ", 15},   {"+3", 3},      {"2.5", 2},         {"3.5", 4},
      {"1e1", 10},      {"0.5", {}},    {"0.51", 1},    {"0", {}},          {"-4", {}},
      {"", {}},         {" ", {}},      {"abc", {}},    {"5s", {}},         {"0x10", {}},
      {"inf", {}},      {"nan", {}},    {"1e400", {}},  {"2147483647", 2147483647},
      {"2147483648", {}}, {"Label8", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.da);
    EXPECT_EQ(play_links::CountdownSeconds(c.da), c.seconds);
  }
}

// The caption shows the count modulo 60, kept non-negative: 75 gives 15, 60 gives 0, and -1 gives
// 59.
TEST(Countdown, CaptionShowsSecondsOfTheMinute) {
  EXPECT_EQ(play_links::CountdownCaption(9), " 9 秒");
  EXPECT_EQ(play_links::CountdownCaption(75), " 15 秒");
  EXPECT_EQ(play_links::CountdownCaption(60), " 0 秒");
  EXPECT_EQ(play_links::CountdownCaption(0), " 0 秒");
  EXPECT_EQ(play_links::CountdownCaption(-1), " 59 秒");
}

// Each tick decrements the caller's counter and then captions it, so a start of 5 shows 4 down to
// 0 and finishes on the fifth tick.
TEST(Countdown, FiveSecondsTickDownAndFinish) {
  std::int32_t left = 5;
  std::vector<std::string> captions;
  std::vector<bool> finished;
  for (int i = 0; i < 5; ++i) {
    // The same variable is passed back on every call, so the state stays with the caller.
    const auto step = play_links::CountdownTick(left);
    captions.push_back(step.caption);
    finished.push_back(step.finished);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{" 4 秒", " 3 秒", " 2 秒", " 1 秒", " 0 秒"}));
  EXPECT_EQ(finished, (std::vector<bool>{false, false, false, false, true}));
  // A tick that still comes after the end stops again rather than running on.
  EXPECT_TRUE(play_links::CountdownTick(left).finished);
}

// The caller owns both the tick counter and the shown flag, and each call advances them.
TEST(PopupTimer, FirstAfterThirtyTicksThenEverySixHundred) {
  std::int32_t count = 0;
  std::int16_t shown = 0;
  std::vector<std::pair<int, std::string>> opened;
  // Runs 1230 ticks, which covers the first popup and two repeats.
  for (int tick = 1; tick <= 30 + 600 * 2; ++tick) {
    if (auto page = play_links::PopupTick(count, shown)) opened.emplace_back(tick, std::string(*page));
  }
  // The first popup comes at tick 30 with id=1. After that the counter restarts and fires every
  // 600 ticks (630, 1230), always with id=2.
  EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{
                        {30, "/kolt/zephad/tan/?id=1"}, {630, "/kolt/zephad/tan/?id=2"}, {1230, "/kolt/zephad/tan/?id=2"}}));
  // The shown flag is set once by the first popup and stays 1, and the counter is 0 because tick
  // 1230 has just reset it.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(count, 0);
}

}  // namespace
