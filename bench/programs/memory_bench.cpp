// Memory of the built programs as the system counts it.
//  - zephplayer without a display, started against the demo portal, once the pages of its
//    windows have been served and it has settled: its own peak resident set (VmHWM), with
//    no play list and with one of 10,000 groups of 10 items. Targets: at most 32 MiB with no
//    play list, and at most 20 MiB more with the long one.
//  - On a display (DISPLAY set; scripts/bench gives it a virtual X server): the proportional
//    set size of zephplayer's whole process tree (web processes included) against one GTK
//    window with one WebKit view loading the portal's first page (webview_peer). Target: at
//    most 1.3 times the peer.
//  - Update downloading a 64 MiB and a 1 GiB package: its peak must not grow with the
//    package (less than 2 MiB apart).
// Exits 1 on a miss or a failed run. Not part of the tests: it moves more than a gigabyte.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/programs/programs.h"
#include "shell/playlist_file.h"

namespace {

constexpr long kMaxOwnPeakKiB = 32 * 1024;
constexpr long kMaxPlayListGrowthKiB = 20 * 1024;
constexpr long kMaxUpdateGrowthKiB = 2 * 1024;
constexpr double kMaxTreeRatio = 1.3;
constexpr int kLoadTimeoutMs = 60000;

// What zephplayer's windows load from the portal at start: the catalogue, the channel
// list, the advertisement and the corner pop-up.
const std::vector<std::string> kStartPages = {"/kolt/ ", "/kolt/pindao.asp", "/kolt/js/ads/qvodad.html",
                                              "/kolt/zephad/tan/"};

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

// zephplayer started in its own folder against the portal; ended with the object.
class Player {
 public:
  Player(const bench::DemoPortal& portal, int groups, bool display) : folder_("memory-main") {
    if (groups > 0) playlist_file::WritePlayList(folder_.Path("zephskin/zephplaylist.xml"), PlayList(groups));
    before_ = portal.Requests(kStartPages);
    pid_ = bench::Spawn({folder_.Path("zephplayer")}, bench::RunEnvironment(portal.Environment(), display),
                        folder_.Path(), true);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  ~Player() { bench::EndProcess(pid_); }

  // Waits until the start pages were served to this run and the program is running.
  bool Loaded(const bench::DemoPortal& portal) const {
    return pid_ > 0 && portal.WaitForRequests(kStartPages, before_, kLoadTimeoutMs) &&
           bench::FindInTree(pid_, "zephplayer") != 0;
  }
  pid_t Root() const { return pid_; }

 private:
  bench::ProgramFolder folder_;
  std::vector<int> before_;  // each start page's requests before this run
  pid_t pid_ = 0;
};

// zephplayer's own peak once its pages are in and it has settled; -1 when the run failed.
long PlayerPeak(const bench::DemoPortal& portal, int groups) {
  const Player player(portal, groups, false);
  if (!player.Loaded(portal)) return -1;
  const pid_t program = bench::FindInTree(player.Root(), "zephplayer");
  return bench::Settled([&] { return bench::ProcField(program, "status", "VmHWM"); }, 1500, 20000);
}

// zephplayer's whole tree on the display, settled, and how many processes it holds.
long PlayerTreePss(const bench::DemoPortal& portal, std::size_t& processes) {
  const Player player(portal, 0, true);
  if (!player.Loaded(portal)) return -1;
  const long pss = bench::Settled([&] { return bench::TreePssKiB(player.Root()) / 256; }, 3000, 30000) * 256;
  processes = bench::ProcessTree(player.Root()).size();
  return pss;
}

// One window with one view of the portal's first page, once the page has loaded, settled.
long PeerTreePss(const bench::DemoPortal& portal, std::size_t& processes) {
  const std::string said =
      (std::filesystem::temp_directory_path() / ("zeph-peer-" + std::to_string(getpid()) + ".out")).string();
  const pid_t peer = bench::Spawn({ZEPH_BENCH_WEBVIEW_PEER, portal.Url() + "/kolt/"}, bench::RunEnvironment({}, true),
                                  std::filesystem::temp_directory_path().string(), true, said);
  // What the peer said of its page: "loaded", "failed", or nothing yet.
  const auto outcome = [&] {
    std::ifstream in(said);
    std::string line;
    std::getline(in, line);
    return line;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoadTimeoutMs);
  while (peer > 0 && outcome().empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  long pss = -1;
  if (peer > 0 && outcome() == "loaded") {
    pss = bench::Settled([&] { return bench::TreePssKiB(peer) / 256; }, 3000, 30000) * 256;
    processes = bench::ProcessTree(peer).size();
  }
  bench::EndProcess(peer);
  std::filesystem::remove(said);
  return pss;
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
  const bench::DemoPortal portal;
  if (!portal.Serving()) {
    std::printf("the demo portal did not start\n");
    return 1;
  }
  bool ok = true;
  const long empty = PlayerPeak(portal, 0);
  const long full = PlayerPeak(portal, 10000);
  std::printf("zephplayer, pages loaded, no play list:       %6ld KiB (target <= %ld KiB)\n", empty, kMaxOwnPeakKiB);
  std::printf("zephplayer, pages loaded, 10,000 groups x 10: %6ld KiB\n", full);
  std::printf("growth from no play list to 10,000 groups:    %6ld KiB (target <= %ld KiB)\n", full - empty,
              kMaxPlayListGrowthKiB);
  if (empty < 0 || full < 0) {
    std::printf("a zephplayer run failed: its pages were not served within %d s\n", kLoadTimeoutMs / 1000);
    ok = false;
  } else {
    ok = ok && empty <= kMaxOwnPeakKiB && full - empty <= kMaxPlayListGrowthKiB;
  }

  const long small = UpdatePeak(64u << 20);
  const long large = UpdatePeak(std::uint64_t{1} << 30);
  std::printf("Update, 64 MiB package:                       %6ld KiB\n", small);
  std::printf("Update, 1 GiB package:                        %6ld KiB\n", large);
  std::printf("Update growth from 64 MiB to 1 GiB:           %6ld KiB (target < %ld KiB)\n", large - small,
              kMaxUpdateGrowthKiB);
  if (small < 0 || large < 0) {
    std::printf("an Update run failed\n");
    ok = false;
  } else {
    ok = ok && large - small < kMaxUpdateGrowthKiB;
  }

  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::printf("no display: the process-tree target was not checked (run it on a display)\n");
    ok = false;
  } else {
    std::size_t treeProcesses = 0, peerProcesses = 0;
    const long tree = PlayerTreePss(portal, treeProcesses);
    const long peer = PeerTreePss(portal, peerProcesses);
    std::printf("on the display, zephplayer's process tree:    %6ld KiB PSS (%zu processes)\n", tree, treeProcesses);
    std::printf("one GTK window with one WebKit view:          %6ld KiB PSS (%zu processes)\n", peer, peerProcesses);
    if (tree < 0 || peer <= 0) {
      std::printf("a run on the display failed\n");
      ok = false;
    } else {
      const double ratio = static_cast<double>(tree) / static_cast<double>(peer);
      std::printf("process tree ratio:                           %6.2f (target <= %.1f)\n", ratio, kMaxTreeRatio);
      ok = ok && ratio <= kMaxTreeRatio;
    }
  }
  return ok ? 0 : 1;
}
