/*
 * Reads and rewrites INI-style profiles kept as ANSI bytes: each line is converted to UTF-8 and
 * classified as a section header, a key=value pair or anything else, with names compared without
 * case. A lookup takes the first matching key in any section of the right name. A write replaces
 * that key's line in place, inserts after the section's last key, or appends a new section.
 */
#include "platform/ini/ini.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/base/program_folder.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";

struct ProfileLine {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string name;
  std::string value;
};

// One line of UTF-8 text, without its line break.
ProfileLine Classify(std::string_view line) {
  ProfileLine out;
  const std::string_view t = platform::TrimAscii(line, kBlanks);
  if (t.empty() || t.front() == ';') return out;
  if (t.front() == '[') {
    // Text after ']' is ignored and a missing ']' takes the rest: "[Main]" gives substr(1, 4) =
    // "Main".
    const auto close = t.find(']');
    out.kind = ProfileLine::kSection;
    out.name = std::string(platform::TrimAscii(t.substr(1, close == std::string_view::npos ? t.npos : close - 1), kBlanks));
    return out;
  }
  const auto eq = t.find('=');
  // A line with no '=' counts as other; an empty name before '=' is still a key.
  if (eq == std::string_view::npos) return out;
  out.kind = ProfileLine::kKey;
  out.name = std::string(platform::TrimAscii(t.substr(0, eq), kBlanks));
  std::string_view v = platform::TrimAscii(t.substr(eq + 1), kBlanks);
  // One pair of matching quotes is stripped, so name = "a b" gives a b.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  out.value = std::string(v);
  return out;
}

