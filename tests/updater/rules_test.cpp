/*
 * Pins down, row by row, the pure rules the updater relies on. They cover how dates are written
 * and strictly read back as year/month/day, day arithmetic, and how a draw in [0,1) becomes a
 * number of days to defer. They also cover which package names are accepted, percent-encoding for
 * the download path, and how Content-Length and status text are parsed. Each test runs a table
 * through one function of the Update namespace, so a new edge case is one more row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "updater/update_rules.h"

namespace {

using platform::Date;

// Month and day are written without padding, so 2027/1/5 and never 2027/01/05; the check tests
// compare update.ini values against exactly this form.
TEST(UpdateRules, DateTextHasNoLeadingZeros) {
  struct Case { Date d; const char* want; };
  const Case cases[] = {{{2026, 12, 8}, "2026/12/8"}, {{2027, 1, 5}, "2027/1/5"}, {{2030, 10, 10}, "2030/10/10"}};
  for (const auto& c : cases) EXPECT_EQ(Update::FormatDateYMD(c.d), c.want);
}

// Leading zeros are accepted, but nothing else beyond digits and two slashes: no sign, blank,
// other separator, or missing or extra field. Years run 1 to 9999 and day ranges follow the month,
// with February 29 only in Gregorian leap years, so 2000 passes and 1900 fails. An all-digit field
// too long for an int is refused, not wrapped.
TEST(UpdateRules, StrictDateParser) {
  struct Case { const char* text; std::optional<Date> want; };
  const Case cases[] = {
      {"2026/12/8", Date{2026, 12, 8}},
      {"2027/01/05", Date{2027, 1, 5}},
      {"02027/1/005", Date{2027, 1, 5}},
      {"2024/2/29", Date{2024, 2, 29}},
      {"2000/2/29", Date{2000, 2, 29}},
      {"1900/2/29", std::nullopt},
      {"2026/2/29", std::nullopt},
      {"2026/4/31", std::nullopt},
      {"2026/13/1", std::nullopt},
      {"2026/0/1", std::nullopt},
      {"2026/1/0", std::nullopt},
      {"0/1/1", std::nullopt},
      {"10000/1/1", std::nullopt},
      {"", std::nullopt},
      {"2026-12-8", std::nullopt},
      {"8/12/2026", std::nullopt},
      {"2026/12", std::nullopt},
      {"2026/12/8/1", std::nullopt},
      {"2026/12/8 ", std::nullopt},
      {" 2026/12/8", std::nullopt},
      {"2026/+1/8", std::nullopt},
      {"2026/-1/8", std::nullopt},
      {"abc", std::nullopt},
      {"99999999999999999999/1/1", std::nullopt},
      {"Dec 8, 2026", std::nullopt},
  };
  // Quoting the input keeps rows with a blank at an end readable in a failure message.
  for (const auto& c : cases) EXPECT_EQ(Update::ParseDateYMD(c.text), c.want) << '"' << c.text << '"';
}

// Round trip over 800 consecutive days from 2026/12/20, crossing several year ends and the leap
// day of 2028, so formatting and strict parsing stay inverse.
TEST(UpdateRules, WrittenDatesReadBack) {
  Date d{2026, 12, 20};
  for (int i = 0; i < 800; ++i) {
    const Date next = Update::AddDays(d, i);
    EXPECT_EQ(Update::ParseDateYMD(Update::FormatDateYMD(next)), next);
  }
}

// Counts may be negative or zero, and 2100 is no leap year, so its February 28 steps to March 1.
TEST(UpdateRules, AddDaysCrossesMonthsYearsAndLeapDays) {
  struct Case { Date from; int n; Date want; };
  const Case cases[] = {
      {{2026, 12, 25}, 15, {2027, 1, 9}},  {{2024, 2, 28}, 1, {2024, 2, 29}}, {{2025, 2, 28}, 1, {2025, 3, 1}},
      {{2026, 1, 31}, 1, {2026, 2, 1}},    {{2026, 3, 1}, -1, {2026, 2, 28}}, {{2026, 12, 8}, 0, {2026, 12, 8}},
      {{2099, 12, 31}, 1, {2100, 1, 1}},   {{2100, 2, 28}, 1, {2100, 3, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(Update::AddDays(c.from, c.n), c.want) << Update::FormatDateYMD(c.from);
}

// The rows fit 1 + round(r * 14) with halves rounded to even: 0.5/14 gives 0.5, which rounds to 0,
// so 1 day; 0.036 gives 0.504, so 2 days; 0.5 gives 7, so 8 days.
TEST(UpdateRules, DeferralRunsFromOneToFifteenWithHalfWeightEnds) {
  struct Case { float r; int want; };
  // r * 14 rounds halves to even: 0.5 -> 0, 1.5 -> 2, 13.5 -> 14.
  const Case cases[] = {{0.0f, 1},          {0.5f / 14.0f, 1}, {0.036f, 2},   {1.5f / 14.0f, 3},
                        {0.5f, 8},          {13.5f / 14.0f, 15}, {0.9999999f, 15}};
  for (const auto& c : cases) EXPECT_EQ(Update::DeferralDays(c.r), c.want) << c.r;

  // Seventeen slots count a stray result of 0 or 16 without indexing out of range. Of 14000 evenly
  // spaced draws, days 1 and 15 each own half a unit of r * 14, about 500 draws, while 2 to 14
  // each own a whole unit, about 1000. The tolerance of 2 absorbs float steps at the boundaries.
  int counts[17] = {};
  const int steps = 14000;
  for (int i = 0; i < steps; ++i) ++counts[Update::DeferralDays(static_cast<float>(i) / steps)];
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[16], 0);
  EXPECT_NEAR(counts[1], 500, 2);
  EXPECT_NEAR(counts[15], 500, 2);
  for (int n = 2; n <= 14; ++n) EXPECT_NEAR(counts[n], 1000, 2) << n;
}

// A plain name is one file of 1 to 255 bytes. It holds no slash, backslash, drive colon or ".."
// anywhere, and no C0, DEL or C1 control character. It has no Unicode blank at either end, and it
// is not a name of the programs' own files or certain dot-prefixed names, in any case, with or
// without ".exe". Inner spaces and non-ASCII letters pass, and so do longer names that only
// contain a protected one.
TEST(UpdateRules, PackageNameMustBePlainFileName) {
  struct Case { std::string name; bool ok; };
  const Case cases[] = {
      {"setup.exe", true},
      {"zeph 2.1 安装包.exe", true},
      {"a.b.c", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../setup.exe", false},
      {"a..b", false},
      {"sub/setup.exe", false},
      {"sub\\setup.exe", false},
      {"C:setup.exe", false},
      {"/etc/passwd", false},
      {"set\tup.exe", false},
      {"set\nup.exe", false},
      {std::string("set\0up", 6), false},
      {"del\x7f", false},
      // Blanks at either end: the name would be started without them, so another file would run.
      {"setup.exe ", false},
      {" setup.exe", false},
      {"setup.exe\u3000", false},
      {"setup.exe\u00a0", false},
      {"set up.exe", true},
      {"setup.exe\u2003", false},
      {"\ufeffsetup.exe", false},
      // Nor are C1 control characters.
      {"setup\u0085.exe", false},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      // Nor a name of the programs' own files and folders, in any case, with or without ".exe".
      {"zephplayer", false},
      {"ZEPHPLAYER.exe", false},
      {"Update", false},
      {"update.exe", false},
      {"zephdisplay.so", false},
      {"update.ini", false},
      {"Update.txt", false},
      {"zeph.ini", false},
      {"config.INI", false},
      {"zephskin", false},
      {"zephplaylist.xml", false},
      {".zeph-scratch.12.3.setup.exe", false},
      {".download-12-3", false},
      {"zephplayer2", true},
      {"update.exe.exe", true},
      {"setup-update.exe", true},
      {"zeph.ini.bak", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Update::IsPlainPackageName(c.name), c.ok) << '"' << c.name << '"';
}

// Only unreserved bytes (letters, digits, "-", ".", "_", "~") stay as they are. Every other byte
// becomes %XX in upper-case hex, and UTF-8 text is escaped byte by byte, so one CJK character
// gives three escapes.
TEST(UpdateRules, PercentEncodingKeepsOnlyUnreservedBytes) {
  EXPECT_EQ(Update::PercentEncode("Setup-2.1_x~.exe"), "Setup-2.1_x~.exe");
  EXPECT_EQ(Update::PercentEncode("a b?c#d%e&f+g"), "a%20b%3Fc%23d%25e%26f%2Bg");
  EXPECT_EQ(Update::PercentEncode("包"), "%E5%8C%85");
}

// Only plain decimal digits that fit an int32 are taken: 2147483647 passes and one more fails,
// while a sign, blank, letter or empty text gives nullopt.
TEST(UpdateRules, ContentLengthIsTrustedOnlyWhenInRange) {
  struct Case { const char* text; std::optional<std::int32_t> want; };
  const Case cases[] = {
      {"0", 0},          {"20000", 20000},       {"2147483647", 2147483647}, {"2147483648", std::nullopt},
      {"", std::nullopt}, {"-1", std::nullopt},  {"+5", std::nullopt},       {"12a", std::nullopt},
      {" 12", std::nullopt}, {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Update::ParseContentLength(c.text), c.want) << '"' << c.text << '"';
}

// Text that is not a three-digit number parses to 0, and only 200 to 299 count as success, so
// redirects fail like 404 and 500.
TEST(UpdateRules, StatusCodes) {
  struct Case { const char* text; int code; bool success; };
  const Case cases[] = {{"200", 200, true}, {"204", 204, true}, {"299", 299, true}, {"301", 301, false},
                        {"404", 404, false}, {"500", 500, false}, {"", 0, false}, {"2000", 0, false},
                        {"20x", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Update::ParseStatusCode(c.text), c.code) << c.text;
    EXPECT_EQ(Update::IsSuccessStatus(Update::ParseStatusCode(c.text)), c.success) << c.text;
  }
}

}  // namespace
