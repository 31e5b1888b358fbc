#include "platform/forms/caption_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"

namespace {

// A width in columns: a CJK character takes two, anything else one.
forms::LineFits Columns(int width) {
  return [width](std::string_view line) {
    int columns = 0;
    for (std::size_t i = 1; i <= platform::Len(line); ++i) {
      const std::string c = platform::Mid(line, i, 1);
      columns += c.size() > 1 ? 2 : 1;
    }
    return columns <= width;
  };
}

TEST(WrapCaption, BreaksAtBlanksBetweenWordsAndAnywhereInCjkText) {
  struct Case {
    const char* caption;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"fits", 10, {"fits"}},
      {"hello world again", 11, {"hello world", "again"}},
      {"ab   cd", 3, {"ab", "cd"}},            // the blanks at a break are dropped
      {"  ab cd", 5, {"  ab", "cd"}},          // leading blanks stay on the first line
      {"abcdefgh ij", 4, {"abcdefgh", "ij"}},  // a long word stays whole
      {"正在下载更新文件", 6, {"正在下", "载更新", "文件"}},
      {"安装包：setup.exe", 12, {"安装包：", "setup.exe"}},
      {"文件abc", 4, {"文件", "abc"}},  // Latin right after CJK text
      {"ab 正在", 4, {"ab", "正在"}},
      {"a\r\nb", 10, {"a", "b"}},
      {"a\n\nb", 10, {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::WrapCaption(c.caption, Columns(c.width)), c.lines) << c.caption;
}

TEST(WrapCaption, CjkAndFullWidthFormsBreakAnywhereOthersDoNot) {
  for (char32_t cp : {U'中', U'あ', U'한', U'：', U'。'})
    EXPECT_TRUE(forms::BreaksAnywhere(cp)) << std::hex << static_cast<unsigned>(cp);
  for (char32_t cp : {U'a', U'.', U'-', U'é', U'Я'})
    EXPECT_FALSE(forms::BreaksAnywhere(cp)) << std::hex << static_cast<unsigned>(cp);
}

}  // namespace