// Lines of a text, each with its line break (the last may have none).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Each piece keeps its '\n', so piece sizes add up to byte offsets; empty text has no lines.
  while (start < text.size()) {
    const auto nl = text.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string_view WithoutBreak(std::string_view line) {
  // Strips a final '\n' and then one '\r', so a bare trailing '\r' also goes.
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Profiles are small; anything larger, or not a regular file, is no profile.
constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

bool ReadFileBytes(const std::string& fileName, std::string& bytes) {
  return platform::ReadRegularFile(platform::LocalPath(fileName), bytes, kMaxProfileBytes);
}

}  // namespace

namespace platform {

bool FindProfileValue(const std::string& fileText, const std::string& section, const std::string& key,
                      std::string& value) {
  bool inSection = false;
  // Keys before any section never match; a section name that repeats is searched again each time
  // it appears.
  for (std::string_view raw : SplitLines(fileText)) {
    const ProfileLine line = Classify(WithoutBreak(raw));
    if (line.kind == ProfileLine::kSection) {
      inSection = platform::EqualsNoCase(line.name, section);
    } else if (line.kind == ProfileLine::kKey && inSection && platform::EqualsNoCase(line.name, key)) {
      value = line.value;
      return true;
    }
  }
  return false;
}

std::string WithProfileValue(const std::string& fileBytes, const std::string& section, const std::string& key,
                             const std::string& value) {
  // Writes '\n' only when the file has line feeds and no CRLF; otherwise, an empty file included,
  // it writes CRLF.
  const std::string_view eol = fileBytes.find('\n') != std::string::npos && fileBytes.find("\r\n") == std::string::npos
                                   ? std::string_view("\n")
                                   : std::string_view("\r\n");
  const std::string keyAnsi = Utf8ToAnsi(key);
  const std::string valueAnsi = Utf8ToAnsi(value);
  const std::vector<std::string_view> lines = SplitLines(fileBytes);

  bool inSection = false;
  std::size_t sectionEnd = std::string::npos;  // where a new key of the section goes
  std::size_t offset = 0;
  for (std::string_view raw : lines) {
    const std::string_view body = WithoutBreak(raw);
    // Lines are classified as UTF-8, but offsets are counted in the ANSI bytes, so the splice
    // lands on the original line.
    const ProfileLine line = Classify(AnsiToUtf8(body));
    if (line.kind == ProfileLine::kSection) {
      inSection = platform::EqualsNoCase(line.name, section);
      // New keys go after the header of the section's first appearance, then move past each key
      // line in sections of that name, so blank and comment lines after the last key stay after
      // it.
      if (inSection && sectionEnd == std::string::npos) sectionEnd = offset + raw.size();
    } else if (inSection && line.kind == ProfileLine::kKey && platform::EqualsNoCase(line.name, key)) {
      // The existing name is kept as it is spelt in the file.
      const std::string_view name = platform::TrimAscii(body.substr(0, body.find('=')), kBlanks);
      // The line is rebuilt as name=value, which loses the blanks around the name and '=', but it
      // keeps its own break.
      std::string out = fileBytes.substr(0, offset);
      out.append(name).append("=").append(valueAnsi);
      out.append(raw.substr(body.size()));
      out.append(fileBytes.substr(offset + raw.size()));
      return out;
    } else if (inSection && line.kind == ProfileLine::kKey && sectionEnd != std::string::npos) {
      sectionEnd = offset + raw.size();
    }
    offset += raw.size();
  }

  std::string out = fileBytes;
  if (sectionEnd != std::string::npos) {
    std::string insert;
    // The section's last line may be the file's last one, without a break.
    if (sectionEnd > 0 && out[sectionEnd - 1] != '\n') insert.append(eol);
    insert.append(keyAnsi).append("=").append(valueAnsi).append(eol);
    out.insert(sectionEnd, insert);
    return out;
  }
  // When there is no section of that name, a new one is appended, after a break if the file lacks
  // a final one.
  if (!out.empty() && out.back() != '\n') out.append(eol);
  out.append("[").append(Utf8ToAnsi(section)).append("]").append(eol);
  out.append(keyAnsi).append("=").append(valueAnsi).append(eol);
  return out;
}

}  // namespace platform

DWORD GetPrivateProfileStringA(const std::string& section, const std::string& key, const std::string& def,
                               std::string& buffer, DWORD size, const std::string& fileName) {
  // A zero size leaves buffer as it is.
  if (size == 0) return 0;
  std::string bytes;
  // The platform drops trailing blanks of the default.
  std::string value = def.substr(0, def.find_last_not_of(' ') + 1);
  if (ReadFileBytes(fileName, bytes)) platform::FindProfileValue(platform::AnsiToUtf8(bytes), section, key, value);

  // The caller's buffer as the ANSI bytes the platform would see.
  std::string ansiBuffer = platform::Utf8ToAnsi(buffer);
  // Bytes past the copied value and its NUL keep what the caller's buffer held.
  if (ansiBuffer.size() < size) ansiBuffer.resize(size, '\0');
  const std::string ansiValue = platform::Utf8ToAnsi(value);
  const std::string_view cut = platform::AnsiPrefix(ansiValue, size - 1);
  std::copy(cut.begin(), cut.end(), ansiBuffer.begin());
  ansiBuffer[cut.size()] = '\0';
  buffer = platform::AnsiToUtf8(ansiBuffer);
  return static_cast<DWORD>(cut.size());
}

UINT GetPrivateProfileIntA(const std::string& section, const std::string& key, int def, const std::string& fileName) {
  std::string bytes;
  std::string value;
  // A missing file or key, or an empty value, gives def; a value with no digits gives 0.
  if (!ReadFileBytes(fileName, bytes) || !platform::FindProfileValue(platform::AnsiToUtf8(bytes), section, key, value) ||
      value.empty())
    return static_cast<UINT>(def);
  std::string_view digits = value;
  bool negative = false;
  if (digits.front() == '-' || digits.front() == '+') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    n = n * 10 + static_cast<std::uint32_t>(c - '0');  // wraps as the platform's does
  }
  // Digits stop at the first other character, so "12abc" gives 12; negative values wrap, so "-5"
  // gives 0xFFFFFFFB.
  return negative ? 0u - n : n;
}

BOOL WritePrivateProfileStringA(const std::string& section, const std::string& key, const std::string& value,
                                const std::string& fileName) {
  const std::string path = platform::LocalPath(fileName);
  std::string bytes;
  // A profile that exists but cannot be read is not silently replaced by a new one.
  if (!ReadFileBytes(fileName, bytes) && ::access(path.c_str(), F_OK) == 0) return FALSE;
  const std::string updated = platform::WithProfileValue(bytes, section, key, value);
  return platform::ReplaceFileContents(path, updated) ? TRUE : FALSE;
}
