/*
 * Emulates a subset of the platform's GDI over in-memory pixel surfaces. Every object lives in one
 * process-wide table keyed by a serial number that also serves as its handle. Stock bitmap, brush
 * and font objects are selected into each new DC and survive resets. DCs count the objects
 * selected into them, so that DeleteObject refuses an object still in use and DeleteDC releases
 * the counts. Drawing calls resolve a DC to its target surface, clip to the surface and the DC's
 * banded clip region, record the touched rectangle as damage and write pixels; an optional draw
 * log records the calls.
 */
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "platform/base/reset.h"
#include "platform/gdi/copy.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"

namespace platform::gdi {
namespace {

// Handles are serial numbers that are never reused, so a stale handle (kept across a reset
// or after DeleteObject) is refused instead of reaching another object.
struct State {
  // Owns every object, stock ones included. Lookups turn a handle back into its integer key, so an
  // unknown or deleted handle simply finds nothing.
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  // Grows by 4 for each object and is never lowered, not even by the reset hook, so handles from
  // before a reset stay unknown afterwards.
  std::uintptr_t next = 0x10000;
  Bitmap* stockBitmap = nullptr;
  Brush* stockBrush = nullptr;
  Font* stockFont = nullptr;
  bool logOn = false;
  std::vector<std::string> log;
};

// Stock objects get ids like any other, but the stock flag makes DeleteObject report success
// without removing them and lets a reset keep them.
template <class T>
T* AddStock(State& s, std::unique_ptr<T> obj) {
  T* raw = obj.get();
  raw->stock = true;
  raw->id = s.next;
  s.next += 4;
  s.objects.emplace(raw->id, std::move(obj));
  return raw;
}

// The defaults every new DC holds: a 1 x 1 bitmap for memory DCs, a white brush, and a font 16
// high named System.
void MakeStock(State& s) {
  auto bmp = std::make_unique<Bitmap>();
  bmp->surface = std::make_shared<Surface>(1, 1);
  s.stockBitmap = AddStock(s, std::move(bmp));
  auto brush = std::make_unique<Brush>();
  brush->color = RGB(255, 255, 255);
  s.stockBrush = AddStock(s, std::move(brush));
  auto font = std::make_unique<Font>();
  font->height = 16;
  font->faceName = "System";
  s.stockFont = AddStock(s, std::move(font));
}

// Every DC goes with the reset, so selection counts are zeroed to match. The stock bitmap's single
// pixel is cleared because drawing into a fresh memory DC writes to it.
void DropAllButStock(State& s) {
  std::erase_if(s.objects, [](const auto& kv) { return !kv.second->stock; });
  for (auto& kv : s.objects) kv.second->selections = 0;
  s.stockBitmap->surface->Fill(0);
  s.logOn = false;
  s.log.clear();
}

// Never destroyed: objects held in statics may still be released while the process exits.
State& S() {
  // Built on first use; the stock objects and the reset hook are set up exactly once.
  static State* s = [] {
    auto* state = new State;
    MakeStock(*state);
    AddResetHook([state] { DropAllButStock(*state); });
    return state;
  }();
  return *s;
}

}  // namespace

// The handle is taken before the object is moved into the table, after which obj is empty.
void* Register(std::unique_ptr<Object> obj) {
  State& s = S();
  obj->id = s.next;
  s.next += 4;
  void* h = obj->Handle();
  s.objects.emplace(obj->id, std::move(obj));
  return h;
}

// Destroys the object, since the table owns it; false when the handle was unknown.
bool Unregister(const void* handle) { return S().objects.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0; }

Object* Find(const void* handle) {
  auto& objs = S().objects;
  auto it = objs.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == objs.end() ? nullptr : it->second.get();
}

Bitmap* StockBitmap() { return S().stockBitmap; }
Brush* StockBrush() { return S().stockBrush; }
Font* StockFont() { return S().stockFont; }

bool DrawLogOn() { return S().logOn; }
void Log(std::string line) { S().log.push_back(std::move(line)); }
// Always eight hex digits, so 0x00FF00 logs as 0x0000ff00.
std::string Hex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", c);
  return buf;
}

}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Surface;

