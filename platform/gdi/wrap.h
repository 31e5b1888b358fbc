#pragma once
// Where DT_WORDBREAK ends a line: at blanks between words and between any two CJK or
// full-width characters.
#include <cstddef>
#include <span>
#include <vector>

namespace platform::gdi {

// CJK ideographs, kana, hangul and full-width forms: a line may break before or after one.
bool BreaksAnywhere(char32_t cp);

// One line of a paragraph: its characters [begin, end).
struct LineSpan {
  std::size_t begin = 0, end = 0;
  friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

// Fills each line of a paragraph (text without line feeds) with as much as fits in room
// pixels, advances[i] being the width of text[i]. Blanks at a break are dropped and so
// are trailing ones; the paragraph's leading blanks stay. A word too long for a line of
// its own stays whole (it is clipped when drawn, not split). Always at least one line.
std::vector<LineSpan> WrapParagraph(std::span<const char32_t> text, std::span<const int> advances, int room);

}  // namespace platform::gdi
