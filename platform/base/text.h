#pragma once
// Text inside the system is UTF-8. The platform's "ANSI" side (INI files, fixed-size
// records, process command lines of the platform) is code page 936, whatever the locale.
// The runtime's string functions count characters (code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Code page 936 <-> UTF-8. Bytes that cannot be converted become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
// The longest prefix of an ANSI string of at most maxBytes that ends on a character
// boundary (a lead byte is never left without its trail byte).
std::string_view AnsiPrefix(std::string_view ansi, std::size_t maxBytes);

// Characters of a UTF-8 string (Len).
std::size_t Len(std::string_view s);
// Mid(s, start[, length]) with a 1-based start in characters; out-of-range parts give "".
std::string Mid(std::string_view s, std::size_t start, std::size_t length = std::string_view::npos);
std::string Left(std::string_view s, std::size_t length);
std::string Right(std::string_view s, std::size_t length);
// InStr: 1-based character position of what in s at or after start, 0 when absent.
// textCompare ignores the case of letters (vbTextCompare).
std::size_t InStr(std::size_t start, std::string_view s, std::string_view what, bool textCompare = false);
inline std::size_t InStr(std::string_view s, std::string_view what, bool textCompare = false) {
  return InStr(1, s, what, textCompare);
}
// Every letter in the other case, as the runtime does (Latin, Greek, Cyrillic, fullwidth
// ...; CJK text has no case). A letter whose other case is more than one character, and
// bytes that are no UTF-8, stay as they are. Protocol names compare with the ASCII
// helpers below.
std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
// Every occurrence, left to right, non-overlapping; an empty what returns s unchanged.
std::string Replace(std::string_view s, std::string_view what, std::string_view with);
// Trim removes spaces at both ends, as the runtime does (not tabs).
std::string Trim(std::string_view s);
// s without any of chars at either end. Each format names its own blanks.
std::string_view TrimAscii(std::string_view s, std::string_view chars);
inline constexpr std::string_view kSpaceTabCrLf = " \t\r\n";

// One character of UTF-8 text, decoded strictly: overlong forms, surrogates, values past
// U+10FFFF, stray continuation bytes and cut-off sequences are bad.
struct Utf8Char {
  char32_t cp = 0;         // U+FFFD when bad
  std::size_t length = 0;  // bytes taken; a bad sequence takes its first byte and the
                           // continuation bytes that byte announces, never a character after it
  bool valid = false;
};
// The character starting at s[i]; i < s.size().
Utf8Char DecodeUtf8(std::string_view s, std::size_t i);
bool IsValidUtf8(std::string_view s);

}  // namespace platform
