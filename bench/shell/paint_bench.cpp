// A full repaint of the maximised main window at 1920 x 1040 (title bar from the skin,
// tabs, the player pane with the play-list panel's chrome and a play list of 1,000 items)
// against one plain BitBlt of a surface of the same size, alternating, best of rounds.
// Target: at most 3 times the BitBlt. Exits 1 when the target is missed.
#include <unistd.h>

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
#include "resources/bmp_writer.h"
#include "shell/Form1.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1040;
constexpr int kRounds = 15;
constexpr double kTarget = 3.0;

// Skin pictures of the sizes the window draws from: three-frame strips and the title middle
// wide enough for a 3840-pixel screen; a shaded gradient so that no copy is trivially flat.
void WriteSkin(const std::filesystem::path& folder) {
  const struct {
    const char* name;
    int width;
  } files[] = {{"biaotilan.jpg", 3840}, {"Z.jpg", 8},       {"Y.jpg", 8},     {"Close.jpg", 96},
               {"max-1.jpg", 90},       {"min.jpg", 96},    {"hp.jpg", 102},  {"max-2.jpg", 90},
               {"bf.jpg", 321},         {"pk.jpg", 321},    {"lbl.jpg", 455}, {"logo.jpg", 150},
               {"jp.jpg", 321},         {"zb.jpg", 321}};
  std::filesystem::create_directories(folder / "zephskin" / "skin");
  for (const auto& f : files) {
    resources::Canvas c(f.width, 41);
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < f.width; ++x)
        c.Set(x, y, {static_cast<unsigned char>(40 + y), static_cast<unsigned char>(40 + x % 64), 60});
    c.Save((folder / "zephskin" / "skin" / f.name).string().c_str());
  }
}

}  // namespace

int main() {
  platform::UseVirtualClock(0);
  platform::ResetPlatform();
  platform::SetScreenSize(kWidth, 1080);
  platform::SetTaskbar(true, RECT{0, kHeight, kWidth, 1080});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zeph_paint_bench_" + std::to_string(::getpid()));
  WriteSkin(folder);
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
