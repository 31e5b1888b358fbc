#pragma once
// The rules of the pop-up pages (the corner pop-up and the exit page): the page-size
// comments a page states its size in, what a size value must look like to count, how a
// window and its browser take the size, where the corner pop-up sits and how it slides
// away, and the close link. Pure: the windows do the sizing and moving.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace popup_page {

inline constexpr std::string_view kWidthOpen = "<!--<width>";
inline constexpr std::string_view kWidthClose = "</width>-->";
inline constexpr std::string_view kHeightOpen = "<!--<height>";
inline constexpr std::string_view kHeightClose = "</height>-->";

// What the page says for one dimension. Absent: the opening marker does not occur at all,
// which is not the same as an empty value.
struct SizeValue {
  bool present = false;
  std::string text;     // between the first opening marker and its closing marker
  bool closed = false;  // the closing marker was found; an unclosed value is no number
  friend bool operator==(const SizeValue&, const SizeValue&) = default;
};

// The value after the first occurrence of open, up to the next open or the end of the
// text, cut at the first close. Markers match exactly (case and blanks).
SizeValue FindSizeValue(std::string_view html, std::string_view open, std::string_view close);
SizeValue PageWidth(std::string_view html);
SizeValue PageHeight(std::string_view html);

// A size number: optional blanks or tabs, an optional "+", decimal digits with an optional
// fraction ("." and digits), optional blanks or tabs. Anything else is no number: a sign
// "-", exponents, hex, digit grouping, a value beyond a signed 32-bit integer. "0" is one.
std::optional<double> ParseSizeNumber(std::string_view text);
// The number of a value: none when it is absent, unclosed or no number.
std::optional<double> SizeNumber(const SizeValue& value);
// Empty or absent: the window falls back to its fixed size.
bool FallsBack(const SizeValue& value);

// Sizes of a pop-up window and of its browser, in twips.
struct Extent {
  double width = 0, height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};
struct PopupSize {
  Extent window, browser;
  friend bool operator==(const PopupSize&, const PopupSize&) = default;
};

// How a window takes a page's size: twips per page pixel for the window across and down
// and for the browser, and the window's size when the page gives no usable size.
struct SizeRule {
  double windowX = 15, windowY = 15, browser = 15;
  Extent fallback;
};
// The corner pop-up: 15 twips per page pixel; falls back to 4500 x 4200.
inline constexpr SizeRule kCornerRule{15, 15, 15, {4500, 4200}};
// The exit page: the window at 14.5 across and 14 down, the browser at 15; 4350 x 3500.
inline constexpr SizeRule kExitRule{14.5, 14, 15, {4350, 3500}};
// The browser sits 40 twips left of and 10 above the window's corner.
inline constexpr double kBrowserLeft = -40;
inline constexpr double kBrowserTop = -10;

// The sizes after a page completed. A dimension whose value is a number sets the window
// and the browser in it; a value that is no number leaves both as they were. An empty or
// absent width or height puts the window at the fallback size in both directions, and
// its browser just covering it.
PopupSize ApplyPageSize(const PopupSize& current, const SizeValue& width, const SizeValue& height,
                        const SizeRule& rule);

// A page may ask for any size: the window is held to a limit (twips), and its browser to
// just covering a window of that size. A size within the limit stays.
PopupSize CapSize(const PopupSize& size, const Extent& limit);

// A part of the screen, in twips.
struct Area {
  double left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Area&, const Area&) = default;
};
Area InTwips(const RECT& pixels, double twipsPerPixelX, double twipsPerPixelY);
// The largest window the corner pop-up may take: placed by CornerPlace on that screen, it
// lies inside the work area.
Extent CornerLimit(const Extent& screen, const Area& work);

// The corner pop-up's place for its size on a screen (all twips): 140 from the right edge,
// 650 above the bottom edge.
struct Place {
  double left = 0, top = 0;
  friend bool operator==(const Place&, const Place&) = default;
};
Place CornerPlace(double screenWidth, double screenHeight, const Extent& window);

// The slide-out: 100 twips down every 50 ms until the window's top reaches 11000.
inline constexpr int kSlidePeriodMs = 50;
inline constexpr double kSlideStep = 100;
inline constexpr double kSlideEnd = 11000;

// A navigation to "close://", in any case, anywhere in the address.
bool IsCloseLink(std::string_view url);

}  // namespace popup_page