namespace {

// Keeps every surface within what the platform could address, whatever a caller asks for.
constexpr long long kMaxPixels = 1LL << 28;

// Limits the span between a region's two coordinates on each axis.
constexpr long long kMaxRegionExtent = 1LL << 20;

// The product is taken in 64 bits: 16384 x 16384 = 2^28 pixels is accepted, 16385 x 16384 is
// refused.
bool SizeOk(long long cx, long long cy) { return cx >= 0 && cy >= 0 && cx * cy <= kMaxPixels; }

template <class H>
H Handle(const Object* o) {
  return static_cast<H>(o->Handle());
}

template <class H>
H RegisterAs(std::unique_ptr<Object> obj) {
  return static_cast<H>(Register(std::move(obj)));
}

HBITMAP NewBitmap(std::shared_ptr<Surface> surface) {
  auto bmp = std::make_unique<Bitmap>();
  bmp->surface = std::move(surface);
  return RegisterAs<HBITMAP>(std::move(bmp));
}

// Selection counts rise with each default selection, matching the decrements DeleteDC makes.
HDC NewDc(std::unique_ptr<Dc> dc) {
  dc->brush = StockBrush();
  dc->brush->selections++;
  dc->font = StockFont();
  dc->font->selections++;
  if (dc->memory) {
    dc->bitmap = StockBitmap();
    dc->bitmap->selections++;
  }
  return RegisterAs<HDC>(std::move(dc));
}

// Swaps the object a DC holds in one slot; gives the previous one's handle.
template <class T>
HGDIOBJ Swap(T*& slot, T* obj) {
  // Selecting the object already held leaves the counts alone. The result is null when the slot
  // was empty, as a surface DC's bitmap slot is.
  T* prev = slot;
  if (prev != obj) {
    if (prev) prev->selections--;
    obj->selections++;
    slot = obj;
  }
  return prev ? Handle<HGDIOBJ>(prev) : nullptr;
}

// Clips a copy of n units from src offset s to dst offset d so that both stay within
// [0, dstLen) and [0, srcLen). Returns the clipped length (<= 0: nothing).
long long ClipAxis(long long& d, long long& s, long long n, long long dstLen, long long srcLen) {
  // A negative offset on either side shifts both offsets and shortens the run. Example: d = -5, s
  // = 0, n = 20, dstLen = 100, srcLen = 10 gives d = 0, s = 5, n = 15, then n = min(15, 100, 5) =
  // 5.
  if (d < 0) {
    s -= d;
    n += d;
    d = 0;
  }
  if (s < 0) {
    d -= s;
    n += s;
    s = 0;
  }
  n = std::min({n, dstLen - d, srcLen - s});
  return n;
}

// Copies rows of cx pixels; rows run bottom-up when moving down within one surface, so that
// an overlapping source is read before it is overwritten.
void CopyRows(const Dc& dst, Surface& to, const Surface& from, int dx, int dy, int sx, int sy, int cx, int cy) {
  // memmove is used within one surface because source and destination rows may overlap sideways;
  // running rows bottom-up covers overlap downwards.
  const bool same = &to == &from;
  const bool backwards = same && dy > sy;
  const std::size_t bytes = static_cast<std::size_t>(cx) * sizeof(COLORREF);
  Damage(dst, to, dx, dy, static_cast<long long>(dx) + cx, static_cast<long long>(dy) + cy);
  // Whole rows of two distinct surfaces of one width are a single block.
  if (!dst.clip && !same && cx == to.Width() && cx == from.Width()) {
    std::memcpy(to.Row(dy), from.Row(sy), bytes * static_cast<std::size_t>(cy));
    return;
  }
  for (int i = 0; i < cy; ++i) {
    const int r = backwards ? cy - 1 - i : i;
    COLORREF* out = to.Row(dy + r) + dx;
    const COLORREF* in = from.Row(sy + r) + sx;
    if (!dst.clip) {
      if (same)
        std::memmove(out, in, bytes);
      else platform::CopyBytes(out, in, bytes);
      continue;
    }
    // Only the spans of this row inside the clip region are copied; a and b are destination
    // columns, so a - dx offsets both rows alike.
    ForEachSpan(dst, dy + r, dx, dx + cx, [&](int a, int b) {
      const std::size_t n = static_cast<std::size_t>(b - a) * sizeof(COLORREF);
      if (same)
        std::memmove(out + (a - dx), in + (a - dx), n);
      else platform::CopyBytes(out + (a - dx), in + (a - dx), n);
    });
  }
}

// Nearest-neighbour source index of destination index i of n, for a source extent of m.
int NearestSource(long long i, long long n, long long m) { return static_cast<int>(i * m / n); }

// The shared body of StretchBlt and TransparentBlt: each destination pixel takes its nearest
// source pixel, skipping the key colour when one is given.
bool Stretch(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, int cx1, int cy1, bool keyed,
             COLORREF key) {
  // Both extents must be positive, so a negative extent, which would mirror, is refused.
  Dc* dst = FindDc(hdst);
  Dc* src = FindDc(hsrc);
  if (!dst || !src || cx <= 0 || cy <= 0 || cx1 <= 0 || cy1 <= 0) return false;
  Surface* to = dst->Target();
  Surface* from = src->Target();
  if (!to || !from) return false;
  // Reading from the surface being written needs a copy of the source first.
  std::unique_ptr<Surface> copy;
  // Without the copy, pixels already written in this call could be read back as source.
  if (to == from) {
    copy = std::make_unique<Surface>(*from);
    from = copy.get();
  }
  // Only destination columns inside the surface are visited. With x = -3, cx = 10 and a surface 5
  // wide, columns 3 to 7 of the 10 are drawn.
  const long long colFirst = std::max(0LL, -static_cast<long long>(x));
  const long long colLast = std::min<long long>(cx, static_cast<long long>(to->Width()) - x);
  const long long rowFirst = std::max(0LL, -static_cast<long long>(y));
  const long long rowLast = std::min<long long>(cy, static_cast<long long>(to->Height()) - y);
  // A target that misses the surface entirely still counts as success.
  if (colFirst >= colLast || rowFirst >= rowLast) return true;
  Damage(*dst, *to, x + colFirst, y + rowFirst, x + colLast, y + rowLast);
  // The source column of each destination column is worked out once, not once per row; -1 marks
  // one outside the source.
  std::vector<int> cols(static_cast<std::size_t>(colLast - colFirst));
  for (long long i = colFirst; i < colLast; ++i) {
    long long sx = static_cast<long long>(x1) + NearestSource(i, cx, cx1);
    cols[static_cast<std::size_t>(i - colFirst)] = (sx >= 0 && sx < from->Width()) ? static_cast<int>(sx) : -1;
  }
  // Both the key and each pixel are compared on their low 24 bits, so the top byte never decides
  // transparency.
  key &= 0x00FFFFFFu;
  for (long long j = rowFirst; j < rowLast; ++j) {
    long long sy = static_cast<long long>(y1) + NearestSource(j, cy, cy1);
    // A row whose source lies outside the source surface leaves the destination unchanged.
    if (sy < 0 || sy >= from->Height()) continue;
    const int dy = static_cast<int>(y + j);
    const COLORREF* in = from->Row(static_cast<int>(sy));
    COLORREF* out = to->Row(dy);
    ForEachSpan(*dst, dy, static_cast<int>(x + colFirst), static_cast<int>(x + colLast), [&](int a, int b) {
      for (int dx = a; dx < b; ++dx) {
        int sx = cols[static_cast<std::size_t>(dx - x - colFirst)];
        if (sx < 0) continue;
        COLORREF c = in[sx];
        if (keyed && (c & 0x00FFFFFFu) == key) continue;
        out[dx] = c;
      }
    });
  }
  return true;
}

// Callers always pass four values; those the format does not use are ignored.
std::string Fmt(const char* f, long long a, long long b, long long c, long long d) {
  char buf[96];
  std::snprintf(buf, sizeof buf, f, a, b, c, d);
  return buf;
}

}  // namespace

