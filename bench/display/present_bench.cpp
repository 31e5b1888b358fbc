// A full repaint of a 1920 x 1040 window reaching the X server (the window paints itself
// from its back buffer, the display composes it and hands it to X), against a plain
// upload of the same pixels to the same window through the same connection. One run,
// alternating, best of rounds. Target: at most 1.5 times the upload. Needs a display of
// at least that size (xvfb-run -s "-screen 0 1920x1080x24" display_present_bench).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1040;
constexpr int kRounds = 100, kIterations = 3;
constexpr double kTarget = 1.5;

HDC backBuffer = nullptr;

// Paints the whole client area from the back buffer, as a skinned window does.
LRESULT PaintProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcA(h, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  BitBlt(dc, 0, 0, kWidth, kHeight, backBuffer, 0, 0, SRCCOPY);
  EndPaint(h, &ps);
  return 0;
}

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
    return 0;
  }
  if (GetSystemMetrics(SM_CXSCREEN) < kWidth || GetSystemMetrics(SM_CYSCREEN) < kHeight) {
    std::fprintf(stderr, "present: the screen is smaller than %dx%d\n", kWidth, kHeight);
    return 2;
  }
  backBuffer = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(backBuffer, kWidth, kHeight);
  HBITMAP old = SelectObject(backBuffer, bmp);
  // A picture with some life in it, so that nothing along the way can take a short cut.
  platform::Surface& pixels = *platform::SurfaceOf(backBuffer);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.SetPixel(x, y, RGB(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));

  HWND h = CreateWindowExA(WS_EX_APPWINDOW, "Bench", "present", WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           PaintProc);
  // The same pixels, ready in the layout X takes, for the upload.
  std::vector<std::uint32_t> ready(static_cast<std::size_t>(kWidth) * kHeight);
  platform::ComposeWindow(h, ready.data(), kWidth, kHeight, kWidth, platform::PixelLayout::Xrgb);

  if (!platform::display::WaitUntilShown(h, 10000)) {
    std::fprintf(stderr, "present: the window never showed\n");
    return 2;
  }
  platform::ComposeWindow(h, ready.data(), kWidth, kHeight, kWidth, platform::PixelLayout::Xrgb);

  auto repaint = [&] {
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
    return platform::display::PresentAndSync(h);
  };
  auto upload = [&] { return platform::display::UploadAndSync(h, ready.data(), kWidth, kHeight, kWidth); };
  if (!repaint() || !upload()) {
    std::fprintf(stderr, "present: the window cannot be drawn\n");
    return 2;
  }
  double present = 1e300, plain = 1e300;
  // Alternate round by round, so that both see the same state of the machine and server.
  for (int r = 0; r < kRounds; ++r) {
    const double a = Millis(repaint), b = Millis(upload);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "present: the window cannot be drawn\n");
      return 2;
    }
    present = std::min(present, a);
    plain = std::min(plain, b);
  }
  const double ratio = present / plain;
  std::printf("present: full repaint of %dx%d reaching the X server: %.2f ms\n", kWidth, kHeight, present);
  std::printf("present: plain upload of the same pixels:               %.2f ms\n", plain);
  std::printf("present: ratio %.2f (target <= %.2f)\n", ratio, kTarget);
  DestroyWindow(h);
  SelectObject(backBuffer, old);
  DeleteObject(bmp);
  DeleteDC(backBuffer);
  return ratio <= kTarget ? 0 : 1;
}
