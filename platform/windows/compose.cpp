// A window with its children as the screen shows it, for a display to present: each pixel
// comes from the one window that shows there, so it is written once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "platform/gdi/region.h"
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
// and shifts. Plain stores, not streaming ones: the X server reads the frame right after,
// and finds it in the cache the cores share instead of fetching it again from memory.
#ifdef __SSE2__
__attribute__((target("ssse3"))) void SwapRowShuffle(std::uint32_t* out, const COLORREF* src, int n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  int x = 0;
  for (; x < n && (reinterpret_cast<std::uintptr_t>(out + x) & 15); ++x) out[x] = Convert(src[x], PixelLayout::Xrgb);
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    _mm_store_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(v, order));
  }
  for (; x < n; ++x) out[x] = Convert(src[x], PixelLayout::Xrgb);
}

// The same, eight pixels at a time.
__attribute__((target("avx2"))) void SwapRowShuffleWide(std::uint32_t* out, const COLORREF* src, int n) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                         10, 9, 8, 11, 14, 13, 12, 15);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_shuffle_epi8(v, order));
  }
  for (; x < n; ++x) out[x] = Convert(src[x], PixelLayout::Xrgb);
}

// These run among the constructors, perhaps before the runtime's own CPU probe.
const bool hasShuffle = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
const bool hasWideShuffle = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void SwapRow(std::uint32_t* out, const COLORREF* src, int n) {
  int x = 0;
#ifdef __SSE2__
  if (hasWideShuffle) {
    SwapRowShuffleWide(out, src, n);
    return;
  }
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

// What one window shows in the target: where its surface's top left lies and the part of
// the target that only it covers.
struct Piece {
  const Window* w;
  int ox, oy;
  BandedRegion shown;
};

// Walks w's tree front to back (its children from the top of their z-order down, then w
// itself), so that each window keeps only what nothing in front of it has taken: every
// pixel of the area is then written once. `clip` is where w may show (its ancestors'
// rectangles and the area asked for), `covered` what windows in front already took. A web
// view's window takes its part without drawing it: the view itself shows there.
void Collect(const Window& w, int ox, int oy, const RECT& clip, bool top, BandedRegion& covered,
             std::vector<Piece>& out) {
  const Surface& s = *w.surface;
  const RECT inside{std::max<LONG>(clip.left, ox), std::max<LONG>(clip.top, oy),
                    std::min<LONG>(clip.right, ox + s.Width()), std::min<LONG>(clip.bottom, oy + s.Height())};
  if (IsRectEmpty(inside)) return;
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    const Window* child = Find(*it);
    if (!child || !child->visible || child->minimized) continue;
    Collect(*child, ox + child->rect.left, oy + child->rect.top, inside, false, covered, out);
  }
  BandedRegion own = BandedRegion::Rect(inside);
  // The top's own region is its outline on screen, which a display cuts: all its pixels are
  // handed over. A child's region clips it here.
  if (!top && w.region) {
    if (auto shape = RegionOf(w.region)) own = own.Intersect(shape->Offset(ox, oy));
  }
  BandedRegion shown = own.Subtract(covered);
  if (shown.Empty()) return;
  covered = covered.Union(shown);
  if (!w.webView) out.push_back(Piece{&w, ox, oy, std::move(shown)});
}

void DrawPiece(const Target& t, const Piece& p) {
  const Surface& s = *p.w->surface;
  const BandedRegion& r = p.shown;
  for (const BandedRegion::Band& band : r.Bands()) {
    const Span* spans = r.SpansOf(band);
    for (int y = band.top; y < band.bottom; ++y) {
      std::uint32_t* row = t.pixels + static_cast<std::size_t>(y) * t.stride;
      const COLORREF* src = s.Row(y - p.oy);
      for (const Span* sp = spans; sp != spans + band.count; ++sp)
        CopySpan(t, row, src, sp->x1 - p.ox, sp->x2 - p.ox, p.ox);
    }
  }
}

bool ComposeArea(HWND hWnd, std::uint32_t* pixels, int width, int height, std::size_t stride, PixelLayout layout,
                 const std::vector<RECT>& area) {
  const Window* w = Find(hWnd);
  if (!w || !pixels || width <= 0 || height <= 0) return false;
  const Target t{pixels, width, height, stride, layout};
  const Surface& s = *w->surface;
  const RECT frame{0, 0, std::min(width, s.Width()), std::min(height, s.Height())};
  BandedRegion covered;
  std::vector<Piece> pieces;
  for (const RECT& part : area) {
    const RECT clip{std::max(part.left, frame.left), std::max(part.top, frame.top), std::min(part.right, frame.right),
                    std::min(part.bottom, frame.bottom)};
    if (IsRectEmpty(clip)) continue;
    Collect(*w, 0, 0, clip, true, covered, pieces);
  }
  for (const Piece& p : pieces) DrawPiece(t, p);
  return true;
}

}  // namespace
}  // namespace platform::win

namespace platform {

bool ComposeWindow(HWND hWnd, std::uint32_t* pixels, int width, int height, std::size_t stride, PixelLayout layout,
                   int top, int bottom) {
  const RECT band{0, std::max(top, 0), width, std::min(bottom, height)};
  return win::ComposeArea(hWnd, pixels, width, height, stride, layout, {band});
}

bool ComposeWindowParts(HWND hWnd, std::uint32_t* pixels, int width, int height, std::size_t stride, PixelLayout layout,
                        const std::vector<RECT>& parts) {
  return win::ComposeArea(hWnd, pixels, width, height, stride, layout, parts);
}

}  // namespace platform