namespace platform {

// Negative sizes become 0. calloc zero-fills the pixels, and the extra element keeps the
// allocation non-empty for a 0-pixel surface. A failure throws, as new would.
Surface::Surface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<COLORREF*>(std::calloc(static_cast<std::size_t>(width_) * height_ + 1, sizeof(COLORREF)))) {
  if (!pixels_) throw std::bad_alloc();
}

// The damage list is copied along with the pixels.
Surface::Surface(const Surface& other) : Surface(other.width_, other.height_) {
  damage_ = other.damage_;
  damageCount_ = other.damageCount_;
  std::copy_n(other.pixels_.get(), static_cast<std::size_t>(width_) * height_, pixels_.get());
}

Surface& Surface::operator=(const Surface& other) {
  // A full copy is built first and then assigned, so a failed allocation leaves this surface as it
  // was.
  if (this != &other) *this = Surface(other);
  return *this;
}

void Surface::Fill(COLORREF c) {
  std::fill_n(pixels_.get(), static_cast<std::size_t>(width_) * height_, c);
  // Filling touches every pixel, so the whole surface becomes damage.
  Damage(RECT{0, 0, width_, height_});
}

// Keeps at most kDamageRects rectangles, none inside another. A new rectangle already covered adds
// nothing, and stored ones it covers are dropped. When the list is full, the rectangle is merged
// into the stored one whose bounding box grows least: with {0,0,10,10} stored, adding {10,0,20,10}
// grows it by 200 - 100 = 100.
void Surface::Damage(const RECT& r) {
  const RECT in{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width_),
                std::min<LONG>(r.bottom, height_)};
  if (in.left >= in.right || in.top >= in.bottom) return;
  auto inside = [](const RECT& a, const RECT& b) {  // a within b
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
  };
  int kept = 0;
  for (int i = 0; i < damageCount_; ++i) {
    if (inside(in, damage_[i])) return;
    if (!inside(damage_[i], in)) damage_[kept++] = damage_[i];
  }
  damageCount_ = kept;
  if (damageCount_ < kDamageRects) {
    damage_[damageCount_++] = in;
    return;
  }
  auto bounds = [](const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  };
  auto area = [](const RECT& a) { return static_cast<long long>(a.right - a.left) * (a.bottom - a.top); };
  int best = 0;
  long long least = -1;
  for (int i = 0; i < damageCount_; ++i) {
    const long long growth = area(bounds(damage_[i], in)) - area(damage_[i]);
    if (least < 0 || growth < least) {
      least = growth;
      best = i;
    }
  }
  damage_[best] = bounds(damage_[best], in);
}

