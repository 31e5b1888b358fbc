// Resolving the href of every anchor of a page of 10,000 links against gumbo's parse of
// the same page: each href resolves against the page's base, which must not cost a walk
// of the whole document per anchor. Alternating, best of rounds. Target: at most half a
// parse (a walk per anchor costs many parses).
#include <gumbo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/web/html.h"

namespace {

constexpr int kAnchors = 10000;
constexpr int kRounds = 7;
constexpr double kTarget = 0.5;

template <class F>
double Millis(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

std::string Page() {
  std::string html = "<html><head><title>list</title><base href=\"/kolt/\"></head><body><ul>";
  for (int i = 0; i < kAnchors; ++i) {
    html += "<li><a href=\"film/" + std::to_string(i) + ".asp\">Film " + std::to_string(i) + "</a></li>\n";
  }
  return html + "</ul></body></html>";
}

}  // namespace

int main() {
  const std::string html = Page();
  const auto page = platform::HtmlDocument::Parse(html, "http://127.0.0.1:8642/list.asp");
  const auto anchors = page->getElementsByTagName("a");
  std::size_t bytes = 0;
  double hrefs = 1e300, parse = 1e300;
  for (int r = 0; r < kRounds; ++r) {
    hrefs = std::min(hrefs, Millis([&] {
      bytes = 0;
      for (const auto& anchor : anchors) bytes += anchor->href().size();
    }));
    parse = std::min(parse, Millis([&] {
      GumboOutput* output = gumbo_parse(html.c_str());
      gumbo_destroy_output(&kGumboDefaultOptions, output);
    }));
  }
  const double ratio = hrefs / parse;
  std::printf("href of %zu anchors (%zu bytes): %.2f ms; gumbo parse: %.2f ms; ratio %.2f (target <= %.2f)\n",
              anchors.size(), bytes, hrefs, parse, ratio, kTarget);
  return ratio <= kTarget ? 0 : 1;
}
