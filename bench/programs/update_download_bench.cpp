// The updater's whole download of a 256 MiB package, as a user sees it: the built Update
// program, started in a program folder whose version is out of date, checks the local
// server, takes the offer, downloads the package with its progress bar drawn, writes it
// durably, starts it and records the new version. Its peers fetch the same package from the
// same server: curl -s -o to a fresh file, and the same followed by fdatasync of the file
// (what a durable download costs at least). One run, alternating, best of rounds; every
// file is removed before its run, outside the timing. Targets: at least 1.0 of the durable
// peer's throughput and 0.9 of the plain one's. Exits 1 on a miss or a failed run. Not part
// of the tests: it moves gigabytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bench/programs/programs.h"

namespace {

constexpr std::uint64_t kSize = 256u << 20;
constexpr int kRounds = 4;
constexpr double kDurableTarget = 1.0, kFreshTarget = 0.9;

bool HasWholePackage(const std::string& path) {
  std::error_code ec;
  return std::filesystem::file_size(path, ec) == kSize && !ec;
}

// Makes a file's data durable, as a careful download does at its end.
bool DataSync(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

int main() {
  bench::UpdateServer server(kSize);
  bench::ProgramFolder folder("update-download");
  const std::string plainFile = folder.Path("curl.bin"), durableFile = folder.Path("curl-durable.bin");
  double ours = 1e300, fresh = 1e300, durable = 1e300;
  bool ok = true;
  for (int round = 0; round < kRounds + 1; ++round) {  // the first round warms up
    folder.Write("update.ini", bench::OutOfDateIni());
    std::filesystem::remove(folder.Path("pack.sh"));
    ::sync();
    const bench::Run update = bench::RunProgram({folder.Path("Update")}, server.Environment(), folder.Path(), true);
    const bool installed =
        HasWholePackage(folder.Path("pack.sh")) && folder.Read("update.ini").find("Version=2.0") != std::string::npos;

    std::filesystem::remove(plainFile);
    ::sync();
    const bench::Run plain =
        bench::RunProgram({"curl", "-s", "-o", plainFile, server.PackageUrl()}, {}, folder.Path(), true);
    const bool fetched = plain.ok && HasWholePackage(plainFile);

    std::filesystem::remove(durableFile);
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    const bench::Run fetch =
        bench::RunProgram({"curl", "-s", "-o", durableFile, server.PackageUrl()}, {}, folder.Path(), true);
    const bool synced = fetch.ok && DataSync(durableFile);
    const double durableSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool kept = synced && HasWholePackage(durableFile);

    ok = ok && installed && fetched && kept;
    if (round == 0) continue;
    ours = std::min(ours, update.seconds);
    fresh = std::min(fresh, plain.seconds);
    durable = std::min(durable, durableSeconds);
  }
  const double mib = static_cast<double>(kSize) / (1 << 20);
  const double durableRatio = durable / ours, freshRatio = fresh / ours;
  std::printf("Update program, whole run:     %.3f s (%.0f MiB/s)\n", ours, mib / ours);
  std::printf("curl -s -o, then fdatasync:    %.3f s (%.0f MiB/s)\n", durable, mib / durable);
  std::printf("curl -s -o to a fresh file:    %.3f s (%.0f MiB/s)\n", fresh, mib / fresh);
  std::printf("throughput ratio (Update / curl with fdatasync): %.2f (target >= %.2f)\n", durableRatio, kDurableTarget);
  std::printf("throughput ratio (Update / curl to a fresh file): %.2f (target >= %.2f)\n", freshRatio, kFreshTarget);
  if (!ok) std::printf("a run failed: the package was not installed, or a peer's file is not whole\n");
  return ok && durableRatio >= kDurableTarget && freshRatio >= kFreshTarget ? 0 : 1;
}