// Hands over the damage gathered so far and starts a new list.
std::vector<RECT> Surface::TakeDamage() {
  std::vector<RECT> out(damage_.begin(), damage_.begin() + damageCount_);
  damageCount_ = 0;
  return out;
}

// The overlapping top-left part keeps its pixels and new area is zero. Old damage is dropped and
// the whole surface is marked, since every pixel must be redrawn.
void Surface::Resize(int width, int height) {
  Surface next(width, height);
  const int w = std::min(width_, next.width_), h = std::min(height_, next.height_);
  for (int y = 0; y < h; ++y) std::memcpy(next.Row(y), Row(y), static_cast<std::size_t>(w) * sizeof(COLORREF));
  width_ = next.width_;
  height_ = next.height_;
  pixels_ = std::move(next.pixels_);
  damageCount_ = 0;
  Damage(RECT{0, 0, width_, height_});
}

// A window-surface DC: no bitmap slot, and its clip shares the region's data. An unknown clip
// handle leaves the DC unclipped.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, HRGN clip) {
  if (!surface) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->memory = false;
  dc->surface = std::move(surface);
  if (auto* rgn = FindAs<Region>(clip, Kind::Region)) dc->clip = rgn->data;
  return NewDc(std::move(dc));
}

// A memory DC draws into whichever bitmap is selected, so that bitmap's surface is returned.
std::shared_ptr<Surface> SurfaceOf(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return nullptr;
  if (!dc->memory) return dc->surface;
  return dc->bitmap ? dc->bitmap->surface : nullptr;
}

