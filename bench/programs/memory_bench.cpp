// Peak memory of the built programs, as the system counts it (largest resident set):
// zephplayer starting with a play list of 10,000 groups of 10 items (and with none, for
// comparison), and Update downloading a 64 MiB and a 1 GiB package. The updater's two
// figures must differ by less than 2 MiB: its memory must not grow with the package.
// Exits 1 otherwise. Not part of the tests: it moves more than a gigabyte.
#include <cstdio>

#include "bench/programs/programs.h"
#include "shell/playlist_file.h"

namespace {

constexpr long kMaxGrowthKiB = 2 * 1024;

std::vector<playlist_file::Group> PlayList(int groups) {
  std::vector<playlist_file::Group> content(static_cast<std::size_t>(groups));
  for (int i = 0; i < groups; ++i) {
    auto& group = content[static_cast<std::size_t>(i)];
    group.name = "第" + std::to_string(i) + "部 Film";
    for (int j = 0; j < 10; ++j) {
      group.items.push_back({"第" + std::to_string(j + 1) + "集", "http://127.0.0.1:8642/kolt/film/" +
                                                                    std::to_string(i) + ".asp?ep=" + std::to_string(j)});
    }
  }
  return content;
}

// The main program without a server: it loads its window, play list included, and ends.
long MainProgramPeak(int groups) {
  bench::ProgramFolder folder("memory-main");
  playlist_file::WritePlayList(folder.Path("zephskin/zephplaylist.xml"), PlayList(groups));
  const bench::Run run =
      bench::RunProgram({folder.Path("zephplayer")},
                        {"ZEPH_SERVER_URL=http://127.0.0.1:1", "ZEPH_PROBE_URL=http://127.0.0.1:1/"}, folder.Path(), true);
  return run.ok ? run.peakKiB : -1;
}

long UpdatePeak(std::uint64_t size) {
  bench::UpdateServer server(size);
  bench::ProgramFolder folder("memory-update");
  folder.Write("update.ini", bench::OutOfDateIni());
  const bench::Run run = bench::RunProgram({folder.Path("Update")}, server.Environment(), folder.Path(), true);
  const bool installed = std::filesystem::exists(folder.Path("pack.sh")) &&
                         std::filesystem::file_size(folder.Path("pack.sh")) == size;
  return installed ? run.peakKiB : -1;
}

}  // namespace

int main() {
  const long empty = MainProgramPeak(0);
  const long full = MainProgramPeak(10000);
  const long small = UpdatePeak(64u << 20);
  const long large = UpdatePeak(std::uint64_t{1} << 30);
  std::printf("zephplayer, no play list:          %6ld KiB\n", empty);
  std::printf("zephplayer, 10,000 groups x 10:    %6ld KiB\n", full);
  std::printf("Update, 64 MiB package:            %6ld KiB\n", small);
  std::printf("Update, 1 GiB package:             %6ld KiB\n", large);
  const long growth = large - small;
  std::printf("Update growth from 64 MiB to 1 GiB: %ld KiB (target < %ld KiB)\n", growth, kMaxGrowthKiB);
  const bool ran = empty > 0 && full > 0 && small > 0 && large > 0;
  if (!ran) std::printf("a run failed\n");
  return ran && growth < kMaxGrowthKiB ? 0 : 1;
}
