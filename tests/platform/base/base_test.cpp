/*
 * Checks the platform base helpers. These are MulDiv and CLng rounding, signed halves of message
 * parameters, and code page 936 conversion both ways. They also cover string functions that count
 * characters with 1-based positions and 0 for no match, Unicode case mapping, strict UTF-8
 * decoding, the virtual clock and scripted random numbers, and the program folder. Clock, random
 * and folder state is global, so the tests that change it call platform::ResetPlatform to restore
 * it.
 */
#include <gtest/gtest.h>

#include "platform/base/arith.h"
#include "platform/base/clock.h"
#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/base/types.h"

#include <string>
#include <string_view>

namespace {

TEST(Arith, MulDivRoundsHalfAwayFromZero) {
  struct Case { int a, b, c, want; };
  const Case cases[] = {{7, 1, 2, 4}, {-7, 1, 2, -4}, {5, 1, 3, 2}, {1440, 96, 1440, 96},
                        {10, 10, -3, -33}, {1, 1, 0, -1},
                        // A result beyond an int is a failure, as a division by zero is.
                        {1 << 30, 4, 1, -1}, {-(1 << 30), 4, 1, -1}, {-(1 << 30), 4, 2, -2147483647 - 1},
                        {-2147483647 - 1, -1, 1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
  }
}

// Unlike MulDiv, CLng breaks ties toward the even integer, so 2.5 and -2.5 lose their half while
// 3.5 gains one.
TEST(Arith, CLngRoundsHalfToEven) {
  EXPECT_EQ(platform::CLng(2.5), 2);
  EXPECT_EQ(platform::CLng(3.5), 4);
  EXPECT_EQ(platform::CLng(-2.5), -2);
  EXPECT_EQ(platform::CLng(1.6633), 2);
  EXPECT_EQ(platform::TwipsToPixels(255), 17);
}

// Both 16-bit halves of the lParam are sign-extended. The wheel delta sits in the high word of the
// low 32 bits of the wParam, so that 32-bit value itself reads negative.
TEST(Types, MouseAndWheelHalvesAreSigned) {
  LPARAM lp = MAKELPARAM(-5, -300);
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), -300);
  // A negative delta in the high word of a 64-bit wParam reads negative, not as a huge value.
  WPARAM wp = MAKEWPARAM(0, -120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wp), -120);
  EXPECT_LT(static_cast<std::int32_t>(wp), 0);
}

// Five Chinese characters take two bytes each in code page 936, and " v1.2" takes five single
// bytes, so the text is 15 bytes. Converting back must give the exact UTF-8 again.
TEST(Text, CodePage936RoundTrip) {
  const std::string utf8 = "检测到更新 v1.2";
  std::string ansi = platform::Utf8ToAnsi(utf8);
  EXPECT_EQ(ansi.size(), 5u * 2 + 5);
  EXPECT_EQ(static_cast<unsigned char>(ansi[0]), 0xBC);  // 检 = BC EC
  EXPECT_EQ(static_cast<unsigned char>(ansi[1]), 0xEC);
  EXPECT_EQ(platform::AnsiToUtf8(ansi), utf8);
}

TEST(Text, BadBytesBecomeOneQuestionMarkEach) {
  EXPECT_EQ(platform::AnsiToUtf8("a\x81"), "a?");         // a lead byte cut off at the end
  EXPECT_EQ(platform::AnsiToUtf8("\x81 x\xFF"), "? x?");  // no trail after it; a byte that leads nothing
  EXPECT_EQ(platform::Utf8ToAnsi("a\xFF\xE4\xB8" "b"), "a??b");
  EXPECT_EQ(platform::Utf8ToAnsi("€"), "\x80");
}