std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bmp) {
  auto* b = FindAs<Bitmap>(bmp, Kind::Bitmap);
  return b ? b->surface : nullptr;
}

HBITMAP CreateBitmapFromSurface(std::shared_ptr<Surface> surface) {
  if (!surface) return nullptr;
  return NewBitmap(std::move(surface));
}

bool RegionContains(HRGN rgn, POINT p) {
  auto* r = FindAs<Region>(rgn, Kind::Region);
  return r && r->data->Contains(p.x, p.y);
}

RECT RegionBounds(HRGN rgn) {
  auto* r = FindAs<Region>(rgn, Kind::Region);
  return r ? r->data->Bounds() : RECT{};
}

std::vector<RECT> RegionRects(HRGN rgn) {
  auto* r = FindAs<Region>(rgn, Kind::Region);
  return r ? r->data->Rects() : std::vector<RECT>{};
}

std::shared_ptr<const BandedRegion> RegionOf(HRGN rgn) {
  auto* r = FindAs<Region>(rgn, Kind::Region);
  return r ? r->data : nullptr;
}

// Stock objects are left out, so after a reset or a full cleanup every count is zero.
GdiCounts LiveGdiObjects() {
  GdiCounts c;
  for (const auto& [id, obj] : gdi::S().objects) {
    if (obj->stock) continue;
    switch (obj->kind) {
      case Kind::Dc: c.dcs++; break;
      case Kind::Bitmap: c.bitmaps++; break;
      case Kind::Brush: c.brushes++; break;
      case Kind::Font: c.fonts++; break;
      case Kind::Region: c.regions++; break;
    }
  }
  return c;
}

void EnableDrawLog(bool on) { gdi::S().logOn = on; }
const std::vector<std::string>& DrawLog() { return gdi::S().log; }
void ClearDrawLog() { gdi::S().log.clear(); }

}  // namespace platform

// The DC given is ignored; every DC made here starts with the stock selections.
HDC CreateCompatibleDC(HDC) { return NewDc(std::make_unique<Dc>()); }

// Releasing the counts lets the objects this DC held be deleted afterwards.
BOOL DeleteDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (dc->bitmap) dc->bitmap->selections--;
  if (dc->brush) dc->brush->selections--;
  if (dc->font) dc->font->selections--;
  Unregister(hdc);
  return TRUE;
}

// A negative or oversized request gets null; a zero width or height gets 1 x 1, so 0 x 50 becomes
// a 1 x 1 bitmap.
HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy) {
  if (!SizeOk(cx, cy)) return nullptr;
  // The platform gives a 1 x 1 bitmap for an empty size.
  if (cx == 0 || cy == 0) cx = cy = 1;
  return NewBitmap(std::make_shared<Surface>(cx, cy));
}

// Regions and DCs cannot be selected and give null, as does an unknown handle. The result is the
// handle previously held in that slot.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  Dc* dc = FindDc(hdc);
  Object* o = Find(obj);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* bmp = static_cast<Bitmap*>(o);
      // A bitmap lives in one memory DC at a time; only the stock bitmap is shared.
      if (!dc->memory || (bmp->selections > 0 && !bmp->stock && dc->bitmap != bmp)) return nullptr;
      return Swap(dc->bitmap, bmp);
    }
    case Kind::Brush: return Swap(dc->brush, static_cast<Brush*>(o));
    case Kind::Font: return Swap(dc->font, static_cast<Font*>(o));
    default: return nullptr;
  }
}

