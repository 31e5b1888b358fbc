#pragma once
// The rules behind the main window's link handling: which addresses are play links and
// command links, how a play link becomes a server address, which links of a page join the
// play list, and the arithmetic of the pre-play countdown and the corner pop-up timer.
// Pure: the window does the navigating, showing and killing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/html.h"

namespace play_links {

// List order matters: the rewrite runs one pass per scheme in this order, and the scheme
// of a link holding several is the last of them.
inline constexpr std::array<std::string_view, 4> kPlaySchemes = {"qvodplay://", "bdhdplay://", "qiyiplay://",
                                                                  "youkuplay://"};

inline constexpr std::string_view kGbookScheme = "gbook://";
inline constexpr std::string_view kPlayScheme = "play://";
inline constexpr std::string_view kColseScheme = "colse://";  // the portal's pages spell it so
inline constexpr std::string_view kEndScheme = "end://";

// Case-insensitive substring test, as every command test of the views is.
bool HasScheme(std::string_view url, std::string_view scheme);

bool IsPlayUrl(std::string_view url);
// The scheme the link holds, the latest in list order when it holds several; "" when none.
std::string GetPlayScheme(std::string_view url);
// Four passes, one per scheme: each lower-cases the whole current text and then puts the
// base URL for every occurrence of its scheme. So the result is lower-case except a base
// URL put in by the last pass.
std::string RewritePlayUrl(std::string_view url, std::string_view baseUrl);
// "play://" of the channel page: replaced exactly as written (case-sensitive), nothing
// else changes.
std::string RewriteCommandPlay(std::string_view url, std::string_view baseUrl);

// The web views of the main window whose navigations carry commands.
enum class View { ListWeb, PlayWeb, W3, W2 };

// What a view's navigation asks for. Every test runs, whatever the earlier ones found.
struct Commands {
  bool guestBook = false;   // ListWeb: open the guest book
  bool play = false;        // ListWeb: play the rewritten link and harvest the page
  bool switchList = false;  // PlayWeb: open the rewritten "play://" link in the catalogue
  bool close = false;       // PlayWeb, W3, W2: close the player view
  bool hideTabs = false;    // W2: hide the tab view
  bool Cancel() const { return guestBook || play || switchList || close || hideTabs; }
  friend bool operator==(const Commands&, const Commands&) = default;
};
Commands CommandsOf(View view, std::string_view url);

// ---- harvest ----

struct HarvestedItem {
  std::string name;
  std::string url;
  friend bool operator==(const HarvestedItem&, const HarvestedItem&) = default;
};

// The page's anchors, in document order, whose href holds scheme as written (a
// case-sensitive test: pages that write the scheme in capitals give nothing). Each is
// named by its text and carries its rewritten href. Duplicates stay.
std::vector<HarvestedItem> HarvestAnchors(const platform::HtmlDocument& page, std::string_view scheme,
                                          std::string_view baseUrl);

// After a click on clickedUrl in the catalogue: a group named after the page's title with
// the page's links of the clicked scheme, unless the list already has a group of that
// name, the link is no play link, or there is no page.
template <class List>
void HarvestInto(List& list, const platform::HtmlDocument* page, std::string_view clickedUrl,
                 std::string_view baseUrl) {
  if (page == nullptr || !IsPlayUrl(clickedUrl) || !page->IsHtml()) return;
  const std::string title = page->title();
  if (list.IsNodeExist(title)) return;
  list.AddNode(title);
  const int group = list.NodesCount() - 1;
  for (const auto& item : HarvestAnchors(*page, GetPlayScheme(clickedUrl), baseUrl)) {
    list.AddItem(group, item.name, item.url);
  }
}

// ---- pre-play countdown ----

// The countdown length held in the settings: a decimal number, rounded to whole seconds
// (halves to even). Nothing when it is not a number, is out of range, or is 0 or less.
std::optional<std::int32_t> CountdownSeconds(std::string_view da);
// The counter's caption for n seconds left: seconds of the minute only.
std::string CountdownCaption(std::int32_t n);

struct CountdownStep {
  std::string caption;
  bool finished = false;  // hide the overlay and stop the timer
};
// One tick of the countdown timer: one second less.
CountdownStep CountdownTick(std::int32_t& secondsLeft);

// ---- corner pop-up timer ----

inline constexpr std::string_view kFirstPopupPath = "/kolt/zephad/tan/?id=1";
inline constexpr std::string_view kLaterPopupPath = "/kolt/zephad/tan/?id=2";
// Ticks of the 100 ms timer before the first pop-up and between later ones.
inline constexpr std::int32_t kFirstPopupTicks = 30;
inline constexpr std::int32_t kLaterPopupTicks = 600;

// One tick: counts, and names the page to open when a pop-up is due (counters already
// reset then, so a pop-up that fails to open still starts the next wait).
std::optional<std::string_view> PopupTick(std::int32_t& tickCount, std::int16_t& shown);

}  // namespace play_links
