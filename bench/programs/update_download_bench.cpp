// The updater's whole download of a 256 MiB package, as a user sees it: the built Update
// program, started in a program folder whose version is out of date, checks the local
// server, takes the offer, downloads the package with its progress bar drawn, starts it and
// records the new version. Against curl -s -o of the same package from the same server, in
// the same run, alternating, best of rounds. Target: at least 0.9 of curl's throughput.
// Exits 1 on a miss or a failed run. Not part of the tests: it moves a gigabyte.
#include <cstdio>

#include "bench/programs/programs.h"

namespace {

constexpr std::uint64_t kSize = 256u << 20;
constexpr int kRounds = 3;
constexpr double kTarget = 0.9;

}  // namespace

int main() {
  bench::UpdateServer server(kSize);
  bench::ProgramFolder folder("update-download");
  double ours = 1e300, curl = 1e300;
  bool ok = true;
  for (int round = 0; round < kRounds + 1; ++round) {  // the first round warms up
    folder.Write("update.ini", bench::OutOfDateIni());
    std::filesystem::remove(folder.Path("pack.sh"));
    const bench::Run update = bench::RunProgram({folder.Path("Update")}, server.Environment(), folder.Path(), true);
    const bool installed = std::filesystem::exists(folder.Path("pack.sh")) &&
                           std::filesystem::file_size(folder.Path("pack.sh")) == kSize &&
                           folder.Read("update.ini").find("Version=2.0") != std::string::npos;
    const bench::Run fetch =
        bench::RunProgram({"curl", "-s", "-o", folder.Path("curl.bin"), server.PackageUrl()}, {}, folder.Path(), false);
    const bool fetched = fetch.ok && std::filesystem::file_size(folder.Path("curl.bin")) == kSize;
    ok = ok && installed && fetched;
    if (round == 0) continue;
    ours = std::min(ours, update.seconds);
    curl = std::min(curl, fetch.seconds);
  }
  const double mib = static_cast<double>(kSize) / (1 << 20);
  std::printf("Update program, whole run: %.3f s (%.0f MiB/s)\n", ours, mib / ours);
  std::printf("curl -s -o:                %.3f s (%.0f MiB/s)\n", curl, mib / curl);
  std::printf("throughput ratio (Update / curl): %.2f (target >= %.2f)\n", curl / ours, kTarget);
  if (!ok) std::printf("a run failed: the package was not installed or not fetched whole\n");
  return ok && curl / ours >= kTarget ? 0 : 1;
}
