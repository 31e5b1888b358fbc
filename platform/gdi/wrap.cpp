/*
 * Splits a paragraph into lines by measuring units: runs of blanks, runs of other non-wide
 * characters, and single wide characters, so a break can fall between any two wide characters or
 * where a word meets one. A unit joins the open line when it fits together with the blanks before
 * it; otherwise the line is closed, the blanks are dropped and the unit starts the next line.
 */
#include "platform/gdi/wrap.h"

namespace platform::gdi {
namespace {

enum class Kind { Blank, Wide, Word };

Kind KindOf(char32_t cp) {
  if (cp == U' ' || cp == U'\t') return Kind::Blank;
  return BreaksAnywhere(cp) ? Kind::Wide : Kind::Word;
}

}  // namespace

bool BreaksAnywhere(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
}

std::vector<LineSpan> WrapParagraph(std::span<const char32_t> text, std::span<const int> advances, int room) {
  std::vector<LineSpan> lines;
  LineSpan line;
  bool open = false;
  long long width = 0, blanks = 0;  // of the open line; of the blanks since its last unit
  // The units are runs of blanks, single wide characters and runs of everything else.
  for (std::size_t i = 0; i < text.size();) {
    const Kind kind = KindOf(text[i]);
    std::size_t end = i + 1;
    long long w = advances[i];
    if (kind != Kind::Wide)
      for (; end < text.size() && KindOf(text[end]) == kind; ++end) w += advances[end];
    if (kind == Kind::Blank) {
      blanks = w;
    } else if (!open) {
      line = {0, end};
      width = blanks + w;
      open = true;
    } else if (width + blanks + w <= room) {
      line.end = end;
      width += blanks + w;
    } else {
      lines.push_back(line);
      line = {i, end};
      width = w;
    }
    if (kind != Kind::Blank) blanks = 0;
    i = end;
  }
  lines.push_back(line);
  return lines;
}

}  // namespace platform::gdi
