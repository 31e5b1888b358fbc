// A click on a play link of a catalogue page of 10,000 anchors, as the user makes it: the
// main window's catalogue view shows the page, the click goes through its navigation
// handler, which plays the link and harvests the page into the shown play list (250 x 500).
// Against gumbo's parse of the same page in the same run. Target: at most 1.5. Exits 1 on
// a miss.
#include <gumbo.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/shell/bench_timing.h"
#include "bench/shell/form1_session.h"

namespace {

constexpr int kAnchors = 10000;
constexpr int kRounds = 9;
constexpr double kTarget = 1.5;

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
  bench::Form1Session session;
  Form1& form = session.Form();
  form.dizhi.Caption("http://127.0.0.1:8642");
  const std::string page = session.Path("catalogue.html");
  std::ofstream(page, std::ios::binary) << html;
  form.ListWeb.Navigate(page);
  SFPlayList& list = session.List();

  double click = 1e300, parse = 1e300;
  int harvested = 0;
  for (int r = 0; r < kRounds; ++r) {
    list.ClearNodes();
    click = std::min(click, bench::BestMillis(1, [&] { form.ListWeb.Navigate("qvodplay://kolt/film/0.asp"); }));
    harvested = list.ItemsCount(list.NodesCount() - 1);
    parse = std::min(parse, bench::BestMillis(1, [&] {
      GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
      bench::Touch(output);
      gumbo_destroy_output(&kGumboDefaultOptions, output);
    }));
  }
  const double ratio = click / parse;
  std::printf("click harvesting %d anchors (%d taken into the shown list): %.2f ms\n", kAnchors, harvested, click);
  std::printf("gumbo parse of the page (%zu bytes): %.2f ms\n", html.size(), parse);
  std::printf("ratio: %.2f (target <= %.2f)\n", ratio, kTarget);
  return harvested == 9000 && ratio <= kTarget ? 0 : 1;
}
