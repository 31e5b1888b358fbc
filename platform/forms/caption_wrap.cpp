/*
 * Breaks a caption into lines. Each line feed starts a paragraph, and a carriage return just
 * before it is dropped. Units cuts a paragraph into runs of blanks, single wide characters and
 * runs of other characters. WrapParagraph adds each non-blank unit to the line while the LineFits
 * callback accepts it. Blanks wait for the next unit, so blanks at a break or at a paragraph's end
 * vanish. Every paragraph, even an empty one, yields at least one line.
 */
#include "platform/forms/caption_wrap.h"

namespace forms {
namespace {

enum class Kind { Blank, Wide, Word };

struct Unit {
  Kind kind;
  std::string_view text;
};

// The code point at s[i], advancing i; a broken sequence counts as one character.
char32_t Next(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  // The lead byte sets how many continuation bytes follow and which of its bits count. For "é"
  // (0xC3 0xA9), extra is 1 and cp starts at 0x03, becoming (0x03 << 6) | 0x29 = 0xE9.
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  for (int k = 0; k < extra && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

Kind KindOf(char32_t cp) {
  if (cp == U' ' || cp == U'\t') return Kind::Blank;
  return BreaksAnywhere(cp) ? Kind::Wide : Kind::Word;
}

// Runs of blanks, single wide characters and runs of everything else.
std::vector<Unit> Units(std::string_view s) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const Kind kind = KindOf(Next(s, i));
    if (kind != Kind::Wide) {
      // The run goes on while the next character is of its kind.
      for (std::size_t j = i; j < s.size() && KindOf(Next(s, j)) == kind;) i = j;
    }
    units.push_back({kind, s.substr(start, i - start)});
  }
  return units;
}

void WrapParagraph(std::string_view paragraph, const LineFits& fits, std::vector<std::string>& lines) {
  std::string line, blanks;
  for (const Unit& u : Units(paragraph)) {
    if (u.kind == Kind::Blank) {
      blanks += u.text;
      continue;
    }
    if (line.empty()) {
      line = blanks + std::string(u.text);  // the paragraph's leading blanks stay
    } else if (std::string candidate = line + blanks + std::string(u.text); fits(candidate)) {
      line = std::move(candidate);
    } else {
      lines.push_back(std::move(line));
      line = std::string(u.text);
    }
    blanks.clear();
  }
  lines.push_back(std::move(line));
}

}  // namespace

bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
}

std::vector<std::string> WrapCaption(std::string_view caption, const LineFits& fits) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = caption.find('\n', start);
    std::string_view paragraph = caption.substr(start, end == std::string_view::npos ? end : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, fits, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace forms
