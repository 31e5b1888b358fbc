#include "updater/update_rules.h"

#include <cstdint>
#include <cstdio>

#include "platform/base/arith.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace Update {
namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

platform::Date CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
  return platform::Date{y, m, d};
}

// Reads one run of digits; a run too long for any date field fails.
bool ReadNumber(std::string_view& s, int& out) {
  std::size_t i = 0;
  long value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    if (value > 99999) return false;
    ++i;
  }
  if (i == 0) return false;
  out = static_cast<int>(value);
  s.remove_prefix(i);
  return true;
}

bool ReadSlash(std::string_view& s) {
  if (s.empty() || s.front() != '/') return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::string FormatDateYMD(const platform::Date& d) {
  return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
}

std::optional<platform::Date> ParseDateYMD(std::string_view text) {
  platform::Date d;
  if (!ReadNumber(text, d.year) || !ReadSlash(text) || !ReadNumber(text, d.month) || !ReadSlash(text) ||
      !ReadNumber(text, d.day) || !text.empty()) {
    return std::nullopt;
  }
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12) return std::nullopt;
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

platform::Date AddDays(const platform::Date& d, int n) {
  return CivilFromDays(DaysFromCivil(d.year, d.month, d.day) + n);
}

int DeferralDays(float r) {
  // The runtime multiplies in single precision and rounds halves to even.
  const float scaled = r * 14.0f;
  return static_cast<int>(platform::RoundHalfEven(scaled)) + 1;
}

namespace {

// Blanks (UTF-8) that a command line or a file dialog would not show at either end.
constexpr std::string_view kBlanks[] = {
    " ",  "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200a", "\u200b", "\u202f", "\u205f", "\u3000", "\ufeff",
};

bool StartsOrEndsWithBlank(std::string_view name) {
  for (std::string_view blank : kBlanks) {
    if (name.starts_with(blank) || name.ends_with(blank)) return true;
  }
  return false;
}

// What the program folder ships and what the programs write there. A program is started
// by its name without regard to case, with or without ".exe", so a name is compared so.
constexpr std::string_view kOwnNames[] = {"zephplayer", "update",     "zephdisplay.so", "zephskin",        "zeph.ini",
                                          "update.ini", "update.txt", "config.ini",     "zephplaylist.xml"};

bool NamesOwnFile(std::string_view name) {
  std::string lower = platform::LCase(name);
  if (lower.ends_with(".exe")) lower.resize(lower.size() - 4);
  for (std::string_view own : kOwnNames) {
    if (lower == own) return true;
  }
  return platform::IsScratchFileName(name) || platform::IsEarlierScratchFileName(name);
}

}  // namespace

// The name is checked, fetched, saved and started as the same bytes, so anything a later
// step could read differently (blanks at the ends, control characters) is refused here.
bool IsPlainPackageName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  if (StartsOrEndsWithBlank(name)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    // U+0080 to U+009F
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0) return false;
  }
  // The package is saved over the file of its name and started: never one of the programs' own.
  return !NamesOwnFile(name);
}

std::string PercentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::optional<std::int32_t> ParseContentLength(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

int ParseStatusCode(std::string_view text) {
  if (text.empty() || text.size() > 3) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace Update
