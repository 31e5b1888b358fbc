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

// Rows of half-open [x1, x2) runs, sorted and disjoint, for y in [top, top + rows.size()).
struct RegionData {
  int top = 0;
  std::vector<std::vector<std::pair<int, int>>> rows;
  bool Contains(int x, int y) const;
  RECT Bounds() const;
  const std::vector<std::pair<int, int>>* Row(int y) const {
    if (y < top || y - top >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(y - top)];
  }
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  RegionData data;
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
  std::unique_ptr<RegionData> clip;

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
  const auto* runs = dc.clip->Row(y);
  if (!runs) return;
  for (const auto& [a, b] : *runs) {
    int lo = std::max(a, x1), hi = std::min(b, x2);
    if (lo < hi) f(lo, hi);
  }
}

bool DrawLogOn();
void Log(std::string line);
std::string Hex(COLORREF c);

// Text drawing and measuring (text.cpp).
int DrawText(Dc& dc, const char* text, int count, RECT* rc, UINT format);
SIZE TextExtent(const Dc& dc, std::string_view text);

}  // namespace platform::gdi