HBITMAP SelectObject(HDC hdc, HBITMAP obj) {
  return reinterpret_cast<HBITMAP>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(obj)));
}
HBRUSH SelectObject(HDC hdc, HBRUSH obj) {
  return reinterpret_cast<HBRUSH>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(obj)));
}
HFONT SelectObject(HDC hdc, HFONT obj) {
  return reinterpret_cast<HFONT>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(obj)));
}

// DCs go through DeleteDC. Deleting a stock object reports success and keeps it, and an object
// still selected somewhere is refused.
BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = Find(obj);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  Unregister(obj);
  return TRUE;
}
BOOL DeleteObject(HBITMAP obj) { return DeleteObject(reinterpret_cast<HGDIOBJ>(obj)); }
BOOL DeleteObject(HBRUSH obj) { return DeleteObject(reinterpret_cast<HGDIOBJ>(obj)); }
BOOL DeleteObject(HFONT obj) { return DeleteObject(reinterpret_cast<HGDIOBJ>(obj)); }
BOOL DeleteObject(HRGN obj) { return DeleteObject(reinterpret_cast<HGDIOBJ>(obj)); }

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->color = color;
  return RegisterAs<HBRUSH>(std::move(brush));
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                  DWORD charSet, DWORD, DWORD, DWORD, DWORD, const char* faceName) {
  auto font = std::make_unique<Font>();
  font->height = height;
  // A weight of 0 or below means the normal weight; a null face name becomes empty.
  font->weight = weight <= 0 ? FW_NORMAL : weight;
  font->italic = italic != 0;
  font->underline = underline != 0;
  font->strikeOut = strikeOut != 0;
  font->charSet = charSet;
  font->faceName = faceName ? faceName : "";
  return RegisterAs<HFONT>(std::move(font));
}

namespace {

HRGN NewRegion(platform::BandedRegion bands) {
  auto rgn = std::make_unique<Region>();
  // Region data is shared and never changed in place; operations that change a clip build new
  // data.
  rgn->data = std::make_shared<const platform::BandedRegion>(std::move(bands));
  return RegisterAs<HRGN>(std::move(rgn));
}

// The difference is taken in 64 bits, so even INT_MIN to INT_MAX is measured without overflow.
bool ExtentOk(int a, int b) { return std::abs(static_cast<long long>(b) - a) <= kMaxRegionExtent; }

}  // namespace

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  // Corners may come in either order; the max keeps the last column and row from falling before
  // the first when the region is one unit wide or high.
  if (!ExtentOk(x1, x2) || !ExtentOk(y1, y2)) return nullptr;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The platform leaves a rounded rectangle's right column and bottom row out, which is
  // why callers pass one beyond the window's size.
  return NewRegion(platform::BandedRegion::RoundRect(x1, y1, std::max(x1, x2 - 1), std::max(y1, y2 - 1), w, h));
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  if (!ExtentOk(x1, x2) || !ExtentOk(y1, y2)) return nullptr;
  return NewRegion(
      platform::BandedRegion::Rect(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}));
}

// Returns 0 for an unknown DC or region, and the null, simple or complex code otherwise; a null
// region removes the clip and counts as simple.
int SelectClipRgn(HDC hdc, HRGN hrgn) {
  constexpr int kNullRegion = 1, kSimpleRegion = 2, kComplexRegion = 3;
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  if (!hrgn) {
    dc->clip.reset();
    return kSimpleRegion;
  }
  auto* rgn = FindAs<Region>(hrgn, Kind::Region);
  if (!rgn) return 0;
  dc->clip = rgn->data;  // never changed in place: sharing it is as good as a copy
  if (rgn->data->Empty()) return kNullRegion;
  return rgn->data->IsRect() ? kSimpleRegion : kComplexRegion;
}

