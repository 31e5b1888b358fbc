// Where a child window shows through the windows in front of it. Built on the public
// calls only (placement, z-order, visibility, regions), so that it holds whatever the
// composition becomes inside.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/windows/windows.h"

namespace platform {
namespace {

// A window's own shape on the screen: its rectangle, cut to its region when it has one.
BandedRegion Shape(HWND hWnd) {
  const WindowInfo info = GetWindowInfo(hWnd);
  const BandedRegion whole = BandedRegion::Rect(info.rect);
  const std::shared_ptr<const BandedRegion> own = info.region ? RegionOf(info.region) : nullptr;
  return own ? whole.Intersect(own->Offset(info.rect.left, info.rect.top)) : whole;
}

}  // namespace

std::vector<RECT> VisibleRects(HWND hWnd) {
  if (!IsWindow(hWnd) || !IsWindowVisible(hWnd)) return {};
  BandedRegion visible = Shape(hWnd);
  HWND h = hWnd;
  for (HWND parent; (parent = GetParent(h)) != nullptr; h = parent) {
    // A parent clips its children, and its later children lie in front of h.
    visible = visible.Intersect(Shape(parent));
    const std::vector<HWND> siblings = ChildWindows(parent);
    auto after = std::find(siblings.begin(), siblings.end(), h);
    if (after != siblings.end()) ++after;
    for (; after != siblings.end() && !visible.Empty(); ++after) {
      if (IsWindowVisible(*after)) visible = visible.Subtract(Shape(*after));
    }
  }
  if (IsIconic(h)) return {};  // h is the top-level window now
  return visible.Rects();
}

}  // namespace platform
