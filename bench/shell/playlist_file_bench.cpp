// Loading and saving a play list of 1,000 groups x 10 items against pugixml parsing and
// writing the same file alone. Target: at most 3.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <pugixml.hpp>

#include "bench/shell/bench_timing.h"
#include "controls/SFPlayListModel.h"
#include "platform/xml/xml.h"
#include "shell/playlist_file.h"

namespace {

constexpr int kGroups = 1000, kItems = 10;
constexpr int kRounds = 7;

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("zeph-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "zephplaylist.xml").string();
  const std::string copy = (folder / "pugixml.xml").string();

  PlayListModel source;
  for (int i = 0; i < kGroups; ++i) {
    source.AddNode("第" + std::to_string(i) + "部 Film & \"Friends\"");
    for (int j = 0; j < kItems; ++j) {
      source.AddItem(i, "第" + std::to_string(j + 1) + "集",
                     "http://127.0.0.1:8642/kolt/film/" + std::to_string(i) + ".asp?ep=" + std::to_string(j) + "&q=1");
    }
  }
  if (!playlist_file::SavePlayList(source, path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }

  double load = 0, save = 0, parse = 0, write = 0, domLoad = 0, domSave = 0;
  int loaded = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const double l = bench::BestMillis(kRounds, [&] {
      PlayListModel list;
      playlist_file::LoadPlayList(list, path);
      loaded = list.NodesCount();
      bench::Touch(&list);
    });
    const double s = bench::BestMillis(kRounds, [&] { playlist_file::SavePlayList(source, path); });
    pugi::xml_document document;
    const double p = bench::BestMillis(kRounds, [&] {
      pugi::xml_document parsed;
      parsed.load_file(path.c_str());
      bench::Touch(&parsed);
    });
    document.load_file(path.c_str());
    const double w = bench::BestMillis(kRounds, [&] {
      document.save_file(copy.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
    });
    // The DOM the file goes through, alone: what bounds the two ratios.
    const double dl = bench::BestMillis(kRounds, [&] {
      platform::DOMDocument dom;
      dom.load(path);
      bench::Touch(&dom);
    });
    platform::DOMDocument dom;
    dom.load(path);
    const double ds = bench::BestMillis(kRounds, [&] { dom.save(copy); });
    domLoad = pass == 0 ? dl : std::min(domLoad, dl);
    domSave = pass == 0 ? ds : std::min(domSave, ds);
    load = pass == 0 ? l : std::min(load, l);
    save = pass == 0 ? s : std::min(save, s);
    parse = pass == 0 ? p : std::min(parse, p);
    write = pass == 0 ? w : std::min(write, w);
  }
  std::filesystem::remove_all(folder);
  std::printf("load of %d groups x %d items (%d loaded): %.2f ms; pugixml parse: %.2f ms\n", kGroups, kItems,
              loaded, load, parse);
  std::printf("save: %.2f ms; pugixml write: %.2f ms\n", save, write);
  std::printf("platform DOM alone: load %.2f ms, save %.2f ms\n", domLoad, domSave);
  std::printf("ratio load: %.2f, save: %.2f (target <= 3.00); DOM alone: load %.2f, save %.2f\n", load / parse,
              save / write, domLoad / parse, domSave / write);
  return 0;
}