// AnsiPrefix keeps at most n bytes but never ends inside a double-byte character. In "a中文", n = 2
// gives just "a", and n = 4 stops after "中".
TEST(Text, AnsiPrefixNeverSplitsACharacter) {
  std::string ansi = platform::Utf8ToAnsi("a中文");  // 1 + 2 + 2 bytes
  EXPECT_EQ(platform::AnsiPrefix(ansi, 2).size(), 1u);
  EXPECT_EQ(platform::AnsiPrefix(ansi, 3).size(), 3u);
  EXPECT_EQ(platform::AnsiPrefix(ansi, 4).size(), 3u);
  EXPECT_EQ(platform::AnsiPrefix(ansi, 10).size(), 5u);
}

// Len gives 11 here: 2 Chinese characters plus 9 ASCII ones. Mid(s, 6, 3) starts at character 6,
// the "1". A true last argument to InStr compares without case. The overloads taking a start
// search from that 1-based character. An empty needle is found at the start while start is at most
// Len + 1, so 3 for "ab" and 0 for 4.
TEST(Text, RuntimeStringFunctionsCountCharacters) {
  const std::string s = "网页== 1.5abc";
  EXPECT_EQ(platform::Len(s), 11u);
  EXPECT_EQ(platform::InStr(s, "== "), 3u);
  EXPECT_EQ(platform::Mid(s, 6, 3), "1.5");
  EXPECT_EQ(platform::Mid(s, 20), "");
  EXPECT_EQ(platform::Left(s, 2), "网页");
  EXPECT_EQ(platform::Right(s, 3), "abc");
  EXPECT_EQ(platform::InStr("xQVODPLAY://a", "qvodplay://", true), 2u);
  EXPECT_EQ(platform::InStr("xQVODPLAY://a", "qvodplay://", false), 0u);
  EXPECT_EQ(platform::InStr(3, "abab", "ab"), 3u);
  EXPECT_EQ(platform::InStr(4, "abab", "ab"), 0u);
  EXPECT_EQ(platform::InStr(2, "中文中", "中"), 3u);
  EXPECT_EQ(platform::InStr(3, "ab", ""), 3u);
  EXPECT_EQ(platform::InStr(4, "ab", ""), 0u);
  EXPECT_EQ(platform::LCase("ABC中D"), "abc中d");
  EXPECT_EQ(platform::Replace("aXbXc", "X", "--"), "a--b--c");
  EXPECT_EQ(platform::Trim("  a b  "), "a b");
}

// Each letter is mapped to one character, following Unicode case data. So final sigma stays ς when
// lowering, ǅ goes to ǆ or Ǆ, and full-width letters change. Scripts without case are unchanged,
// and bytes that are not UTF-8 are copied through.
TEST(Text, CaseOfEveryLetterAsTheRuntimeDoes) {
  const struct {
    const char* text;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"ÄÖÜ äöü", "äöü äöü", "ÄÖÜ ÄÖÜ"},
      {"ĀĂĄ ǅ", "āăą ǆ", "ĀĂĄ Ǆ"},
      {"ΦΙΛΜ Σς", "φιλμ σς", "ΦΙΛΜ ΣΣ"},
      {"Кино Ёё", "кино ёё", "КИНО ЁЁ"},
      {"ＡＢｃ", "ａｂｃ", "ＡＢＣ"},
      {"中文 ひらがな", "中文 ひらがな", "中文 ひらがな"},
      // The Kelvin sign becomes a plain k; "ß" has no one-character capital and stays.
      {"\u212A ß", "k ß", "\u212A ß"},
      // Bytes that are no UTF-8 pass through unchanged.
      {"A\xC4\xFF" "B", "a\xC4\xFF" "b", "A\xC4\xFF" "B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::LCase(c.text), c.lower) << c.text;
    EXPECT_EQ(platform::UCase(c.text), c.upper) << c.text;
  }
  // Positions count characters even where lowering changes a character's byte length.
  EXPECT_EQ(platform::InStr("\u212A\u212AÄb", "äB", true), 3u);
  // Counting starts at character 2, so the first Ä is skipped and the match is the third
  // character. In the line above, the 3-byte Kelvin sign lowers to a 1-byte k, yet the position is
  // still 3 characters.
  EXPECT_EQ(platform::InStr(2, "ÄxÄ", "ä", true), 3u);
}

