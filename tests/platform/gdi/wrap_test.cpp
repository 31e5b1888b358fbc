#include "platform/gdi/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::gdi::BreaksAnywhere;
using platform::gdi::WrapParagraph;

// Lines of a paragraph where a CJK character is two columns wide and anything else one.
std::vector<std::u32string> Wrap(const std::u32string& text, int columns) {
  std::vector<int> advances;
  for (char32_t c : text) advances.push_back(c > 0x7F ? 2 : 1);
  std::vector<std::u32string> lines;
  for (const auto& span : WrapParagraph(text, advances, columns)) {
    EXPECT_LE(span.begin, span.end);
    lines.push_back(text.substr(span.begin, span.end - span.begin));
  }
  return lines;
}

TEST(WrapParagraph, BreaksAtBlanksBetweenWordsAndAnywhereInCjkText) {
  const struct {
    std::u32string text;
    int columns;
    std::vector<std::u32string> lines;
  } cases[] = {
      {U"", 10, {U""}},
      {U"   ", 10, {U""}},
      {U"fits", 10, {U"fits"}},
      {U"fits", 4, {U"fits"}},  // exactly the room
      {U"hello world again", 11, {U"hello world", U"again"}},
      {U"ab   cd", 3, {U"ab", U"cd"}},            // the blanks at a break are dropped
      {U"ab\t\tcd", 3, {U"ab", U"cd"}},           // tabs are blanks too
      {U"  ab cd", 5, {U"  ab", U"cd"}},          // leading blanks stay on the first line
      {U"ab cd  ", 10, {U"ab cd"}},               // trailing blanks go
      {U"abcdefgh ij", 4, {U"abcdefgh", U"ij"}},  // a long word stays whole
      {U"ab abcdefgh", 4, {U"ab", U"abcdefgh"}},
      {U"正在下载更新文件", 6, {U"正在下", U"载更新", U"文件"}},
      {U"安装包：setup.exe", 12, {U"安装包：", U"setup.exe"}},
      {U"文件abc", 4, {U"文件", U"abc"}},  // Latin right after CJK text
      {U"abc文件", 4, {U"abc", U"文件"}},
      {U"ab 正在", 4, {U"ab", U"正在"}},
      {U"正在", 1, {U"正", U"在"}},  // a character wider than the room gets a line of its own
      {U"a b", 0, {U"a", U"b"}},
      {U"a b", -5, {U"a", U"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrap(c.text, c.columns), c.lines) << c.columns;
}

TEST(WrapParagraph, CjkAndFullWidthFormsBreakAnywhereOthersDoNot) {
  for (char32_t cp : {U'中', U'あ', U'ア', U'한', U'：', U'。', U'，', U'Ａ', U'𠀀'})
    EXPECT_TRUE(BreaksAnywhere(cp)) << std::hex << static_cast<unsigned>(cp);
  for (char32_t cp : {U'a', U'.', U'-', U'é', U'Я', U'\u00A0', U'…'})
    EXPECT_FALSE(BreaksAnywhere(cp)) << std::hex << static_cast<unsigned>(cp);
}

}  // namespace