BOOL PtInRegion(HRGN rgn, int x, int y) { return platform::RegionContains(rgn, POINT{x, y}) ? TRUE : FALSE; }

// An unclipped DC first gets a clip of its whole surface, from which the rectangle is subtracted.
// An empty or non-overlapping rectangle changes nothing. Any non-empty result is reported as
// complex.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  constexpr int kNullRegion = 1, kComplexRegion = 3;
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  if (!dc->clip) {
    // No clip yet: everything the surface has.
    const Surface* to = dc->Target();
    if (!to) return 0;
    dc->clip = std::make_shared<const platform::BandedRegion>(
        platform::BandedRegion::Rect(RECT{0, 0, to->Width(), to->Height()}));
  }
  if (left < right && top < bottom && dc->clip->Overlaps(RECT{left, top, right, bottom}))
    dc->clip = std::make_shared<const platform::BandedRegion>(
        dc->clip->Subtract(platform::BandedRegion::Rect(RECT{left, top, right, bottom})));
  return dc->clip->Empty() ? kNullRegion : kComplexRegion;
}

namespace {

// After clipping, the copy runs only when both extents stay positive, yet a copy clipped to
// nothing still counts as success.
bool Copy(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1) {
  Dc* dst = FindDc(hdst);
  Dc* src = FindDc(hsrc);
  Surface* to = dst ? dst->Target() : nullptr;
  Surface* from = src ? src->Target() : nullptr;
  if (!to || !from) return false;
  // 64-bit arithmetic: no caller's coordinates can overflow the clipping.
  long long dx = x, dy = y, sx = x1, sy = y1;
  const long long w = ClipAxis(dx, sx, cx, to->Width(), from->Width());
  const long long h = ClipAxis(dy, sy, cy, to->Height(), from->Height());
  if (w > 0 && h > 0)
    CopyRows(*dst, *to, *from, static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx), static_cast<int>(sy),
             static_cast<int>(w), static_cast<int>(h));
  return true;
}

}  // namespace

// Only straight copies are supported; any other raster operation fails.
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  if (DrawLogOn()) Log("BitBlt " + Fmt("%lld,%lld %lldx%lld", x, y, cx, cy) + Fmt(" <- %lld,%lld", x1, y1, 0, 0));
  return Copy(dst, x, y, cx, cy, src, x1, y1) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  if (DrawLogOn())
    Log("StretchBlt " + Fmt("%lld,%lld %lldx%lld", x, y, cx, cy) + Fmt(" <- %lld,%lld %lldx%lld", x1, y1, cx1, cy1));
  // Equal extents map every pixel to itself: the block copy does it faster.
  if (cx == cx1 && cy == cy1 && cx > 0 && cy > 0) return Copy(dst, x, y, cx, cy, src, x1, y1) ? TRUE : FALSE;
  return Stretch(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, false, 0) ? TRUE : FALSE;
}

// Accepts modes 1 through HALFTONE and returns the previous one; 0 means failure.
int SetStretchBltMode(HDC hdc, int mode) {
  Dc* dc = FindDc(hdc);
  if (!dc || mode < 1 || mode > HALFTONE) return 0;
  return std::exchange(dc->stretchMode, mode);
}

// No raster operation is passed: the copy is always keyed, with the key's top byte ignored.
BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                    UINT transparentColor) {
  if (DrawLogOn())
    Log("TransparentBlt " + Fmt("%lld,%lld %lldx%lld", x, y, cx, cy) + Fmt(" <- %lld,%lld %lldx%lld", x1, y1, cx1, cy1) +
        " key=" + Hex(transparentColor));
  return Stretch(dst, x, y, cx, cy, src, x1, y1, cx1, cy1, true, transparentColor) ? TRUE : FALSE;
}

