#include "platform/base/text.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Bytes of the bad sequence at the start of a UTF-8 text: its first byte and the
// continuation bytes that follow it, as many as that byte announces. A character after a
// cut-off sequence is never swallowed with it.
std::size_t BadUtf8Length(std::string_view s) {
  const auto c = static_cast<unsigned char>(s.front());
  const std::size_t announced = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
  std::size_t n = 1;
  while (n < announced && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}

// A byte that starts no character of code page 936 is bad on its own; what follows it is
// read afresh.
std::size_t BadAnsiLength(std::string_view) { return 1; }

// One conversion with iconv; each bad sequence becomes one '?'.
std::string Convert(const char* to, const char* from, std::string_view in, std::size_t (*badLength)(std::string_view)) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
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

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Byte offset of the character with 0-based index i, or s.size() when past the end.
std::size_t ByteOffset(std::string_view s, std::size_t i) {
  std::size_t pos = 0;
  while (i > 0 && pos < s.size()) {
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    --i;
  }
  return pos;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) { return Convert("CP936", "UTF-8", utf8, BadUtf8Length); }
std::string AnsiToUtf8(std::string_view ansi) { return Convert("UTF-8", "CP936", ansi, BadAnsiLength); }

std::string_view AnsiPrefix(std::string_view ansi, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < ansi.size()) {
    std::size_t step = (IsLead(static_cast<unsigned char>(ansi[pos])) && pos + 1 < ansi.size()) ? 2 : 1;
    if (pos + step > maxBytes) break;
    pos += step;
  }
  return ansi.substr(0, pos);
}

std::size_t Len(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string Mid(std::string_view s, std::size_t start, std::size_t length) {
  if (start == 0) start = 1;
  std::size_t b = ByteOffset(s, start - 1);
  if (b >= s.size()) return {};
  std::string_view rest = s.substr(b);
  if (length == std::string_view::npos) return std::string(rest);
  return std::string(rest.substr(0, ByteOffset(rest, length)));
}

std::string Left(std::string_view s, std::size_t length) { return std::string(s.substr(0, ByteOffset(s, length))); }

std::string Right(std::string_view s, std::size_t length) {
  std::size_t n = Len(s);
  return length >= n ? std::string(s) : std::string(s.substr(ByteOffset(s, n - length)));
}

std::size_t InStr(std::size_t start, std::string_view s, std::string_view what, bool textCompare) {
  if (start == 0) start = 1;
  const std::size_t from = ByteOffset(s, start - 1);
  if (what.empty()) return start <= Len(s) + 1 ? start : 0;
  std::size_t hit = std::string_view::npos;
  if (!textCompare) {
    hit = s.find(what, from);
  } else {
    std::string ls = LCase(s), lw = LCase(what);
    hit = std::string_view(ls).find(lw, from);
  }
  return hit == std::string_view::npos ? 0 : Len(s.substr(0, hit)) + 1;
}

std::string LCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

std::string UCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

std::string Replace(std::string_view s, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = s.find(what, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(with);
    pos = hit + what.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::string Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace platform
