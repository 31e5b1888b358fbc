/*
 * Exercises the HTML layer. HtmlDocument::Parse turns any bytes into an element tree with a title,
 * anchors, innerText and outerHTML, and each anchor's href resolves against the page or its first
 * base href. IsHtmlContent and IsHtml tell pages from other content, DecodeHtml picks the
 * encoding, and StyleProperty and WithStyleProperty read and rewrite one style declaration.
 * Elements are shared pointers that keep their document alive, and edits made through them show in
 * later reads and in the serialized markup. kCatalogue gathers awkward cases that several tests
 * share.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/text.h"
#include "platform/web/html.h"

namespace {

using platform::HtmlDocument;

const char* const kCatalogue = R"(<!DOCTYPE html>
<html><head>
<!--<width>300</width>-->
<title>
   最新 电影  &amp; 剧集
</title>
<base href="http://portal.test/kolt/">
</head>
<body scroll="auto" style="color: red; BORDER: 2px solid">
<a href="film/1.asp">  第一部
  <b>Film</b>&nbsp;One </a>
<a href="qvodplay://Film/1.asp"><img src="x.jpg">Two<br>Lines</a>
<a name="anchor-only">no href</a>
<script>var s = "<a href='fake'>";</script>
<iframe src="ad.html"></iframe>
</body></html>)";

TEST(HtmlDocument, TitleAnchorsAndTheirText) {
  auto doc = HtmlDocument::Parse(kCatalogue, "http://portal.test/kolt/index.asp");
  // Line breaks and runs of spaces in the title collapse to single spaces and are trimmed, and
  // &amp; is decoded.
  EXPECT_EQ(doc->title(), "最新 电影 & 剧集");
  const auto anchors = doc->getElementsByTagName("A");
  ASSERT_EQ(anchors.size(), 3u) << "the script's text holds no element";
  EXPECT_EQ(anchors[0]->tagName(), "A");
  // The relative href resolves against the base element's address.
  EXPECT_EQ(anchors[0]->href(), "http://portal.test/kolt/film/1.asp");
  // innerText collapses the whitespace inside and around the anchor and drops the b tags. It turns
  // &nbsp; into U+00A0, which is C2 A0 in UTF-8.
  EXPECT_EQ(anchors[0]->innerText(), "第一部 Film\xC2\xA0One");
  // An address with its own scheme comes back exactly as written.
  EXPECT_EQ(anchors[1]->href(), "qvodplay://Film/1.asp");
  // br becomes a CR LF pair, and the img adds no text.
  EXPECT_EQ(anchors[1]->innerText(), "Two\r\nLines");
  // Without an href attribute, href() gives an empty string while getAttribute gives an empty
  // optional. Attribute names match regardless of case.
  EXPECT_EQ(anchors[2]->href(), "");
  EXPECT_FALSE(anchors[2]->getAttribute("href"));
  EXPECT_EQ(anchors[2]->getAttribute("NAME"), "anchor-only");
  EXPECT_EQ(doc->getElementsByTagName("iframe").size(), 1u);
  // "*" lists every element in document order, so the first one is the root html element.
  EXPECT_EQ(doc->getElementsByTagName("*").front(), doc->documentElement());
}

TEST(HtmlDocument, BaseIsWorkedOutAgainWhenItsHrefChanges) {
  auto doc = HtmlDocument::Parse("<base target=_blank><BASE HREF='/a/'><base href='/ignored/'><a href='x'>x</a>",
                                 "http://portal.test/kolt/list.asp");
  const auto anchor = doc->getElementsByTagName("a").front();
  EXPECT_EQ(anchor->href(), "http://portal.test/a/x");
  EXPECT_EQ(doc->baseUrl(), "http://portal.test/a/");

  const auto bases = doc->getElementsByTagName("base");
  // Setting the href, under any spelling of the attribute name, makes the document work out its
  // base again, and every anchor's href follows.
  bases[1]->setAttribute("Href", "http://other.test/b/");
  EXPECT_EQ(anchor->href(), "http://other.test/b/x");
  bases[1]->setAttribute("target", "_self");  // not the address: nothing to work out
  EXPECT_EQ(anchor->href(), "http://other.test/b/x");
  // Giving the first base an href makes it the first one that has one, so it now wins over the
  // second.
  bases[0]->setAttribute("href", "/first/");
  EXPECT_EQ(anchor->href(), "http://portal.test/first/x") << "the first <base href> wins";

  // Without a base element, links resolve against the page address itself: kolt/list.asp plus x
  // gives kolt/x.
  auto plain = HtmlDocument::Parse("<a href='x'>x</a>", "http://portal.test/kolt/list.asp");
  EXPECT_EQ(plain->getElementsByTagName("a").front()->href(), "http://portal.test/kolt/x");
}

TEST(HtmlDocument, TellsAnHtmlPageFromOtherContent) {
  struct Case {
    const char* type;
    std::string bytes;
    bool html;
  };
  const std::string image("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
  // The type is trimmed, matched without regard to case and cut at ';'. Only an exact text/html
  // counts, so text/htmlx does not. An empty type or application/octet-stream leaves the choice to
  // the bytes, where only the image bytes are rejected. Any other named type is not HTML, whatever
  // the bytes are.
  const Case cases[] = {
      {"text/html", "<title>x</title>", true},
      {"Text/HTML; charset=gb2312", "x", true},
      {" text/html ;charset=utf-8", "", true},
      {"text/html", image, true},  // the server's word stands
      {"text/plain", "<title>x</title>", false},
      {"image/jpeg", "<title>x</title>", false},
      {"application/xml", "<a/>", false},
      {"text/htmlx", "<title>x</title>", false},
      {"", "<title>x</title>", true},  // no type, or a local file: the bytes decide
      {"", "plain words", true},
      {"", "", true},
      {"", image, false},
      {"application/octet-stream", "<title>x</title>", true},
      {"Application/Octet-Stream; x=1", image, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsHtmlContent(c.type, c.bytes), c.html) << "[" << c.type << "] " << c.bytes;
  }
  // Parse marks its document as HTML unless its third argument is false. A document from Empty
  // never is.
  EXPECT_TRUE(HtmlDocument::Parse("x", "http://h/")->IsHtml());
  EXPECT_FALSE(HtmlDocument::Parse("x", "http://h/", false)->IsHtml());
  EXPECT_FALSE(HtmlDocument::Empty("http://h/")->IsHtml());
}

TEST(HtmlDocument, OuterHtmlKeepsCommentsAndEscapes) {
  auto doc = HtmlDocument::Parse(kCatalogue, "http://portal.test/");
  // Serializing starts at the root element, so the doctype does not appear. Comments, entity
  // spellings, the script's raw text and the title's original spacing all survive, and img and br
  // get no closing tag.
  const std::string html = doc->documentElement()->outerHTML();
  EXPECT_EQ(html.rfind("<html><head>", 0), 0u) << html;
  EXPECT_NE(html.find("<!--<width>300</width>-->"), std::string::npos) << html;
  EXPECT_NE(html.find("最新 电影  &amp; 剧集"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>Film</b>&nbsp;One"), std::string::npos) << html;
  EXPECT_NE(html.find("<script>var s = \"<a href='fake'>\";</script>"), std::string::npos) << html;
  EXPECT_NE(html.find("<img src=\"x.jpg\">Two<br>Lines"), std::string::npos) << html;
  EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");

  // Attributes are rewritten in double quotes, so an inner double quote becomes &quot;, while
  // &amp; and &lt; stay escaped.
  auto quoted = HtmlDocument::Parse("<p title='say \"hi\" &amp; go'>a&lt;b</p>", "http://h/");
  EXPECT_EQ(quoted->body()->outerHTML(), "<body><p title=\"say &quot;hi&quot; &amp; go\">a&lt;b</p></body>");
}

TEST(HtmlDocument, BodyScrollAndBorderShowInTheMarkup) {
  auto doc = HtmlDocument::Parse(kCatalogue, "http://portal.test/");
  auto body = doc->body();
  ASSERT_TRUE(body);
  // scroll() reads the body's attribute. style().border() finds the BORDER declaration regardless
  // of its case.
  EXPECT_EQ(body->scroll(), "auto");
  EXPECT_EQ(body->style().border(), "2px solid");
  body->setScroll("no");
  body->style().setBorder("0px");
  EXPECT_EQ(body->scroll(), "no");
  EXPECT_EQ(body->style().border(), "0px");
  // Rewriting the border keeps the color declaration, lowercases the property name and normalizes
  // spacing to 'name: value' joined by '; '.
  EXPECT_NE(doc->documentElement()->outerHTML().find("<body scroll=\"no\" style=\"color: red; border: 0px\">"),
            std::string::npos);

  // A frameset document has no body element, so body() returns the frameset.
  auto frames = HtmlDocument::Parse("<frameset><frame src=a></frameset>", "http://h/");
  ASSERT_TRUE(frames->body());
  EXPECT_EQ(frames->body()->tagName(), "FRAMESET");
}

// The element's shared pointer keeps its document valid after the last HtmlDocument pointer is
// gone, and with it the base address and the parent links.
TEST(HtmlDocument, ElementsKeepTheirDocumentAlive) {
  platform::HtmlElementPtr anchor;
  {
    auto doc = HtmlDocument::Parse("<a href='x'>x</a>", "http://h/dir/");
    anchor = doc->getElementsByTagName("a").front();
  }
  EXPECT_EQ(anchor->href(), "http://h/dir/x");
  EXPECT_EQ(anchor->ownerDocument()->url(), "http://h/dir/");
  // The parser places the bare anchor inside an implied body.
  EXPECT_EQ(anchor->parentElement()->tagName(), "BODY");
}

TEST(HtmlDocument, AnythingParsesIntoATree) {
  // The inputs are empty input, text alone, stray markup characters, closing tags before any
  // opening one, an unterminated tag and an embedded NUL byte.
  const std::string inputs[] = {"", "plain text, no markup", "<<<>>>&&&;", "</html></body><a", std::string("a\0b", 3)};
  for (const auto& input : inputs) {
    auto doc = HtmlDocument::Parse(input, "http://h/");
    EXPECT_TRUE(doc->body());
    EXPECT_TRUE(doc->getElementsByTagName("a").empty());
    EXPECT_EQ(doc->title(), "");
  }
  auto empty = HtmlDocument::Empty("http://h/a.jpg");
  // Empty builds only the html, head and body skeleton, taking nothing from the address.
  EXPECT_EQ(empty->documentElement()->outerHTML(), "<html><head></head><body></body></html>");
}

// The parser keeps all four hundred thousand unclosed spans but stops nesting deeper once it
// reaches its depth limit.
TEST(HtmlDocument, HostileNestingIsFlattenedNotFatal) {
  std::string html;
  for (int i = 0; i < 400000; ++i) html += "<span>";
  html += "<a href='deep'>deep</a>";
  auto doc = HtmlDocument::Parse(html, "http://h/");
  const auto anchors = doc->getElementsByTagName("a");
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_EQ(anchors[0]->href(), "http://h/deep");
  EXPECT_EQ(doc->getElementsByTagName("span").size(), 400000u);
  // Past the depth limit content lies beside its element instead of inside it.
  EXPECT_EQ(anchors[0]->parentElement()->parentElement()->parentElement()->tagName(), "SPAN");
  // Past the limit, a new element is closed at once and what would have been its content follows
  // it as a sibling. The last span is empty, and the anchor's text lies after the empty anchor.
  EXPECT_NE(doc->documentElement()->outerHTML().find("<span></span><a href=\"deep\"></a>deep</span>"),
            std::string::npos);
  // innerText still finds the text, since only its place in the tree changed.
  EXPECT_EQ(doc->body()->innerText(), "deep");
}

// Without a charset declaration, bytes that are valid UTF-8 stay as they are and anything else is
// read as code page 936. A meta charset or an http-equiv declaration overrides that guess, and a
// UTF-8 byte-order mark is stripped.
TEST(HtmlDecode, PicksTheEncodingOfThePage) {
  const std::string chinese = "电影";
  const std::string gbk = platform::Utf8ToAnsi(chinese);
  struct Case {
    const char* name;
    std::string bytes;
    std::string want;
  };
  const Case cases[] = {
      {"utf-8 without a declaration", "<p>" + chinese, "<p>" + chinese},
      {"gbk without a declaration", "<p>" + gbk, "<p>" + chinese},
      {"meta charset gb2312", "<meta charset=\"GB2312\"><p>" + gbk, "<meta charset=\"GB2312\"><p>" + chinese},
      {"http-equiv gbk", "<meta http-equiv=Content-Type content='text/html; charset=gbk'>" + gbk,
       "<meta http-equiv=Content-Type content='text/html; charset=gbk'>" + chinese},
      {"byte-order mark", "\xEF\xBB\xBF<p>" + chinese, "<p>" + chinese},
      {"declared utf-8 kept even when broken", "<meta charset=utf-8>\xFF", "<meta charset=utf-8>\xFF"},
      {"ascii", "<p>plain", "<p>plain"},
      {"four-byte utf-8", "<p>\xF0\x9F\x98\x80", "<p>\xF0\x9F\x98\x80"},
      // Read as code page 936 instead, where both pairs are one character.
      {"utf-8 cut short is not utf-8", "<p>\xE7\x94", "<p>鐢"},
      {"overlong utf-8 is not utf-8", "<p>\xC0\xAF", "<p>蜡"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DecodeHtml(c.bytes), c.want) << c.name;
}

// StyleProperty returns the last border declaration, matched without regard to case and trimmed,
// and it ignores border-top.
TEST(HtmlStyleText, ReadsAndRewritesOneProperty) {
  struct Case {
    const char* style;
    const char* value;
    const char* read;
    const char* written;
  };
  const Case cases[] = {
      {"", "0px", "", "border: 0px"},
      {"border:1px solid red", "0px", "1px solid red", "border: 0px"},
      {"color:red;BORDER : 3px ; margin:0", "0px", "3px", "color: red; border: 0px; margin: 0"},
      {"border:1px;border:2px", "0px", "2px", "border: 0px"},
      {"border-top:1px", "0px", "", "border-top: 1px; border: 0px"},
      {"border:1px;color:red", "", "1px", "color: red"},
      {"junk;;color:red", "0px", "", "color: red; border: 0px"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::StyleProperty(c.style, "border"), c.read) << c.style;
    // WithStyleProperty drops every border declaration and every malformed or empty one and keeps
    // the rest in order. It writes the new value where the first border stood, or at the end if
    // there was none, and writes nothing for an empty value. It joins the result as 'name: value'
    // pairs separated by '; '.
    EXPECT_EQ(platform::WithStyleProperty(c.style, "border", c.value), c.written) << c.style;
  }
}

}  // namespace
