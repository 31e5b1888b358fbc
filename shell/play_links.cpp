/*
 * Recognises the program's own link schemes in URLs the web views navigate to, and turns them into
 * per-view commands. It also harvests matching anchors into play-list items with rewritten URLs,
 * and does the countdown and pop-up arithmetic for timer ticks. Scheme tests look for the scheme
 * anywhere in the URL, not only at its start. The tick functions keep their state in counters the
 * caller owns and passes by reference.
 */
#include "shell/play_links.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/arith.h"
#include "platform/base/text.h"
#include "platform/web/url.h"

namespace play_links {

bool HasScheme(std::string_view url, std::string_view scheme) {
  // Case-insensitive: both sides are lowered.
  return platform::LCase(url).find(platform::LCase(scheme)) != std::string::npos;
}

bool IsPlayUrl(std::string_view url) {
  const std::string lower = platform::LCase(url);
  for (auto scheme : kPlaySchemes) {
    // Only the URL is lowered, so a scheme in kPlaySchemes with capitals would never match.
    if (lower.find(scheme) != std::string::npos) return true;
  }
  return false;
}

std::string GetPlayScheme(std::string_view url) {
  const std::string lower = platform::LCase(url);
  std::string found;
  for (auto scheme : kPlaySchemes) {
    // The last matching scheme in kPlaySchemes order wins; the result is "" when none matches.
    if (lower.find(scheme) != std::string::npos) found = scheme;
  }
  return found;
}

std::string RewritePlayUrl(std::string_view url, std::string_view baseUrl) {
  std::string out(url);
  // Every pass lowers the whole URL, so the result is lower case even where nothing was replaced.
  for (auto scheme : kPlaySchemes) out = platform::Replace(platform::LCase(out), scheme, baseUrl);
  return out;
}

std::string RewriteCommandPlay(std::string_view url, std::string_view baseUrl) {
  // Case-sensitive, unlike HasScheme.
  return platform::Replace(url, kPlayScheme, baseUrl);
}

Commands CommandsOf(View view, std::string_view url) {
  Commands c;
  // Each view reacts only to its own schemes; the other flags keep Commands' defaults.
  switch (view) {
    case View::ListWeb:
      c.guestBook = HasScheme(url, kGbookScheme);
      c.play = IsPlayUrl(url);
      break;
    case View::PlayWeb:
      c.close = HasScheme(url, kColseScheme);
      c.switchList = HasScheme(url, kPlayScheme);
      break;
    case View::W3: c.close = HasScheme(url, kColseScheme); break;
    case View::W2:
      c.close = HasScheme(url, kColseScheme);
      c.hideTabs = HasScheme(url, kEndScheme);
      break;
  }
  return c;
}

std::vector<HarvestedItem> HarvestAnchors(const platform::HtmlDocument& page, std::string_view scheme,
                                          std::string_view baseUrl) {
  std::vector<HarvestedItem> items;
  // An empty scheme would be found in every href, so it harvests nothing.
  if (scheme.empty()) return items;
  for (const auto& anchor : page.getElementsByTagName("a")) {
    if (!anchor->getAttribute("href")) continue;
    const std::string href = anchor->href();
    // The match is case-sensitive here, and the rewrite then lowers the whole href.
    if (href.find(scheme) == std::string::npos) continue;
    items.push_back({anchor->innerText(), RewritePlayUrl(href, baseUrl)});
  }
  return items;
}

std::optional<std::int32_t> CountdownSeconds(std::string_view da) {
  while (!da.empty() && da.front() == ' ') da.remove_prefix(1);
  while (!da.empty() && da.back() == ' ') da.remove_suffix(1);
  // from_chars takes no leading '+', so one is dropped here.
  if (!da.empty() && da.front() == '+') da.remove_prefix(1);
  if (da.empty()) return std::nullopt;
  for (char c : da) {
    const bool numeric = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+';
    if (!numeric) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(da.data(), da.data() + da.size(), value);
  if (error != std::errc() || end != da.data() + da.size() || !std::isfinite(value)) return std::nullopt;
  // Halves go to even: 0.5 is no countdown, 2147483647.5 is out of range.
  if (value <= 0.5 || value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 0.5) {
    return std::nullopt;
  }
  // Examples: "2.5" gives 2, "1.5" gives 2 and " 1e2 " gives 100; "0.5" and "-3" give none.
  return static_cast<std::int32_t>(platform::RoundHalfEven(value));
}

std::string CountdownCaption(std::int32_t n) {
  // floor keeps negative n within 0 to 59: 75 gives 15, and -1 gives 59.
  const std::int32_t second = n - 60 * static_cast<std::int32_t>(std::floor(n / 60.0));
  return " " + std::to_string(second) + " 秒";
}

CountdownStep CountdownTick(std::int32_t& secondsLeft) {
  // Saturates at the minimum. A count of 1 becomes 0 and reports done, with the caption " 0 秒".
  if (secondsLeft > std::numeric_limits<std::int32_t>::min()) --secondsLeft;
  return {CountdownCaption(secondsLeft), secondsLeft <= 0};
}

std::optional<std::string_view> PopupTick(std::int32_t& tickCount, std::int16_t& shown) {
  // Saturates at the maximum. The first pop-up comes after kFirstPopupTicks ticks and sets shown;
  // each later one comes after kLaterPopupTicks more, since the count is reset at each pop-up.
  if (tickCount < std::numeric_limits<std::int32_t>::max()) ++tickCount;
  if (shown == 0) {
    if (tickCount % kFirstPopupTicks != 0) return std::nullopt;
    shown = 1;
    tickCount = 0;
    return kFirstPopupPath;
  }
  if (tickCount % kLaterPopupTicks != 0) return std::nullopt;
  tickCount = 0;
  return kLaterPopupPath;
}

}  // namespace play_links
