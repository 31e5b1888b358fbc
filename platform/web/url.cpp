/*
 * Resolves references against a base address and converts between local paths and file URLs.
 * ResolveUrl cleans the reference and returns it as is when it has its own scheme; otherwise Split
 * and SplitTail cut the base into scheme, authority, path, query and fragment, the reference is
 * joined to those parts, and RemoveDots normalizes the merged path. The split parts are views into
 * the strings they came from, so those strings must outlive them.
 */
#include "platform/web/url.h"

#include <algorithm>
#include <vector>

#include "platform/base/text.h"

namespace platform {
namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Trims C0 controls, space and NUL from both ends and removes every tab, line feed and carriage
// return inside: " a\tb\n" gives "ab".
std::string Clean(std::string_view reference) {
  // C0 controls and space.
  static constexpr char kBlanks[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10"
                                    "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x20";
  reference = TrimAscii(reference, std::string_view(kBlanks, sizeof kBlanks));  // its closing NUL is the 33rd
  std::string out;
  for (char c : reference) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

struct UrlParts {
  std::string scheme;
  bool hasAuthority = false;
  std::string_view authority;
  std::string_view path;
  std::string_view query;     // with its "?"
  std::string_view fragment;  // with its "#"
};

// Path, query and fragment of what follows the authority (or of a relative reference).
void SplitTail(std::string_view rest, UrlParts& parts) {
  // The fragment is cut first, so a '?' after '#' stays in it: "a?b#c?d" gives path "a", query
  // "?b", fragment "#c?d".
  const auto hash = rest.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = rest.substr(hash);
    rest = rest.substr(0, hash);
  }
  const auto question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = rest.substr(question);
    rest = rest.substr(0, question);
  }
  parts.path = rest;
}

UrlParts Split(std::string_view url) {
  UrlParts parts;
  parts.scheme = UrlScheme(url);
  std::string_view rest = url.substr(parts.scheme.empty() ? 0 : parts.scheme.size() + 1);
  if (rest.substr(0, 2) == "//") {
    parts.hasAuthority = true;
    rest.remove_prefix(2);
    // The authority runs to the first '/', '?' or '#', so the path left after it is empty or
    // starts with '/'.
    const auto end = std::min(rest.find_first_of("/?#"), rest.size());
    parts.authority = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  SplitTail(rest, parts);
  return parts;
}

// Dot-segment removal on an absolute path.
std::string RemoveDots(std::string_view path) {
  // The path must start with '/'. ".." drops the previous segment but never climbs above the root,
  // and a final "." or ".." leaves an empty segment so the result ends in '/': "/a/b/../c/./"
  // gives "/a/c/", "/a/.." gives "/".
  std::vector<std::string_view> segments;
  std::string_view rest = path.substr(1);
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (segment == "." || segment == "..") {
      if (segment == ".." && !segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    rest.remove_prefix(slash + 1);
  }
  std::string out;
  for (const auto& segment : segments) {
    out += '/';
    out += segment;
  }
  return out.empty() ? "/" : out;
}

// For these schemes, backslashes before a reference's query or fragment count as slashes.
bool IsSpecial(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "ftp";
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string UrlScheme(std::string_view url) {
  if (url.empty() || !IsAlpha(url.front())) return {};
  std::size_t i = 1;
  while (i < url.size() && (IsAlpha(url[i]) || IsDigit(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.')) ++i;
  if (i >= url.size() || url[i] != ':') return {};
  return LCase(url.substr(0, i));
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
  std::string ref = Clean(reference);
  if (!UrlScheme(ref).empty()) return ref;
  const UrlParts b = Split(base);
  // A base without scheme or authority, such as about:blank, cannot anchor a relative reference,
  // so the cleaned reference comes back unchanged.
  if (b.scheme.empty() || !b.hasAuthority) return ref;
  if (IsSpecial(b.scheme)) {
    const auto end = std::min(ref.find_first_of("?#"), ref.size());
    // Only before the query or fragment: "\img\a.png?x=\y" becomes "/img/a.png?x=\y".
    std::replace(ref.begin(), ref.begin() + static_cast<std::ptrdiff_t>(end), '\\', '/');
  }
  const std::string origin = b.scheme + "://" + std::string(b.authority);
  const std::string basePath = b.path.empty() ? "/" : std::string(b.path);
  // A reference starting with "//" takes only the base's scheme, and its path is not normalized.
  if (ref.substr(0, 2) == "//") return b.scheme + ":" + ref;
  // Empty or fragment-only: the base without its fragment, plus the reference.
  if (ref.empty() || ref.front() == '#') {
    return origin + std::string(b.path) + std::string(b.query) + ref;
  }
  if (ref.front() == '?') return origin + basePath + ref;
  UrlParts r;
  SplitTail(ref, r);
  std::string path(r.path);
  if (path.empty() || path.front() != '/') {
    path = basePath.substr(0, basePath.rfind('/') + 1) + path;
  }
  return origin + RemoveDots(path) + std::string(r.query) + std::string(r.fragment);
}

std::string FileUrlFromPath(std::string_view path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "file://";
  if (path.empty() || (path.front() != '/' && path.front() != '\\')) out += '/';
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += '/';
    } else if (byte <= 0x20 || byte == 0x7F || c == '%' || c == '#' || c == '?') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> PathFromFileUrl(std::string_view url) {
  if (UrlScheme(url) != "file") return std::nullopt;
  std::string_view rest = url.substr(5);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string host = LCase(rest.substr(0, slash));
  if (!host.empty() && host != "localhost") return std::nullopt;
  rest.remove_prefix(slash);
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A '%' without two hex digits after it is kept literally.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

}  // namespace platform
