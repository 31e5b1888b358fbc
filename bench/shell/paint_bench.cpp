// A full repaint of the maximised main window at 1920 x 1040 (title bar from the built skin,
// tabs, the player pane with the play-list panel's chrome and a play list of 1,000 items)
// against one plain BitBlt of a surface of the same size, alternating, best of rounds.
// Target: at most 3 times the BitBlt. Exits 1 when the target is missed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/shell/bench_timing.h"
#include "platform/base/clock.h"
#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1040;
constexpr int kRounds = 15;
constexpr double kTarget = 3.0;

// The skin the build draws, in a program folder of the benchmark's own.
void CopySkin(const std::filesystem::path& folder) {
  const std::filesystem::path built(ZEPH_SKIN_FOLDER);
  std::filesystem::create_directories(folder / "zephskin");
  std::filesystem::copy(built / "skin", folder / "zephskin" / "skin", std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(built / "icon.ico", folder / "zephskin" / "icon.ico");
}

}  // namespace

int main() {
  platform::UseVirtualClock(0);
  platform::ResetPlatform();
  platform::SetScreenSize(kWidth, 1080);
  platform::SetTaskbar(true, RECT{0, kHeight, kWidth, 1080});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zeph_paint_bench_" + std::to_string(::getpid()));
  CopySkin(folder);
  platform::SetProgramFolder(folder.string());

  Form1& form = forms::Get<Form1>();
  form.Show();
  form.Button2_Click(0);  // the player pane with the play-list panel
  form.WindowState(forms::vbMaximized);
  for (int g = 0; g < 10; ++g) {
    form.SFPlayList1->AddNode("第" + std::to_string(g + 1) + "部");
    for (int i = 0; i < 100; ++i)
      form.SFPlayList1->AddItem(g, "第" + std::to_string(i + 1) + "集", "http://127.0.0.1/play.asp?id=" + std::to_string(i));
  }
  platform::DoEvents();
  RECT r{};
  GetClientRect(form.hWnd(), &r);
  if (r.right != kWidth || r.bottom != kHeight) {
    std::printf("the window is %ld x %ld, not %d x %d\n", static_cast<long>(r.right), static_cast<long>(r.bottom),
                kWidth, kHeight);
    return 1;
  }

  HDC screen = GetDC(form.hWnd());
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HBITMAP fromBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HBITMAP toBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HBITMAP oldFrom = SelectObject(from, fromBitmap), oldTo = SelectObject(to, toBitmap);
  ReleaseDC(form.hWnd(), screen);

  double repaint = 1e300, blit = 1e300;
  for (int pass = 0; pass < 5; ++pass) {
    repaint = std::min(repaint, bench::BestMillis(kRounds, [&] {
      InvalidateRect(nullptr, nullptr, TRUE);  // every window, the children with their parents
      platform::DoEvents();
    }));
    blit = std::min(blit, bench::BestMillis(kRounds, [&] {
      BitBlt(to, 0, 0, kWidth, kHeight, from, 0, 0, SRCCOPY);
      bench::Touch(&to);
    }));
  }
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteObject(fromBitmap);
  DeleteObject(toBitmap);
  DeleteDC(from);
  DeleteDC(to);
  forms::Unload<Form1>();
  std::filesystem::remove_all(folder);

  const double ratio = repaint / blit;
  std::printf("full repaint of the maximised window, %d x %d: %.3f ms\n", kWidth, kHeight, repaint);
  std::printf("BitBlt of %d x %d:                          %.3f ms\n", kWidth, kHeight, blit);
  std::printf("ratio: %.2f (target <= %.2f)\n", ratio, kTarget);
  return ratio <= kTarget ? 0 : 1;
}