// These helpers touch only ASCII letters: 0xC4 and 0xE4 stay different, and lengths must match
// exactly. TrimAscii strips any byte of chars from both ends. An empty set leaves the text as it
// is, and text made only of those bytes becomes empty.
TEST(Text, AsciiCaseAndTrimLeaveOtherBytesAlone) {
  EXPECT_EQ(platform::UCase("abc中d"), "ABC中D");
  EXPECT_EQ(platform::LowerAscii('Q'), 'q');
  EXPECT_EQ(platform::LowerAscii('\xC4'), '\xC4');
  EXPECT_EQ(platform::UpperAscii('z'), 'Z');
  EXPECT_TRUE(platform::EqualsNoCase("Content-Length", "content-LENGTH"));
  EXPECT_FALSE(platform::EqualsNoCase("ab", "abc"));
  EXPECT_FALSE(platform::EqualsNoCase("\xC4", "\xE4"));  // not letters here, whatever the locale
  EXPECT_TRUE(platform::StartsWithNoCase("HTTP://x", "http://"));
  EXPECT_FALSE(platform::StartsWithNoCase("htt", "http"));
  EXPECT_TRUE(platform::EndsWithNoCase("a.EXE /F", " /f"));
  EXPECT_FALSE(platform::EndsWithNoCase("/f", " /f"));
  struct Case { std::string_view in, chars, want; };
  const Case cases[] = {{" \t a b \r\n", platform::kSpaceTabCrLf, "a b"}, {"  a\t ", " ", "a\t"},
                        {"   ", " ", ""},                                 {"", " ", ""},
                        {"xxaxx", "x", "a"},                               {"a", "", "a"}};
  for (const auto& c : cases) EXPECT_EQ(platform::TrimAscii(c.in, c.chars), c.want) << c.in;
}

// DecodeUtf8 returns the code point, the bytes it used and whether they were valid. A bad sequence
// yields U+FFFD and its length covers the lead plus the continuation bytes actually present and
// announced. It stops before a byte that is no continuation, as in E4 B8 'A' (length 2). Overlong
// two-byte leads, and leads of nothing like F5 or FF, take one byte.
TEST(Text, Utf8IsDecodedStrictly) {
  struct Case {
    std::string_view bytes;
    char32_t cp;
    std::size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xA9", U'\u00E9', 2, true},
      {"\xE4\xB8\xAD", U'\u4E2D', 3, true},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"\xEF\xBF\xBE", U'\uFFFE', 3, true},  // a non-character is still UTF-8
      // Bad: each takes its lead byte and the continuation bytes it announces, no more.
      {"\x80", U'\uFFFD', 1, false},                  // stray continuation byte
      {"\xC0\x80", U'\uFFFD', 1, false},              // overlong lead
      {"\xC1\xBF", U'\uFFFD', 1, false},              // overlong lead
      {"\xE0\x80\x80", U'\uFFFD', 3, false},          // overlong three-byte form
      {"\xF0\x80\x80\x80", U'\uFFFD', 4, false},      // overlong four-byte form
      {"\xED\xA0\x80", U'\uFFFD', 3, false},          // surrogate
      {"\xF4\x90\x80\x80", U'\uFFFD', 4, false},      // past U+10FFFF
      {"\xF5\x80\x80\x80", U'\uFFFD', 1, false},      // lead of nothing
      {"\xFF", U'\uFFFD', 1, false},
      {"\xE4\xB8" "A", U'\uFFFD', 2, false},          // cut off by a character
      {"\xE4\xB8", U'\uFFFD', 2, false},              // cut off by the end
      {"\xF0\x9F\x98", U'\uFFFD', 3, false},
  };
  for (const auto& c : cases) {
    const platform::Utf8Char got = platform::DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(got.cp, c.cp) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.valid, c.valid) << testing::PrintToString(c.bytes);
    // A single-character case counts as valid text only if that character is valid and uses every
    // byte.
    EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid && got.length == c.bytes.size())
        << testing::PrintToString(c.bytes);
  }
  // Decoding starts where asked.
  EXPECT_EQ(platform::DecodeUtf8("a\xE4\xB8\xAD", 1).cp, U'\u4E2D');
}

