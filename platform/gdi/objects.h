#pragma once
// The objects behind GDI handles, shared by the units of the gdi module only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"

namespace platform::gdi {

enum class Kind { Dc, Bitmap, Brush, Font, Region };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int selections = 0;     // DCs this object is selected into
  std::uintptr_t id = 0;  // its handle's value
  void* Handle() const { return reinterpret_cast<void*>(id); }
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  std::shared_ptr<Surface> surface;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  COLORREF color = 0;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  int height = 0;  // negative: character height; positive: cell height; 0: default
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  DWORD charSet = DEFAULT_CHARSET;
  std::string faceName;
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  // Shared, never changed: DCs clipped by the region hold the same bands.
  std::shared_ptr<const BandedRegion> data;
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  bool memory = true;
  std::shared_ptr<Surface> surface;  // a window's surface when !memory
  Bitmap* bitmap = nullptr;          // memory DCs: the selected bitmap
  Brush* brush = nullptr;
  Font* font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = 1;  // BLACKONWHITE, the platform's default
  std::shared_ptr<const BandedRegion> clip;  // null: no clipping

  Surface* Target() const { return memory ? (bitmap ? bitmap->surface.get() : nullptr) : surface.get(); }
};

// Takes ownership of a new object and gives its handle.
void* Register(std::unique_ptr<Object> obj);
// Frees a live object; false when the handle names none.
bool Unregister(const void* handle);
// Looks a handle up among the live objects; null when it is not one of the kind asked.
Object* Find(const void* handle);
template <class T>
T* FindAs(const void* handle, Kind kind) {
  Object* o = Find(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Dc* FindDc(HDC h) { return FindAs<Dc>(h, Kind::Dc); }
Bitmap* StockBitmap();
Brush* StockBrush();
Font* StockFont();

// Calls f(x1, x2) for each visible piece of row y's span [x1, x2), already clipped to the
// surface: all of it without a clip region, else its intersection with the region.
template <class F>
void ForEachSpan(const Dc& dc, int y, int x1, int x2, F&& f) {
  if (x1 >= x2) return;
  if (!dc.clip) {
    f(x1, x2);
    return;
  }
  std::size_t n = 0;
  const Span* spans = dc.clip->Row(y, &n);
  for (const Span* s = spans; s != spans + n; ++s) {
    if (s->x1 >= x2) break;
    const int lo = std::max(s->x1, x1), hi = std::min(s->x2, x2);
    if (lo < hi) f(lo, hi);
  }
}

inline RECT IntersectOf(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Records on the target that [x1, x2) x [y1, y2) may have changed, within the DC's clip.
inline void Damage(const Dc& dc, Surface& to, long long x1, long long y1, long long x2, long long y2) {
  const RECT r{static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2), static_cast<LONG>(y2)};
  to.Damage(dc.clip ? IntersectOf(r, dc.clip->Bounds()) : r);
}

bool DrawLogOn();
void Log(std::string line);
std::string Hex(COLORREF c);

// Text drawing and measuring (text.cpp).
int DrawText(Dc& dc, const char* text, int count, RECT* rc, UINT format);
SIZE TextExtent(const Dc& dc, std::string_view text);

}  // namespace platform::gdi
