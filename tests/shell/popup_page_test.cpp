/*
 * Tests the pure helpers behind the pop-up. They read width and height from comment markers in the
 * page and parse those as strict decimals. They turn the result into window and browser extents in
 * twips under the corner or exit rule, cap these to the work area, place the window in the
 * lower-right corner, and recognise close links. A SizeValue records three things: whether the
 * opening marker was found, the text after it, and whether a closing marker ended it.
 */
#include "shell/popup_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using popup_page::SizeValue;

// Only the first opening marker counts. Its value runs to the closing marker or the next opening
// marker, whichever comes first, and it counts as closed only if the closing marker came first.
TEST(PopupPage, FindsTheFirstValueBetweenItsMarkers) {
  const struct {
    std::string html;
    SizeValue width;
  } cases[] = {
      {"<html><head><!--<width>300</width>--></head></html>", {true, "300", true}},
      {"<html><!--<width></width>--></html>", {true, "", true}},                  // empty
      {"<html><head></head></html>", {false, "", false}},                          // absent
      {"<!--<width>300</width>--><!--<width>400</width>-->", {true, "300", true}},  // the first counts
      {"<!--<width>300 <!--<width>400</width>-->", {true, "300 ", false}},  // up to the next opening marker
      {"<!--<width>300", {true, "300", false}},                                     // never closed
      {"<!--<width>", {true, "", false}},
      {"<!--<WIDTH>300</WIDTH>-->", {false, "", false}},  // markers are case-sensitive
      {"<!-- <width>300</width> -->", {false, "", false}},  // and take no blanks
      {"<!--<width>300</width>--><!--<height>250</height>-->", {true, "300", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(popup_page::PageWidth(c.html), c.width);
  }
  EXPECT_EQ(popup_page::PageHeight("<!--<width>300</width>--><!--<height>250</height>-->"),
            (SizeValue{true, "250", true}));
}

// A valid number allows surrounding blanks or tabs, at most one '+', ASCII digits, and a fraction
// with digits on both sides of the point, up to 2147483647. Anything else gives nullopt.
TEST(PopupPage, SizeNumbersAreStrictDecimals) {
  const struct {
    std::string text;
    std::optional<double> number;
  } cases[] = {
      {"300", 300},
      {"0", 0},
      {"300.5", 300.5},
      {"+300", 300},
      {"  300", 300},
      {"\t300\t", 300},
      {" +12.25 ", 12.25},
      {"007", 7},
      {"2147483647", 2147483647.0},
      {"2147483648", std::nullopt},  // beyond a signed 32-bit integer
      {"99999999999999999999", std::nullopt},
      {"-300", std::nullopt},
      {"- 3", std::nullopt},
      {"3e2", std::nullopt},
      {"1E5", std::nullopt},
      {"0x12C", std::nullopt},
      {"&H12C", std::nullopt},
      {"1,000", std::nullopt},
      {"1 000", std::nullopt},
      {"300px", std::nullopt},
      {".5", std::nullopt},
      {"300.", std::nullopt},
      {"+", std::nullopt},
      {"++3", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"３００", std::nullopt},  // full-width digits
      {"300\n", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(popup_page::ParseSizeNumber(c.text), c.number);
  }
}

// FallsBack is true for an absent value and for an empty closed one. It is false for letters, a
// single blank and an unclosed number.
TEST(PopupPage, AnUnclosedValueIsNoNumberAndOnlyEmptyOrAbsentFallsBack) {
  EXPECT_EQ(popup_page::SizeNumber({true, "300", true}), 300.0);
  EXPECT_EQ(popup_page::SizeNumber({true, "300", false}), std::nullopt);
  EXPECT_EQ(popup_page::SizeNumber({false, "", false}), std::nullopt);
  EXPECT_TRUE(popup_page::FallsBack({false, "", false}));
  EXPECT_TRUE(popup_page::FallsBack({true, "", true}));
  EXPECT_FALSE(popup_page::FallsBack({true, "abc", true}));
  EXPECT_FALSE(popup_page::FallsBack({true, " ", true}));
  EXPECT_FALSE(popup_page::FallsBack({true, "300", false}));
}

// Sizes are in twips at 15 per pixel, so 300 x 250 becomes 4500 x 3750. Each PopupSize holds the
// window extent, then the browser's. A non-number leaves that dimension at its start value.
TEST(PopupPage, WindowAndBrowserTakeThePageSize) {
  using popup_page::PopupSize;
  const PopupSize start{{4500, 3500}, {4200, 4500}};
  const SizeValue w300{true, "300", true}, h250{true, "250", true}, letters{true, "abc", true};
  const SizeValue empty{true, "", true}, absent{};
  const PopupSize fallback{{4500, 4200}, {4540, 4210}};
  // Under the corner rule, an absent or empty value gives the fixed fallback, whose browser is 40
  // twips wider and 10 taller than its window. Under the exit rule, a number sizes only the
  // browser, and the window becomes 4350 x 3500.
  const struct {
    const char* name;
    SizeValue width, height;
    popup_page::SizeRule rule;
    PopupSize size;
  } cases[] = {
      {"corner 300 x 250", w300, h250, popup_page::kCornerRule, {{4500, 3750}, {4500, 3750}}},
      {"corner, width letters", letters, h250, popup_page::kCornerRule, {{4500, 3750}, {4200, 3750}}},
      {"corner, height letters", w300, letters, popup_page::kCornerRule, {{4500, 3500}, {4500, 4500}}},
      {"corner, no comments", absent, absent, popup_page::kCornerRule, fallback},
      {"corner, no height", w300, absent, popup_page::kCornerRule, fallback},
      {"corner, empty width", empty, h250, popup_page::kCornerRule, fallback},
      {"corner, width 0", {true, "0", true}, h250, popup_page::kCornerRule, {{0, 3750}, {0, 3750}}},
      {"exit 300 x 250", w300, h250, popup_page::kExitRule, {{4350, 3500}, {4500, 3750}}},
      {"exit, no comments", absent, absent, popup_page::kExitRule, {{4350, 3500}, {4390, 3510}}},
      {"exit, letters both", letters, letters, popup_page::kExitRule, start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(popup_page::ApplyPageSize(start, c.width, c.height, c.rule), c.size);
  }
}

// The window is held to the work area, and the browser to the work area plus the same 40 x 10
// twips. A 20490 x 10920 area therefore allows a 20530 x 10930 browser.
TEST(PopupPage, ThePageSizeIsHeldToTheWorkArea) {
  using popup_page::PopupSize;
  const popup_page::Extent work{20490, 10920};  // 1366 x 728 pixels
  const struct {
    const char* name;
    PopupSize asked, size;
  } cases[] = {
      {"within", {{4500, 3750}, {4500, 3750}}, {{4500, 3750}, {4500, 3750}}},
      {"exactly the work area", {{20490, 10920}, {20530, 10930}}, {{20490, 10920}, {20530, 10930}}},
      {"the largest page size",
       {{32212254705, 32212254705}, {32212254705, 32212254705}},
       {{20490, 10920}, {20530, 10930}}},
      {"too wide", {{30000, 3750}, {30000, 3750}}, {{20490, 3750}, {20530, 3750}}},
      {"too tall", {{4500, 12000}, {4200, 12000}}, {{4500, 10920}, {4200, 10930}}},
      // The exit page's browser is wider than its window: it stays until it passes a
      // work-area window's.
      {"browser beyond a window within", {{20300, 3500}, {21000, 3750}}, {{20300, 3500}, {20530, 3750}}},
      {"browser just covering", {{20300, 3500}, {20530, 3750}}, {{20300, 3500}, {20530, 3750}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(popup_page::CapSize(c.asked, work), c.size);
  }
}

// Placed by the corner rule, a pop-up of the largest size lies inside the work area on
// whichever edge the taskbar is.
TEST(PopupPage, TheCornerLimitKeepsThePlacedPopupInsideTheWorkArea) {
  // Each limit is the lesser of the screen size minus the corner gap and the work area's far edge,
  // minus the work area's near edge, never below 0. For the taskbar at the top: min(11520 - 650,
  // 11520) - 450 = 10420.
  const popup_page::Extent screen{20490, 11520};  // 1366 x 768 pixels
  const struct {
    const char* name;
    popup_page::Area work;
    popup_page::Extent limit;
  } cases[] = {
      {"no taskbar", {0, 0, 20490, 11520}, {20350, 10870}},
      {"taskbar at the foot, under the corner gap", {0, 0, 20490, 10920}, {20350, 10870}},
      {"tall taskbar at the foot", {0, 0, 20490, 9000}, {20350, 9000}},
      {"taskbar at the top", {0, 450, 20490, 11520}, {20350, 10420}},
      {"taskbar at the left", {900, 0, 20490, 11520}, {19450, 10870}},
      {"taskbar at the right", {0, 0, 19590, 11520}, {19590, 10870}},
      {"no room at all", {0, 11000, 20490, 11520}, {20350, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const popup_page::Extent limit = popup_page::CornerLimit(screen, c.work);
    EXPECT_EQ(limit, c.limit);
    const popup_page::Place place = popup_page::CornerPlace(screen.width, screen.height, limit);
    EXPECT_GE(place.left, c.work.left);
    if (limit.height > 0) {
      EXPECT_GE(place.top, c.work.top);
    }
  }
  // Each edge is multiplied by its factor: 30 pixels gives 450 and 728 gives 10920.
  EXPECT_EQ(popup_page::InTwips(RECT{0, 30, 1366, 728}, 15, 15), (popup_page::Area{0, 450, 20490, 10920}));
}

// Worked case: 15360 - 4500 - 140 = 10720 and 11520 - 3500 - 650 = 7370.
TEST(PopupPage, CornerPlaceKeepsItsGapsToTheScreenEdges) {
  EXPECT_EQ(popup_page::CornerPlace(15360, 11520, {4500, 3750}), (popup_page::Place{15360 - 4640, 11520 - 4400}));
  EXPECT_EQ(popup_page::CornerPlace(28800, 16200, {4500, 4200}), (popup_page::Place{28800 - 4640, 16200 - 4850}));
  EXPECT_EQ(popup_page::CornerPlace(15360, 11520, {4500, 3500}), (popup_page::Place{10720, 7370}));
}

TEST(PopupPage, CloseLinksAreFoundInAnyCaseAnywhere) {
  const struct {
    const char* url;
    bool close;
  } cases[] = {
      {"close://", true},
      {"CLOSE://now", true},
      {"http://127.0.0.1/page?next=Close://x", true},
      {"colse://", false},
      {"close:/", false},
      {"http://127.0.0.1/close", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(popup_page::IsCloseLink(c.url), c.close) << c.url;
}

}  // namespace
