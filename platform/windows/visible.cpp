// Where a child window shows through the windows in front of it. Built on the public
// calls only (placement, z-order, visibility, regions), so that it holds whatever the
// composition and the regions become inside.
#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace platform {
namespace {

using Rects = std::vector<RECT>;

RECT Meet(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The rectangles keep out of each other, so the pieces of each stay apart too.
Rects Subtract(const Rects& from, const RECT& cut) {
  Rects out;
  for (const RECT& r : from) {
    const RECT m = Meet(r, cut);
    if (Empty(m)) {
      out.push_back(r);
      continue;
    }
    const RECT pieces[] = {{r.left, r.top, r.right, m.top},
                           {r.left, m.bottom, r.right, r.bottom},
                           {r.left, m.top, m.left, m.bottom},
                           {m.right, m.top, r.right, m.bottom}};
    for (const RECT& p : pieces)
      if (!Empty(p)) out.push_back(p);
  }
  return out;
}

Rects Intersect(const Rects& a, const Rects& b) {
  Rects out;
  for (const RECT& x : a)
    for (const RECT& y : b)
      if (const RECT m = Meet(x, y); !Empty(m)) out.push_back(m);
  return out;
}

// A window's own shape on the screen: its rectangle, cut to its region when it has one.
Rects Shape(HWND hWnd) {
  const WindowInfo info = GetWindowInfo(hWnd);
  if (!info.region) return {info.rect};
  Rects shape;
  for (const RECT& own : RegionRects(info.region)) {
    const RECT r{own.left + info.rect.left, own.top + info.rect.top, own.right + info.rect.left,
                 own.bottom + info.rect.top};
    if (const RECT m = Meet(r, info.rect); !Empty(m)) shape.push_back(m);
  }
  return shape;
}

}  // namespace

std::vector<RECT> VisibleRects(HWND hWnd) {
  if (!IsWindow(hWnd) || !IsWindowVisible(hWnd)) return {};
  Rects visible = Shape(hWnd);
  HWND h = hWnd;
  for (HWND parent; (parent = GetParent(h)) != nullptr; h = parent) {
    // A parent clips its children, and its later children lie in front of h.
    visible = Intersect(visible, Shape(parent));
    const std::vector<HWND> siblings = ChildWindows(parent);
    auto after = std::find(siblings.begin(), siblings.end(), h);
    if (after != siblings.end()) ++after;
    for (; after != siblings.end() && !visible.empty(); ++after) {
      if (!IsWindowVisible(*after)) continue;
      for (const RECT& cover : Shape(*after)) visible = Subtract(visible, cover);
    }
  }
  if (IsIconic(h)) return {};  // h is the top-level window now
  return visible;
}

}  // namespace platform
