#include "platform/xml/markup.h"

#include <array>

namespace platform {
namespace {

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Bytes that become references: in attribute values and in character data.
constexpr std::array<bool, 256> SpecialBytes(bool attribute) {
  std::array<bool, 256> table{};
  for (int c = 1; c < 32; ++c) table[c] = true;
  // A reader turns a written CR into a line feed; only a reference keeps it.
  if (!attribute) table['\t'] = table['\n'] = false;
  table['&'] = table['<'] = true;
  (attribute ? table['"'] : table['>']) = true;
  return table;
}

constexpr std::array<bool, 256> kAttributeSpecial = SpecialBytes(true);
constexpr std::array<bool, 256> kTextSpecial = SpecialBytes(false);

void AppendEscaped(std::string& out, std::string_view text, const std::array<bool, 256>& special) {
  text = UpToNul(text);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const char* run = p;
    while (p != end && !special[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: {
        const char reference[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
        out.append(reference, sizeof reference);
      }
    }
  }
}

}  // namespace

void AppendAttributeText(std::string& out, std::string_view text) { AppendEscaped(out, text, kAttributeSpecial); }

void AppendCharacterData(std::string& out, std::string_view text) {
  text = UpToNul(text);
  // A reader drops text made of blanks alone; a reference for the first one keeps it.
  if (!text.empty() && text.find_first_not_of(" \t\n\r") == std::string_view::npos) {
    const char first[] = {'&', '#', static_cast<char>('0' + text[0] / 10), static_cast<char>('0' + text[0] % 10), ';'};
    out.append(first, sizeof first);
    text.remove_prefix(1);
  }
  AppendEscaped(out, text, kTextSpecial);
}

void AppendComment(std::string& out, std::string_view text) {
  text = UpToNul(text);
  out += "<!--";
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Only "-->" would end the comment early; a comment read from a file never holds it.
    if (text[i] == '-' && i > 0 && text[i - 1] == '-' && i + 1 < text.size() && text[i + 1] == '>') out += ' ';
  }
  out += "-->";
}

void AppendCData(std::string& out, std::string_view text) {
  text = UpToNul(text);
  out += "<![CDATA[";
  for (std::size_t end; (end = text.find("]]>")) != std::string_view::npos; text.remove_prefix(end + 2)) {
    out.append(text.data(), end + 2);
    out += "]]><![CDATA[";
  }
  out.append(text.data(), text.size());
  out += "]]>";
}

void AppendProcessingInstruction(std::string& out, std::string_view target, std::string_view text) {
  text = UpToNul(text);
  out += "<?";
  out += UpToNul(target);
  if (!text.empty()) out += ' ';
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '?' && i + 1 < text.size() && text[i + 1] == '>') out += ' ';
  }
  out += "?>";
}

}  // namespace platform
