// A full repaint of the maximised main window at 1920 x 1040 (title bar from the built skin,
// tabs, the player pane with the play-list panel's chrome and a play list of 1,000 items)
// against one plain BitBlt of a frame of the same size, alternating, best of rounds. The
// repaint's frames are far larger than the caches, so the peer copies frames that are not in
// them either: it cycles over frames that together hold several times the last-level cache.
// Target: at most 2 times the copy. Exits 1 when the target is missed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/shell/bench_timing.h"
#include "bench/shell/full_window.h"
#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/gdi/back_buffer.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1040;
constexpr int kRounds = 15;
constexpr double kTarget = 2.0;

// The largest data cache of the machine, in bytes: the biggest the kernel lists for the
// first processor, or what the C library says.
std::size_t LastLevelCache() {
  std::size_t largest = 0;
  for (int index = 0; index < 8; ++index) {
    std::ifstream in("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
    std::size_t size = 0;
    char unit = 0;
    if (!(in >> size)) continue;
    if (in >> unit) size *= unit == 'M' ? 1u << 20 : unit == 'K' ? 1u << 10 : 1;
    largest = std::max(largest, size);
  }
  const long reported = sysconf(_SC_LEVEL3_CACHE_SIZE);
  if (largest == 0 && reported > 0) largest = static_cast<std::size_t>(reported);
  return std::max<std::size_t>(largest, 8u << 20);
}

}  // namespace

int main() {
  platform::UseVirtualClock(0);
  platform::ResetPlatform();
  platform::SetScreenSize(kWidth, 1080);
  platform::SetTaskbar(true, RECT{0, kHeight, kWidth, 1080});
  const std::filesystem::path folder = bench::UseSkinnedProgramFolder("zeph_paint_bench");

  Form1& form = bench::ShowFullMainWindow();
  platform::DoEvents();
  RECT r{};
  GetClientRect(form.hWnd(), &r);
  if (r.right != kWidth || r.bottom != kHeight) {
    std::printf("the window is %ld x %ld, not %d x %d\n", static_cast<long>(r.right), static_cast<long>(r.bottom),
                kWidth, kHeight);
    return 1;
  }

  // Frames enough to hold four times the last-level cache: by the time a frame is copied
  // again, the copies in between have pushed it out.
  const std::size_t frameBytes = std::size_t{kWidth} * kHeight * sizeof(COLORREF);
  const std::size_t frames = std::max<std::size_t>(4, (4 * LastLevelCache() + frameBytes - 1) / frameBytes);
  HDC screen = GetDC(form.hWnd());
  std::vector<std::unique_ptr<platform::BackBuffer>> ring;
  for (std::size_t i = 0; i < frames; ++i) {
    ring.push_back(std::make_unique<platform::BackBuffer>(screen, kWidth, kHeight));
    platform::SurfaceOf(ring.back()->Dc())->Fill(RGB(i & 0xFF, 40, 90));
  }
  ReleaseDC(form.hWnd(), screen);
  std::size_t next = 0;

  double repaint = 1e300, blit = 1e300;
  for (int pass = 0; pass < 5; ++pass) {
    repaint = std::min(repaint, bench::BestMillis(kRounds, [&] {
      InvalidateRect(nullptr, nullptr, TRUE);  // every window, the children with their parents
      platform::DoEvents();
    }));
    blit = std::min(blit, bench::BestMillis(kRounds, [&] {
      HDC to = ring[(next + 1) % frames]->Dc(), from = ring[next]->Dc();
      next = (next + 2) % frames;
      BitBlt(to, 0, 0, kWidth, kHeight, from, 0, 0, SRCCOPY);
      bench::Touch(to);
    }));
  }
  ring.clear();
  forms::Unload<Form1>();
  std::filesystem::remove_all(folder);

  const double ratio = repaint / blit;
  std::printf("full repaint of the maximised window, %d x %d: %.3f ms\n", kWidth, kHeight, repaint);
  std::printf("BitBlt of %d x %d, frames not in the caches:  %.3f ms (%zu frames of %zu MiB)\n", kWidth, kHeight, blit,
              frames, frameBytes >> 20);
  std::printf("ratio: %.2f (target <= %.2f)\n", ratio, kTarget);
  return ratio <= kTarget ? 0 : 1;
}
