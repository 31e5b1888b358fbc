/*
 * Implements the runtime's string functions over UTF-8 and the conversion to and from code page
 * 936. Conversions go through iconv, which writes one '?' for each bad sequence and resumes after
 * it. The character-counted functions (Len, Mid, Left, Right, InStr) step over continuation bytes,
 * so they count code points, not bytes. Case mapping decodes each character with the strict
 * DecodeUtf8 and looks it up in the range tables of case_tables.inc. ASCII bytes go through the
 * inline helpers instead.
 */
#include "platform/base/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the bad (or unconvertible) sequence at the start of a UTF-8 text.
std::size_t BadUtf8Length(std::string_view s) { return DecodeUtf8(s, 0).length; }

// A byte that starts no character of code page 936 is bad on its own; what follows it is
// read afresh.
std::size_t BadAnsiLength(std::string_view) { return 1; }

// One conversion with iconv; each bad sequence becomes one '?'.
std::string Convert(const char* to, const char* from, std::string_view in, std::size_t (*badLength)(std::string_view)) {
  iconv_t cd = iconv_open(to, from);
  // When iconv cannot open the pair of code pages, the input comes back unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    // iconv advances src/left and dst/room itself, so whatever it produced before stopping is
    // appended before the error is examined.
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    // E2BIG only means buf is full, and the loop empties it and calls again. Any other error
    // leaves src at the bad bytes, which badLength skips; it always returns at least 1, so the
    // loop advances. E.g. UTF-8 "a\xC3": 'a' converts, the cut-off \xC3 takes one byte, and the
    // result is "a?".
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      const std::size_t skip = badLength(std::string_view(src, left));
      out.push_back('?');
      src += skip;
      left -= skip;
    }
  }
  iconv_close(cd);
  return out;
}

// Lead bytes of code page 936 run from 0x81 to 0xFE; any other byte is a character on its own.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Byte offset of the character with 0-based index i, or s.size() when past the end.
std::size_t ByteOffset(std::string_view s, std::size_t i) {
  std::size_t pos = 0;
  // Each step passes one byte and the continuation bytes after it. E.g. "aéb" (61 C3 A9 62) with i
  // = 2: the first step ends at 1, the second skips A9 and ends at 3, where 'b' starts.
  while (i > 0 && pos < s.size()) {
    ++pos;
    while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos]))) ++pos;
    --i;
  }
  return pos;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, BadUtf8Length); }
std::string AnsiToUtf8(std::string_view ansi) { return Convert("UTF-8", "CP936", ansi, BadAnsiLength); }

std::string_view AnsiPrefix(std::string_view ansi, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < ansi.size()) {
    // A lead byte counts as a pair only when a byte follows it. E.g. maxBytes 3 over 61 B0 A1 62:
    // 'a' ends at 1, the pair ends at 3 and fits, and 'b' would reach 4, so 3 bytes are kept.
    std::size_t step = (IsLead(static_cast<unsigned char>(ansi[pos])) && pos + 1 < ansi.size()) ? 2 : 1;
    if (pos + step > maxBytes) break;
    pos += step;
  }
  return ansi.substr(0, pos);
}

std::size_t Len(std::string_view s) {
  std::size_t n = 0;
  // Only 10xxxxxx bytes are skipped, so every other byte, even an invalid one, counts as one
  // character.
  for (char c : s)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

std::string Mid(std::string_view s, std::size_t start, std::size_t length) {
  // A start of 0 is read as 1, and a start past the last character gives "".
  if (start == 0) start = 1;
  std::size_t b = ByteOffset(s, start - 1);
  if (b >= s.size()) return {};
  std::string_view rest = s.substr(b);
  // Without a length, the rest of the text is returned; otherwise length counts characters from
  // start.
  if (length == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, ByteOffset(rest, length)));
}

std::string Left(std::string_view s, std::size_t length) { return std::string(s.substr(0, ByteOffset(s, length))); }

std::string Right(std::string_view s, std::size_t length) {
  std::size_t n = Len(s);
  // Skips n - length characters from the front. E.g. Right("aéb", 2): n = 3, one character is
  // skipped, the offset is 1, and the result is "éb".
  return length >= n ? std::string(s) : std::string(s.substr(ByteOffset(s, n - length)));
}

