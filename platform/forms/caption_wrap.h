#pragma once
// How a label's caption breaks into lines within its width: at line feeds, at blanks
// between words, and between any two characters of CJK text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Whether a line of text fits the width it is to be drawn in.
using LineFits = std::function<bool(std::string_view line)>;

// Fills each line with as much as fits. Blanks at a break are dropped; a word too long
// for a line of its own stays whole (it is clipped when drawn, not split).
std::vector<std::string> WrapCaption(std::string_view caption, const LineFits& fits);

// CJK ideographs, kana, hangul and full-width forms: a line may break before or after one.
bool BreaksAnywhere(char32_t cp);

}  // namespace forms
