// Opening a page: the web document's parse of a catalogue page of 10,000 anchors (the
// document a view shows, built from the parser's tree), against gumbo's parse of the same
// bytes alone, in one run, alternating, best of rounds. Target: at most 1.5. Exits 1 on a
// miss.
#include <gumbo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/web/html.h"

namespace {

constexpr int kAnchors = 10000;
constexpr int kRounds = 9;
constexpr double kTarget = 1.5;

void Touch(const void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <class F>
double Millis(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string Page() {
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>电影目录</title>"
      "<style>li { margin: 0 }</style><script>var x = 1;</script></head><body><div id=\"list\"><ul>";
  for (int i = 0; i < kAnchors; ++i) {
    const std::string n = std::to_string(i);
    html += "<li class=\"film\"><a href=\"qvodplay://kolt/film/" + n + ".asp\" title=\"Film " + n + "\">第" + n +
            "集 <b>Film</b> " + n + "</a> <span>2009</span><!-- n --></li>\n";
  }
  return html + "</ul></div></body></html>";
}

}  // namespace

int main() {
  const std::string html = Page();
  double document = 1e300, gumbo = 1e300;
  std::size_t anchors = 0;
  for (int r = 0; r < kRounds; ++r) {
    document = std::min(document, Millis([&] {
      const auto page = platform::HtmlDocument::Parse(html, "http://127.0.0.1:8642/kolt/list.asp");
      Touch(page.get());
    }));
    gumbo = std::min(gumbo, Millis([&] {
      GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
      Touch(output);
      gumbo_destroy_output(&kGumboDefaultOptions, output);
    }));
  }
  anchors = platform::HtmlDocument::Parse(html, "http://127.0.0.1:8642/kolt/list.asp")->getElementsByTagName("a").size();
  const double ratio = document / gumbo;
  std::printf("web document of %zu bytes (%zu anchors): %.2f ms; gumbo parse: %.2f ms\n", html.size(), anchors,
              document, gumbo);
  std::printf("ratio: %.2f (target <= %.2f)\n", ratio, kTarget);
  return anchors == kAnchors && ratio <= kTarget ? 0 : 1;
}