std::size_t InStr(std::size_t start, std::string_view s, std::string_view what, bool textCompare) {
  if (start == 0) start = 1;
  const std::size_t from = ByteOffset(s, start - 1);
  // An empty what is found at start itself while start is at most one past the last character,
  // else 0.
  if (what.empty()) return start <= Len(s) + 1 ? start : 0;
  if (!textCompare) {
    const std::size_t hit = s.find(what, from);
    // The byte offset of the hit becomes a 1-based character position by counting the characters
    // before it.
    return hit == std::string_view::npos ? 0 : Len(s.substr(0, hit)) + 1;
  }
  // Lower-casing may change a character's byte length but never the count of characters.
  const std::string ls = LCase(s), lw = LCase(what);
  const std::size_t hit = std::string_view(ls).find(lw, ByteOffset(ls, start - 1));
  return hit == std::string_view::npos ? 0 : Len(std::string_view(ls).substr(0, hit)) + 1;
}

namespace {

// A run of code points from first to last in which first, first + step, first + 2·step and so on
// map to themselves plus delta.
struct CaseRange {
  char32_t first, last;
  char32_t step;
  std::int32_t delta;
};
#include "platform/base/case_tables.inc"

template <std::size_t N>
char32_t MapCase(const CaseRange (&table)[N], char32_t c) {
  const CaseRange* end = table + N;
  // lower_bound finds the first range whose last is not below c, which needs the table sorted by
  // last. A code point outside [first, last] or off the step keeps its case; with a range {0x41,
  // 0x5A, 1, 32}, 'C' (0x43) would become 0x63.
  const CaseRange* r = std::lower_bound(table, end, c, [](const CaseRange& range, char32_t v) { return range.last < v; });
  if (r == end || c < r->first || (c - r->first) % r->step != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + r->delta);
}

void AppendUtf8(std::string& out, char32_t cp) {
  // The branches follow the UTF-8 length ranges: 0xE9 is below 0x800 and becomes C3 A9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Every letter of the text in the other case, as the runtime does; bytes that are no
// UTF-8 stay as they are.
template <std::size_t N>
std::string MapText(std::string_view s, const CaseRange (&table)[N], char (*ascii)(char)) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // ASCII bytes skip decoding, so only A–Z and a–z change among them.
    if (b < 0x80) {
      out += ascii(s[i]);
      ++i;
      continue;
    }
    const Utf8Char c = DecodeUtf8(s, i);
    if (c.valid) {
      AppendUtf8(out, MapCase(table, c.cp));
    } else {
      // A bad sequence is copied unchanged, as many bytes as DecodeUtf8 took.
      out.append(s.substr(i, c.length));
    }
    i += c.length;
  }
  return out;
}

// Plain functions give the constexpr helpers an address to pass to MapText.
char LowerChar(char c) { return LowerAscii(c); }
char UpperChar(char c) { return UpperAscii(c); }

}  // namespace

std::string LCase(std::string_view s) { return MapText(s, kLowerRanges, LowerChar); }

std::string UCase(std::string_view s) { return MapText(s, kUpperRanges, UpperChar); }

std::string Replace(std::string_view s, std::string_view what, std::string_view with) {
  // An empty what would be found at every position without moving pos.
  if (what.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = s.find(what, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(with);
    // The search resumes after the match, so matches never overlap and the text of with is never
    // searched: Replace("aaa", "aa", "b") gives "ba".
    pos = hit + what.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::string Trim(std::string_view s) { return std::string(TrimAscii(s, " ")); }

std::string_view TrimAscii(std::string_view s, std::string_view chars) {
  const std::size_t first = s.find_first_not_of(chars);
  // Empty or all-blank input gives an empty view; a non-empty result points into s, which must
  // outlive it.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Only ASCII letters fold; any other byte must match exactly.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

Utf8Char DecodeUtf8(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t trail;
  char32_t cp;
  char32_t min;  // the smallest value not written shorter
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    // C0, C1 and F5–FF can start only overlong or out-of-range forms, and 80–BF are continuation
    // bytes, so each is bad on its own with length 1.
    return {U'\uFFFD', 1, false};
  }
  std::size_t n = 1;
  // Continuation bytes are taken only while the sequence needs them and stop at the text's end or
  // at any other byte. E.g. E4 B8 41: E4 wants two, B8 is taken, 41 is not, so n = 2 and 41 starts
  // the next character.
  for (; n <= trail && i + n < s.size() && IsContinuation(byte(i + n)); ++n) cp = (cp << 6) | (byte(i + n) & 0x3F);
  const bool whole = n == trail + 1;
  // E0 80 80 decodes to 0, below 0x800, and is bad with length 3; F4 90 80 80 passes U+10FFFF; ED
  // A0 80 is a surrogate.
  if (!whole || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {U'\uFFFD', n, false};
  return {cp, n, true};
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char c = DecodeUtf8(s, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

}  // namespace platform
