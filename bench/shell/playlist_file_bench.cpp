// The play-list file through the main window, as a user waits on it: Form1's loader into
// the shown play list, and Form1's save, for 1,000 and 10,000 groups of 10 items, against
// pugixml's parse and write of the same file in the same run. Targets: load at most 2,
// save at most 1.5 times pugixml. Exits 1 on a miss.
//
// A save replaces the file as every save of the programs does: beside it, flushed to disk,
// renamed over it. pugixml's write of the document goes through the same replacement, so
// the ratio weighs the writing and not the disk; its bare write is printed too.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/shell/bench_timing.h"
#include "platform/base/files.h"
#include "bench/shell/form1_session.h"
#include "shell/playlist_file.h"

namespace {

constexpr int kItems = 10;
constexpr double kLoadTarget = 2.0, kSaveTarget = 1.5;

std::vector<playlist_file::Group> Content(int groups) {
  std::vector<playlist_file::Group> content(static_cast<std::size_t>(groups));
  for (int i = 0; i < groups; ++i) {
    auto& group = content[static_cast<std::size_t>(i)];
    group.name = "第" + std::to_string(i) + "部 Film & \"Friends\"";
    for (int j = 0; j < kItems; ++j) {
      group.items.push_back({"第" + std::to_string(j + 1) + "集",
                             "http://127.0.0.1:8642/kolt/film/" + std::to_string(i) + ".asp?ep=" + std::to_string(j) +
                                 "&q=1"});
    }
  }
  return content;
}

// pugixml's output, gathered and written into the file replacement in one piece.
class ReplacementWriter : public pugi::xml_writer {
 public:
  explicit ReplacementWriter(platform::FileReplacement& file) : file_(file) {}
  void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }
  void Finish() { file_.Write(out_); }

 private:
  platform::FileReplacement& file_;
  std::string out_;
};

struct Ratios {
  double load, save;
};

Ratios Measure(bench::Form1Session& session, int groups, int rounds) {
  const std::string path = session.Path("zephskin/zephplaylist.xml");
  const std::string saved = session.Path("zephskin/saved.xml");
  const std::string peerCopy = session.Path("zephskin/pugixml.xml");
  playlist_file::WritePlayList(path, Content(groups));
  Form1& form = session.Form();
  SFPlayList& list = session.List();

  double load = 1e300, parse = 1e300, save = 1e300, write = 1e300, bare = 1e300;
  pugi::xml_document document;
  document.load_file(path.c_str());
  for (int r = 0; r < rounds; ++r) {
    list.ClearNodes();
    load = std::min(load, bench::BestMillis(1, [&] { form.LoadPlayList(path); }));
    parse = std::min(parse, bench::BestMillis(1, [&] {
      pugi::xml_document parsed;
      parsed.load_file(path.c_str());
      bench::Touch(&parsed);
    }));
    save = std::min(save, bench::BestMillis(1, [&] { form.SavePlayList(saved); }));
    write = std::min(write, bench::BestMillis(1, [&] {
      platform::FileReplacement file(peerCopy);
      ReplacementWriter out(file);
      if (file.Open()) document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
      out.Finish();
      file.Commit();
    }));
    bare = std::min(bare, bench::BestMillis(1, [&] {
      document.save_file(peerCopy.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
    }));
    // The flush of one file also waits for the data other files left on their way to the
    // disk, so the bare write's data would be charged to the next round's save: it goes to
    // the disk here, untimed.
    if (const int fd = ::open(peerCopy.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0) {
      ::fdatasync(fd);
      ::close(fd);
    }
  }
  std::printf("%5d groups x %d items: load %.2f ms (%d groups shown), pugixml parse %.2f ms; save %.2f ms, "
              "pugixml write %.2f ms (bare, without the flush: %.2f ms)\n",
              groups, kItems, load, list.NodesCount(), parse, save, write, bare);
  return {load / parse, save / write};
}

}  // namespace

int main() {
  bench::Form1Session session;
  bool ok = true;
  for (const auto& [groups, rounds] : {std::pair{1000, 25}, std::pair{10000, 9}}) {
    const Ratios r = Measure(session, groups, rounds);
    std::printf("%5d groups: load ratio %.2f (target <= %.2f), save ratio %.2f (target <= %.2f)\n", groups, r.load,
                kLoadTarget, r.save, kSaveTarget);
    ok = ok && r.load <= kLoadTarget && r.save <= kSaveTarget;
  }
  return ok ? 0 : 1;
}
