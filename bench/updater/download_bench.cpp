// DownLoadFile of a 256 MiB file from a server on 127.0.0.1, with events on, against
// curl -s -o of the same file to the same file system, in one run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "updater/SFDownLoadFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
// 256 MiB, as 256 shifted left by 20 bits.
constexpr std::size_t kSize = 256u << 20;
// No single write from the content provider exceeds this size; the rest of the body is sent in
// further calls.
constexpr std::size_t kChunk = 64u << 10;

// Stores run's result in ok and returns the wall-clock seconds it took, whether it succeeded or
// not.
double Seconds(const std::function<bool()>& run, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// True only when curl could be spawned (searched on PATH), was waited for and exited normally with
// status 0.
bool RunCurl(const std::string& url, const std::string& out) {
  const char* argv[] = {"curl", "-s", "-o", out.c_str(), url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  // A non-zero pattern fills the body: i = 8 gives (8 * 131) >> 3 = 131, kept in a char.
  std::string body(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i) body[i] = static_cast<char>((i * 131) >> 3);

  httplib::Server server;
  server.Get("/down/pack.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(kSize, "application/octet-stream",
                             [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               // Sends the body from offset, at most kChunk bytes per call.
                               return sink.write(body.data() + offset, std::min(length, kChunk));
                             });
  });
  // Binds to loopback on a port the system picks; that port goes into url.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serverThread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/down/pack.bin";

  const fs::path dir = fs::temp_directory_path() / ("zeph-download-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string ours = (dir / "ours.bin").string();
  const std::string theirs = (dir / "curl.bin").string();

  Update::SFDownLoadFile downloader;
  std::int32_t last = 0;
  downloader.QueryFileInfo = [&](std::int32_t) {};
  // Loading keeps the last count it received, which is printed at the end.
  downloader.Loading = [&](std::int32_t received) { last = received; };
  downloader.Complete = [] {};

  // A warm-up of each, then the best of three alternating runs: the machine is shared.
  bool oursOk = true, curlOk = true;
  // Warm-ups whose results are not checked.
  RunCurl(url, theirs);
  downloader.DownLoadFile(url, ours, false, true);
  double curlSeconds = 1e9, oursSeconds = 1e9;
  for (int round = 0; round < 3; ++round) {
    bool ok = false;
    // curl and DownLoadFile alternate within a round, so both see similar load on the machine.
    curlSeconds = std::min(curlSeconds, Seconds([&] { return RunCurl(url, theirs); }, ok));
    curlOk = curlOk && ok;
    oursSeconds = std::min(oursSeconds, Seconds([&] { return downloader.DownLoadFile(url, ours, false, true); }, ok));
    oursOk = oursOk && ok;
  }

  // Sizes are checked once, on the files of the last round.
  const bool sameSize = fs::file_size(ours) == kSize && fs::file_size(theirs) == kSize;
  fs::remove_all(dir);
  server.stop();
  serverThread.join();

  const double mib = static_cast<double>(kSize) / (1 << 20);
  std::printf("DownLoadFile: %.3f s (%.0f MiB/s), last Loading %d\n", oursSeconds, mib / oursSeconds, last);
  std::printf("curl -s -o:   %.3f s (%.0f MiB/s)\n", curlSeconds, mib / curlSeconds);
  // Throughput ratio as curl time over ours: 0.5 s against 0.625 s gives 0.80.
  std::printf("throughput ratio (DownLoadFile / curl): %.2f (target >= 0.70)\n", curlSeconds / oursSeconds);
  // The exit status depends only on failed transfers or wrong sizes, not on the ratio.
  if (!oursOk || !curlOk || !sameSize) {
    std::printf("a transfer failed\n");
    return 1;
  }
  return 0;
}