// System colours in the brush are translated first. The rectangle is clipped to the surface and
// then to the clip spans; an empty rectangle still returns 1.
int FillRect(HDC hdc, const RECT* rc, HBRUSH hbrush) {
  Dc* dc = FindDc(hdc);
  auto* brush = FindAs<Brush>(hbrush, Kind::Brush);
  if (!dc || !rc || !brush) return 0;
  const COLORREF color = TranslateColor(brush->color);
  if (DrawLogOn())
    Log("FillRect " + Fmt("%lld,%lld,%lld,%lld", rc->left, rc->top, rc->right, rc->bottom) + " color=" + Hex(color));
  Surface* to = dc->Target();
  if (!to) return 0;
  const int l = std::max<LONG>(rc->left, 0), r = std::min<LONG>(rc->right, to->Width());
  const int t = std::max<LONG>(rc->top, 0), b = std::min<LONG>(rc->bottom, to->Height());
  Damage(*dc, *to, l, t, r, b);
  for (int y = t; y < b; ++y) {
    COLORREF* row = to->Row(y);
    ForEachSpan(*dc, y, l, r, [&](int a, int e) { std::fill(row + a, row + e, color); });
  }
  return 1;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  // An unknown DC gives 0xFFFFFFFF, which is not a colour value.
  return dc ? std::exchange(dc->textColor, color) : 0xFFFFFFFFu;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  return dc ? std::exchange(dc->bkColor, color) : 0xFFFFFFFFu;
}

int SetBkMode(HDC hdc, int mode) {
  Dc* dc = FindDc(hdc);
  // Only TRANSPARENT and OPAQUE are accepted; anything else returns 0 and keeps the old mode.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

int DrawTextA(HDC hdc, const char* text, int count, RECT* rc, UINT format) {
  Dc* dc = FindDc(hdc);
  if (!dc || !text || !rc) return 0;
  return platform::gdi::DrawText(*dc, text, count, rc, format);
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size) {
  const Dc* dc = FindDc(hdc);
  // A count of zero measures empty text, so text may then be null.
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  *size = platform::gdi::TextExtent(*dc, count ? std::string_view(text, static_cast<std::size_t>(count)) : std::string_view());
  return TRUE;
}

// Reports 96 dots per inch on both axes, the figure behind the 15 twips per pixel used by the
// forms layer; other capabilities read 0.
int GetDeviceCaps(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0; }

COLORREF GetSysColor(int index) {
  // The platform's classic scheme.
  static constexpr COLORREF kColors[] = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
      RGB(236, 233, 216)};
  // Indices outside the table give 0 (black).
  if (index < 0 || index >= static_cast<int>(std::size(kColors))) return 0;
  return kColors[index];
}

// The top bit marks a system colour and the rest is its index: 0x8000000F reads index 15 of
// GetSysColor's table.
COLORREF TranslateColor(OLE_COLOR color) {
  constexpr OLE_COLOR kSystemColour = 0x80000000u;
  if (!(color & kSystemColour)) return color;
  return GetSysColor(static_cast<int>(color & ~kSystemColour));
}

// Reading ignores the clip region; only the surface bounds are checked.
COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  Surface* s = dc ? dc->Target() : nullptr;
  if (!s || x < 0 || y < 0 || x >= s->Width() || y >= s->Height()) return CLR_INVALID;
  return s->Pixel(x, y);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = FindDc(hdc);
  Surface* s = dc ? dc->Target() : nullptr;
  if (!s || x < 0 || y < 0 || x >= s->Width() || y >= s->Height()) return CLR_INVALID;
  // Writing honours the clip; a clipped or outside point gives CLR_INVALID. The colour returned is
  // the translated one actually written.
  if (dc->clip && !dc->clip->Contains(x, y)) return CLR_INVALID;
  color = TranslateColor(color);
  if (DrawLogOn()) Log("SetPixel " + Fmt("%lld,%lld", x, y, 0, 0) + " color=" + Hex(color));
  s->SetPixel(x, y, color);
  s->Damage(RECT{x, y, x + 1, y + 1});
  return color;
}
