// A window with its children as the screen shows it, for a display to present.
#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#include "platform/windows/window_table.h"
#include "platform/windows/windows.h"

namespace platform::win {
namespace {

struct Target {
  std::uint32_t* pixels;
  int width, height;
  std::size_t stride;
  PixelLayout layout;
};

inline std::uint32_t Convert(COLORREF c, PixelLayout layout) {
  if (layout == PixelLayout::Colorref) return c;
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Red and blue change places: a whole window goes through here on every present, so the
// byte shuffle is used where the processor has one, else four pixels at a time with masks
// and shifts. The shuffled pixels bypass the cache: the X server reads them, not we.
#ifdef __SSE2__
__attribute__((target("ssse3"))) void SwapRowShuffle(std::uint32_t* out, const COLORREF* src, int n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  int x = 0;
  for (; x < n && (reinterpret_cast<std::uintptr_t>(out + x) & 15); ++x) out[x] = Convert(src[x], PixelLayout::Xrgb);
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(v, order));
  }
  for (; x < n; ++x) out[x] = Convert(src[x], PixelLayout::Xrgb);
}

const bool hasShuffle = [] {
  __builtin_cpu_init();  // this runs among the constructors, perhaps before the runtime's own
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

void SwapRow(std::uint32_t* out, const COLORREF* src, int n) {
  int x = 0;
#ifdef __SSE2__
  if (hasShuffle) {
    SwapRowShuffle(out, src, n);
    return;
  }
  const __m128i green = _mm_set1_epi32(0xFF00), low = _mm_set1_epi32(0xFF);
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    const __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_and_si128(v, green), _mm_or_si128(red, blue)));
  }
#endif
  for (; x < n; ++x) out[x] = Convert(src[x], PixelLayout::Xrgb);
}

// Copies row pixels [x1, x2) of the source row to the target row at dx.
void CopySpan(const Target& t, std::uint32_t* row, const COLORREF* src, int x1, int x2, int dx) {
  if (t.layout == PixelLayout::Colorref) {
    std::memcpy(row + x1 + dx, src + x1, static_cast<std::size_t>(x2 - x1) * sizeof(std::uint32_t));
    return;
  }
  SwapRow(row + x1 + dx, src + x1, x2 - x1);
}

// Draws w at (ox, oy) of the target, inside clip (target coordinates), then its children.
void Draw(const Target& t, const Window& w, int ox, int oy, RECT clip) {
  const Surface& s = *w.surface;
  clip.left = std::max<LONG>(clip.left, ox);
  clip.top = std::max<LONG>(clip.top, oy);
  clip.right = std::min<LONG>(clip.right, ox + s.Width());
  clip.bottom = std::min<LONG>(clip.bottom, oy + s.Height());
  if (IsRectEmpty(clip)) return;
  for (int y = clip.top; y < clip.bottom; ++y) {
    std::uint32_t* row = t.pixels + static_cast<std::size_t>(y) * t.stride;
    const COLORREF* src = s.Row(y - oy);
    const int x1 = clip.left - ox, x2 = clip.right - ox;
    if (!w.region) {
      CopySpan(t, row, src, x1, x2, ox);
      continue;
    }
    for (int x = x1; x < x2; ++x)
      if (RegionContains(w.region, POINT{x, y - oy})) row[x + ox] = Convert(src[x], t.layout);
  }
  for (HWND c : w.children) {
    const Window* child = Find(c);
    if (!child || !child->visible || child->minimized) continue;
    Draw(t, *child, ox + child->rect.left, oy + child->rect.top, clip);
  }
}

}  // namespace
}  // namespace platform::win

namespace platform {

bool ComposeWindow(HWND hWnd, std::uint32_t* pixels, int width, int height, std::size_t stride, PixelLayout layout,
                   int top, int bottom) {
  const win::Window* w = win::Find(hWnd);
  if (!w || !pixels || width <= 0 || height <= 0) return false;
  const win::Target t{pixels, width, height, stride, layout};
  // The window's own region is its outline on screen: a display cuts it there, so its
  // pixels are all handed over; only the children's regions clip here.
  const Surface& s = *w->surface;
  const int cw = std::min(width, s.Width());
  top = std::max(top, 0);
  bottom = std::min({bottom, height, s.Height()});
  if (top >= bottom) return true;
  for (int y = top; y < bottom; ++y)
    win::CopySpan(t, pixels + static_cast<std::size_t>(y) * stride, s.Row(y), 0, cw, 0);
  const RECT clip{0, top, cw, bottom};
  for (HWND c : w->children) {
    const win::Window* child = win::Find(c);
    if (!child || !child->visible || child->minimized) continue;
    win::Draw(t, *child, child->rect.left, child->rect.top, clip);
  }
#ifdef __SSE2__
  _mm_sfence();  // the streamed pixels are in memory before the caller hands them on
#endif
  return true;
}

}  // namespace platform
