/*
 * Works out a pop-up window's size and corner position from its page's HTML. Width and height are
 * cut out between marker strings and read as plain decimals. They are then scaled by a rule into
 * window and browser extents, or replaced by the rule's fallback. The result is capped to the room
 * left near the screen's bottom-right corner and placed there, in twips. Close links are told
 * apart by a case-insensitive test.
 */
#include "shell/popup_page.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/base/text.h"

namespace popup_page {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The value starts after the first open marker and is cut at any second one, so a close marker of
// a later value is never taken. With no open marker the value is absent. With an open marker but
// no close marker it is present and unclosed, holding the rest up to the next open marker.
SizeValue FindSizeValue(std::string_view html, std::string_view open, std::string_view close) {
  const std::size_t at = html.find(open);
  if (at == std::string_view::npos) return {};
  std::string_view piece = html.substr(at + open.size());
  piece = piece.substr(0, piece.find(open));
  const std::size_t end = piece.find(close);
  if (end == std::string_view::npos) return {true, std::string(piece), false};
  return {true, std::string(piece.substr(0, end)), true};
}

SizeValue PageWidth(std::string_view html) { return FindSizeValue(html, kWidthOpen, kWidthClose); }
SizeValue PageHeight(std::string_view html) { return FindSizeValue(html, kHeightOpen, kHeightClose); }

// Accepts blanks, an optional '+', digits, then optionally a dot with at least one digit, then
// blanks. So "12.", "-5" and "1e3" give nothing.
std::optional<double> ParseSizeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == start) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == fraction) return std::nullopt;
  }
  const std::size_t end = i;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
  if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
  if (value > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  return value;
}

std::optional<double> SizeNumber(const SizeValue& value) {
  if (!value.present || !value.closed) return std::nullopt;
  return ParseSizeNumber(value.text);
}

// A non-empty value that is unclosed or not a number neither sets its dimension nor falls back:
// that dimension keeps the current size.
bool FallsBack(const SizeValue& value) { return !value.present || value.text.empty(); }

PopupSize ApplyPageSize(const PopupSize& current, const SizeValue& width, const SizeValue& height,
                        const SizeRule& rule) {
  PopupSize next = current;
  // For example, width "400" with windowX 15 gives a window width of 6000.
  if (const auto w = SizeNumber(width)) {
    next.window.width = rule.windowX * *w;
    next.browser.width = rule.browser * *w;
  }
  if (const auto h = SizeNumber(height)) {
    next.window.height = rule.windowY * *h;
    next.browser.height = rule.browser * *h;
  }
  // Either value missing or empty replaces both dimensions of window and browser, even one that
  // was set just above.
  if (FallsBack(width) || FallsBack(height)) {
    next.window = rule.fallback;
    next.browser = {rule.fallback.width - kBrowserLeft, rule.fallback.height - kBrowserTop};
  }
  return next;
}

PopupSize CapSize(const PopupSize& size, const Extent& limit) {
  PopupSize capped = size;
  capped.window.width = std::min(size.window.width, limit.width);
  capped.window.height = std::min(size.window.height, limit.height);
  // The browser's limit is reduced by its offset inside the window.
  capped.browser.width = std::min(size.browser.width, limit.width - kBrowserLeft);
  capped.browser.height = std::min(size.browser.height, limit.height - kBrowserTop);
  return capped;
}

Area InTwips(const RECT& pixels, double twipsPerPixelX, double twipsPerPixelY) {
  return {pixels.left * twipsPerPixelX, pixels.top * twipsPerPixelY, pixels.right * twipsPerPixelX,
          pixels.bottom * twipsPerPixelY};
}

// Each limit is the smaller of the work area's size and the room from its start to the corner
// margin, and never below 0. For example, a screen 19200 wide with a work area from 0 to 19200
// gives a width limit of 19060.
Extent CornerLimit(const Extent& screen, const Area& work) {
  // CornerPlace keeps 140 twips to the screen's right edge and 650 to its bottom edge.
  return {std::max(0.0, std::min(work.right - work.left, screen.width - 140 - work.left)),
          std::max(0.0, std::min(work.bottom - work.top, screen.height - 650 - work.top))};
}

// For example, a 19200×14400 screen and a 6000×4000 window give a place of (13060, 9750).
Place CornerPlace(double screenWidth, double screenHeight, const Extent& window) {
  return {screenWidth - window.width - 140, screenHeight - (window.height + 650)};
}

bool IsCloseLink(std::string_view url) { return platform::LCase(url).find("close://") != std::string::npos; }

}  // namespace popup_page