TEST(Text, Utf8ValidationCoversTheWholeText) {
  EXPECT_TRUE(platform::IsValidUtf8(""));
  EXPECT_TRUE(platform::IsValidUtf8("plain ASCII, 中文 and \xF0\x9F\x98\x80"));
  EXPECT_FALSE(platform::IsValidUtf8("good start, bad \xE4\xB8"));
  // The explicit length of 27 keeps the bytes after the embedded NUL. The NUL is accepted, but the
  // overlong C0 80 form of it is not.
  EXPECT_FALSE(platform::IsValidUtf8(std::string_view("nul is fine \0 but not \xC0\x80", 27)));
  EXPECT_TRUE(platform::IsValidUtf8(std::string_view("nul is fine \0", 13)));
}

// Under the virtual clock, NowMs changes only through AdvanceVirtualClock, and Today returns what
// SetToday gave. Rnd first returns the scripted values; after the script runs out, the 1000 draws
// must still lie in [0, 1). ResetPlatform at both ends leaves the real clock for other tests.
TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
  platform::ResetPlatform();
  platform::UseVirtualClock(1000);
  EXPECT_EQ(platform::NowMs(), 1000u);
  platform::AdvanceVirtualClock(250);
  EXPECT_EQ(platform::NowMs(), 1250u);
  platform::SetToday({2027, 1, 5});
  EXPECT_EQ(platform::Today(), (platform::Date{2027, 1, 5}));
  const float script[] = {0.25f};
  platform::ScriptRandom(script, 1);
  EXPECT_EQ(platform::Rnd(), 0.25f);
  for (int i = 0; i < 1000; ++i) {
    float r = platform::Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  platform::ResetPlatform();
  EXPECT_FALSE(platform::IsVirtualClock());
}

}  // namespace

namespace {

// SetProgramFolder strips trailing slashes and backslashes but keeps a lone root "/".
// ResetPlatform brings back the executable's folder read at the start.
TEST(ProgramFolder, IsSetWithoutTrailingSeparatorsAndResetToTheExecutablesFolder) {
  const std::string executableFolder = platform::ProgramFolder();
  EXPECT_NE(executableFolder, "");
  struct Case { const char* set; const char* want; };
  const Case cases[] = {{"/tmp/prog/", "/tmp/prog"}, {"/tmp/prog\\\\", "/tmp/prog"}, {"/tmp/prog", "/tmp/prog"}, {"/", "/"}};
  for (const auto& c : cases) {
    platform::SetProgramFolder(c.set);
    EXPECT_EQ(platform::ProgramFolder(), c.want) << c.set;
  }
  platform::ResetPlatform();
  EXPECT_EQ(platform::ProgramFolder(), executableFolder);
}

// Only the separator changes: the Chinese UTF-8 bytes, the letters' case and doubled separators
// are kept.
TEST(ProgramFolder, LocalPathTurnsEveryBackslashIntoASlash) {
  struct Case { const char* in; const char* want; };
  const Case cases[] = {{"/p\\zephskin\\Config.ini", "/p/zephskin/Config.ini"}, {"/p/zeph.ini", "/p/zeph.ini"},
                        {"\\\\", "//"}, {"", ""}, {"图片\\a.jpg", "图片/a.jpg"}};
  for (const auto& c : cases) EXPECT_EQ(platform::LocalPath(c.in), c.want) << c.in;
}

}  // namespace
