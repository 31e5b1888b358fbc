// The harvest of a catalogue page of 10,000 play links against gumbo's parse of the same
// page alone (the view has parsed the page long before the click). Target: at most 1.5.
#include <gumbo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/shell/bench_timing.h"
#include "controls/SFPlayListModel.h"
#include "platform/web/html.h"
#include "shell/play_links.h"

namespace {

constexpr int kAnchors = 10000;
constexpr int kRounds = 7;


std::string CataloguePage() {
  std::string html = "<html><head><title>电影目录</title></head><body><ul>";
  for (int i = 0; i < kAnchors; ++i) {
    const std::string n = std::to_string(i);
    // Nine in ten anchors carry the clicked scheme; the rest are plain pages.
    const std::string href = i % 10 == 9 ? "/kolt/detail.asp?id=" + n : "qvodplay://kolt/film/" + n + ".asp";
    html += "<li><a href=\"" + href + "\" title=\"Film " + n + "\">第" + n + "集 <b>Film</b> " + n + "</a></li>\n";
  }
  return html + "</ul></body></html>";
}

}  // namespace

int main() {
  const std::string html = CataloguePage();
  const auto page = platform::HtmlDocument::Parse(html, "http://127.0.0.1:8642/kolt/list.asp");
  std::size_t harvested = 0;

  double harvest = 0, parse = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const double h = bench::BestMillis(kRounds, [&] {
      PlayListModel list;
      play_links::HarvestInto(list, page.get(), "qvodplay://kolt/film/0.asp", "http://127.0.0.1:8642");
      harvested = static_cast<std::size_t>(list.ItemsCount(0));
      bench::Touch(&list);
    });
    const double p = bench::BestMillis(kRounds, [&] {
      GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
      bench::Touch(output);
      gumbo_destroy_output(&kGumboDefaultOptions, output);
    });
    harvest = pass == 0 ? h : std::min(harvest, h);
    parse = pass == 0 ? p : std::min(parse, p);
  }
  std::printf("harvest of %d anchors (%zu taken): %.2f ms\n", kAnchors, harvested, harvest);
  std::printf("gumbo parse of the page (%zu bytes): %.2f ms\n", html.size(), parse);
  std::printf("ratio: %.2f (target <= 1.50)\n", harvest / parse);
  return 0;
}
