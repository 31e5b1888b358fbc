// What reaches the X server when the main window changes, maximised on a 1920 x 1080 screen
// with its title bar, the player pane, the play-list panel and a play list of 1,000 items:
//  - a full repaint of every window, composed and presented, against a plain upload of the
//    same pixels to the same window through the same connection (target: at most 1.5 times);
//  - the pointer moving onto the close button and off it again (the caption redraws one
//    button), presented, against the same full-frame upload (target: at most 0.15 times).
// One run, alternating, best of rounds. Exits 1 on a miss. Needs a display of at least
// 1920 x 1080 (xvfb-run -s "-screen 0 1920x1080x24" display_present_bench).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/shell/full_window.h"
#include "platform/display/display.h"
#include "platform/forms/forms.h"
#include "platform/net/endpoints.h"
#include "platform/process/process.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/chrome_layout.h"

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kRounds = 60, kIterations = 3;
constexpr double kRepaintTarget = 1.5, kHoverTarget = 0.15;

template <class F>
double Millis(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kIterations; ++i)
    if (!run()) return -1;
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count() / kIterations;
}

}  // namespace

int main() {
  if (!platform::display::Start()) {
    std::printf("present: no display (set DISPLAY, or run under xvfb-run); nothing measured\n");
    return 2;
  }
  if (GetSystemMetrics(SM_CXSCREEN) < kScreenWidth || GetSystemMetrics(SM_CYSCREEN) < kScreenHeight) {
    std::fprintf(stderr, "present: the screen is smaller than %dx%d\n", kScreenWidth, kScreenHeight);
    return 2;
  }
  const std::filesystem::path folder = bench::UseSkinnedProgramFolder("zeph_present_bench");
  // No portal: the views show their error page, and nothing is started.
  platform::SetServerUrl("http://127.0.0.1:1");
  platform::SetProbeUrl("http://127.0.0.1:1/");
  platform::UseRecordingLauncher();

  Form1& form = bench::ShowFullMainWindow();
  const HWND h = form.hWnd();
  if (!platform::display::WaitUntilShown(h, 20000)) {
    std::fprintf(stderr, "present: the window never showed\n");
    return 2;
  }
  RECT client{};
  GetClientRect(h, &client);
  const int width = client.right, height = client.bottom;
  // The same pixels, ready in the layout X takes, for the upload.
  std::vector<std::uint32_t> ready(static_cast<std::size_t>(width) * height);
  platform::DoEvents();
  platform::ComposeWindow(h, ready.data(), width, height, width, platform::PixelLayout::Xrgb);

  // The close button's middle, and a bare stretch of the title bar beside the tabs.
  POINT onClose{width - 16, 20}, bare{width / 2, 20};
  for (const auto& zone : chrome_layout::CaptionZones(width)) {
    if (zone.index == 0) {
      onClose = {static_cast<LONG>(zone.rect.left + zone.rect.width / 2),
                 static_cast<LONG>(zone.rect.top + zone.rect.height / 2)};
    }
  }
  bool over = false;

  auto repaint = [&] {
    InvalidateRect(nullptr, nullptr, TRUE);  // every window, the children with their parents
    platform::DoEvents();
    return platform::display::PresentAndSync(h);
  };
  auto hover = [&] {
    over = !over;
    const POINT at = over ? onClose : bare;
    platform::InjectMouseMove(at.x, at.y);
    platform::DoEvents();
    return platform::display::PresentAndSync(h);
  };
  auto upload = [&] { return platform::display::UploadAndSync(h, ready.data(), width, height, width); };
  if (!repaint() || !hover() || !upload()) {
    std::fprintf(stderr, "present: the window cannot be drawn\n");
    return 2;
  }
  double present = 1e300, moved = 1e300, plain = 1e300;
  // Alternate round by round, so that all three see the same state of the machine and server.
  for (int r = 0; r < kRounds; ++r) {
    const double a = Millis(repaint), b = Millis(upload), c = Millis(hover);
    if (a < 0 || b < 0 || c < 0) {
      std::fprintf(stderr, "present: the window cannot be drawn\n");
      return 2;
    }
    present = std::min(present, a);
    plain = std::min(plain, b);
    moved = std::min(moved, c);
  }
  forms::Unload<Form1>();
  std::filesystem::remove_all(folder);

  const double ratio = present / plain, hoverRatio = moved / plain;
  std::printf("present: full repaint of the maximised main window (%dx%d): %.2f ms\n", width, height, present);
  std::printf("present: a caption button's hover, presented:             %.2f ms\n", moved);
  std::printf("present: plain upload of the whole frame:                  %.2f ms\n", plain);
  std::printf("present: repaint ratio %.2f (target <= %.2f)\n", ratio, kRepaintTarget);
  std::printf("present: hover ratio %.2f (target <= %.2f)\n", hoverRatio, kHoverTarget);
  return ratio <= kRepaintTarget && hoverRatio <= kHoverTarget ? 0 : 1;
}
