// The window table: creation and destruction, window longs and procedures, geometry,
// show states, regions and the screen.
#include "platform/windows/windows.h"

#include <algorithm>

#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/windows/window_table.h"

namespace platform::win {

namespace {

// Sizes come from callers that may take them from outside (a page's own size comment, for
// one): a window never gets more pixels than a large screen could show, and its
// coordinates stay far from overflowing.
constexpr int kMaxExtent = 8192;
// With coordinates clamped to ±16777216 and extents to 8192, a right or bottom edge is at most
// 16785408, far inside a 32-bit LONG.
constexpr int kMaxCoordinate = 1 << 24;

// A null region is skipped; a real one goes back to gdi through DeleteObject.
void DeleteRegion(HRGN rgn) {
  if (rgn) DeleteObject(reinterpret_cast<HGDIOBJ>(rgn));
}

// Each window owns the region it was given, so a reset frees every one before the table is thrown
// away.
void DropAllRegions(State& s) {
  for (auto& [h, w] : s.windows) DeleteRegion(w->region);
}

// Runs from the reset hook that S() registers. Regions are freed first, because assigning State{}
// would drop the HRGN values without deleting them.
void ResetState(State& s) {
  DropAllRegions(s);
  // Handles keep counting so that a handle kept from an earlier test never names a new window.
  const std::uintptr_t next = s.nextHandle;
  s = State{};
  s.nextHandle = next;
}

// A null parent, or a parent handle no longer in the table, yields the top-level list, so a window
// whose parent is gone is linked and unlinked as a top-level.
std::vector<HWND>& SiblingList(State& s, HWND parent) {
  if (Window* p = Find(parent)) return p->children;
  return s.topLevels;
}

// Uses w.parent to find the list, so it must run before the parent field changes, as SetParent
// does.
void Unlink(State& s, Window& w) {
  auto& list = SiblingList(s, w.parent);
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

// Preorder: a window comes before its children, and a handle not in the table is skipped with
// everything below it. It walks a copy of each child list.
void CollectSubtree(HWND h, std::vector<HWND>& out) {
  Window* w = Find(h);
  if (!w) return;
  out.push_back(h);
  for (HWND c : std::vector<HWND>(w->children)) CollectSubtree(c, out);
}

// Removes one window only. DestroyWindow calls it deepest first, so when a child's old place is
// damaged, its parent can still be found.
void RemoveFromTable(HWND h) {
  State& s = S();
  auto it = s.windows.find(h);
  if (it == s.windows.end()) return;
  Window& w = *it->second;
  if (w.visible) DamageUnder(w);
  Unlink(s, w);
  DeleteRegion(w.region);
  w.region = nullptr;
  DropWindowTimers(h);
  DropWindowMessages(h);
  ForgetWindowInput(h);
  if (s.foreground == h) s.foreground = nullptr;
  if (s.taskbar == h) s.taskbar = nullptr;
  s.windows.erase(it);  // a dispatch still on the stack keeps the object alive
  TouchLayout();
}

// Walks up from `of`: true when candidate is `of` itself or any ancestor of it. SetParent uses it
// to refuse a new parent that lies inside the child's own subtree.
bool IsAncestorOrSelf(HWND candidate, HWND of) {
  for (Window* w = Find(of); w; w = Find(w->parent))
    if (w->handle == candidate) return true;
  return false;
}

// Screen minus the taskbar strip, whenever the taskbar window exists, visible or not. A bar at
// least as wide as tall cuts the top or bottom. E.g. 1366x768 with bar {0,728,1366,768}: top 728 >
// 0, so bottom becomes 728 and work is {0,0,1366,728}.
RECT ScreenWorkArea() {
  State& s = S();
  RECT work{0, 0, s.screenW, s.screenH};
  Window* bar = Find(s.taskbar);
  if (!bar) return work;
  const RECT b = bar->rect;
  const bool horizontal = (b.right - b.left) >= (b.bottom - b.top);
  if (horizontal) {
    if (b.top <= 0) work.top = std::max<LONG>(work.top, b.bottom);
    else work.bottom = std::min<LONG>(work.bottom, b.top);
  } else {
    if (b.left <= 0) work.left = std::max<LONG>(work.left, b.right);
    else work.right = std::min<LONG>(work.right, b.left);
  }
  return work;
}

// A child maximises into its parent's client area, with origin 0,0 and the parent's size. A
// top-level maximises into the screen's work area.
RECT WorkArea(const Window& w) {
  if (Window* p = Find(w.parent)) return RECT{0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top};
  return ScreenWorkArea();
}

void Maximize(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return;
  // The normal rectangle is saved only from the normal state. Maximising again, or from minimised,
  // keeps the earlier one.
  if (!w->maximized && !w->minimized) w->restoreRect = w->rect;
  w->minimized = false;
  const RECT work = WorkArea(*w);
  MINMAXINFO mmi;
  mmi.ptMaxSize = {work.right - work.left, work.bottom - work.top};
  mmi.ptMaxPosition = {work.left, work.top};
  mmi.ptMinTrackSize = {0, 0};
  mmi.ptMaxTrackSize = {S().screenW, S().screenH};
  // The procedure may rewrite size and position. ptMaxTrackSize is offered but not read back here.
  Dispatch(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // The handler may have destroyed the window, so the pointer is looked up again.
  w = Find(hWnd);
  if (!w) return;
  w->maximized = true;
  w->minimized = false;
  // Damages the old place before PlaceWindow changes the rectangle.
  DamageUnder(*w);
  TouchLayout();
  // BoundedRect clamps whatever the handler wrote. forceSize sends WM_SIZE with SIZE_MAXIMIZED
  // even when the size did not change.
  PlaceWindow(hWnd, BoundedRect(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y),
              SIZE_MAXIMIZED, true);
}

void Minimize(HWND hWnd) {
  Window* w = Find(hWnd);
  // Returning when already minimised keeps maximizedBeforeMinimize from the first minimise. The
  // rectangle itself is left as it is.
  if (!w || w->minimized) return;
  if (!w->maximized) w->restoreRect = w->rect;
  w->maximizedBeforeMinimize = w->maximized;
  w->maximized = false;
  w->minimized = true;
  TouchLayout();
  if (S().foreground == hWnd) S().foreground = nullptr;
  Dispatch(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

// SW_RESTORE brings a minimised window back to the state it had before; SW_SHOWNORMAL
// always to its normal rectangle.
void Restore(HWND hWnd, bool toPrevious) {
  Window* w = Find(hWnd);
  if (!w) return;
  // A window neither minimised nor maximised is left alone.
  if (w->minimized) {
    if (toPrevious && w->maximizedBeforeMinimize) {
      // Maximize keeps restoreRect here because the window is still flagged minimised, so the
      // later restore returns to the normal rectangle from before.
      Maximize(hWnd);
      return;
    }
    w->minimized = false;
    DamageUnder(*w);
    TouchLayout();
    PlaceWindow(hWnd, w->restoreRect, SIZE_RESTORED, true);
  } else if (w->maximized) {
    w->maximized = false;
    TouchLayout();
    PlaceWindow(hWnd, w->restoreRect, SIZE_RESTORED, true);
  }
}

void SetVisible(HWND hWnd, bool visible) {
  Window* w = Find(hWnd);
  // An unchanged state returns early, so no WM_SHOWWINDOW is sent twice.
  if (!w || w->visible == visible) return;
  w->visible = visible;
  if (visible) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  // Showing invalidates the whole client, so the next DispatchPending paints it. Damage covers the
  // newly shown area, or the area a hide uncovers.
  if (visible) MarkInvalid(*w, nullptr);
  DamageUnder(*w);
  TouchLayout();
  Dispatch(hWnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
}

// Climbs while the parent is still in the table; an unknown handle gives null.
HWND TopLevelOf(HWND h) {
  Window* w = Find(h);
  while (w && Find(w->parent)) w = Find(w->parent);
  return w ? w->handle : nullptr;
}

}  // namespace

// E.g. x = 2^30 becomes 16777216; a width of -5 becomes 0; a width of 100000 becomes 8192.
RECT BoundedRect(int x, int y, int width, int height) {
  x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
  y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
  return RECT{x, y, x + std::clamp(width, 0, kMaxExtent), y + std::clamp(height, 0, kMaxExtent)};
}

State& S() {
  static State state;
  // The comma expression registers the reset hook once, as part of the static's initialisation on
  // the first call.
  static const bool registered = (AddResetHook([] { ResetState(state); }), true);
  (void)registered;
  return state;
}

// The pointer is good only while the entry stays in the map. Any Dispatch may destroy the window,
// so callers look it up again after each one.
Window* Find(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& m = S().windows;
  auto it = m.find(hWnd);
  return it == m.end() ? nullptr : it->second.get();
}

// The shared pointer keeps the object alive after RemoveFromTable erases its entry.
std::shared_ptr<Window> Hold(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& m = S().windows;
  auto it = m.find(hWnd);
  return it == m.end() ? nullptr : it->second;
}

// Windows have no frame: the client area is the whole rect. E.g. a child at (10,20) in a top-level
// at (100,50) has its client origin at (110,70).
POINT ClientOrigin(const Window& w) {
  POINT o{w.rect.left, w.rect.top};
  for (Window* p = Find(w.parent); p; p = Find(p->parent)) {
    o.x += p->rect.left;
    o.y += p->rect.top;
  }
  return o;
}

RECT ScreenRect(const Window& w) {
  const POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

// Stops at the first parent not in the table. Unlike IsWindowVisible, minimised ancestors count
// here.
bool Effective(const Window& w) {
  for (const Window* p = &w; p; p = Find(p->parent))
    if (!p->visible || p->minimized) return false;
  return true;
}

void PlaceWindow(HWND hWnd, RECT rect, WPARAM sizeType, bool forceSize) {
  Window* w = Find(hWnd);
  if (!w) return;
  // The width is taken as a 64-bit difference and clamped to 0..8192. A reversed rect like left 0,
  // right -10 gets width 0 instead of overflowing.
  const auto extent = [](LONG from, LONG to) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, 0, kMaxExtent));
  };
  rect = BoundedRect(rect.left, rect.top, extent(rect.left, rect.right), extent(rect.top, rect.bottom));
  const RECT old = w->rect;
  const bool child = Find(w->parent) != nullptr;
  // Only children damage their old place, in the parent's client coordinates. A top-level's damage
  // is in its own coordinates, and a resize invalidates it anyway.
  if (child && w->visible && !(old == rect)) DamageUnder(*w);  // where it was
  w->rect = rect;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const bool moved = old.left != rect.left || old.top != rect.top;
  const bool sized = (old.right - old.left) != width || (old.bottom - old.top) != height;
  if (sized) {
    // The surface follows the new client size, and the whole client is invalidated for a WM_PAINT
    // on the next pass.
    w->surface->Resize(width, height);
    MarkInvalid(*w, nullptr);
  }
  if ((sized || moved) && child && w->visible) DamageUnder(*w);  // where it is
  if (sized || moved) TouchLayout();
  // The packed position is parent-relative.
  if (moved) Dispatch(hWnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  // WM_MOVE may have destroyed the window. forceSize lets Maximize and Restore announce a new size
  // type with an unchanged size.
  if ((sized || forceSize) && Find(hWnd)) Dispatch(hWnd, WM_SIZE, sizeType, MAKELPARAM(width, height));
}

// Clips r to each window's client area, then shifts it into the parent's coordinates, until the
// top-level is reached. E.g. a 50x30 child at (10,20) with r={40,0,100,10} clips to {40,0,50,10},
// then becomes {50,20,60,30} in its parent.
void DamageArea(const Window& w, RECT r) {
  Window* at = Find(w.handle);
  while (at) {
    r = RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min(r.right, at->rect.right - at->rect.left),
             std::min(r.bottom, at->rect.bottom - at->rect.top)};
    if (IsRectEmpty(r)) return;
    Window* parent = Find(at->parent);
    if (!parent) break;
    r = RECT{r.left + at->rect.left, r.top + at->rect.top, r.right + at->rect.left, r.bottom + at->rect.top};
    at = parent;
  }
  // Null when the window itself is not in the table.
  if (!at) return;
  // A hover repaints the same few rectangles again and again: nothing new to add.
  const RECT had = at->damage.Bounds();
  if (at->damage.IsRect() && had.left <= r.left && had.top <= r.top && had.right >= r.right && had.bottom >= r.bottom)
    return;
  at->damage = at->damage.Union(BandedRegion::Rect(r));
  // Many small changes cost more to send apart than together.
  constexpr std::size_t kMaxDamageRects = 64;
  if (at->damage.Spans().size() > kMaxDamageRects) at->damage = BandedRegion::Rect(at->damage.Bounds());
}

void DamageUnder(const Window& w) {
  // A child's rect is already in its parent's client coordinates; a top-level damages all of its
  // own client.
  if (const Window* parent = Find(w.parent)) {
    DamageArea(*parent, w.rect);
  } else {
    DamageArea(w, RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top});
  }
}

// Drawing goes to the window's surface, clipped to its region.
HDC MakeWindowDC(Window& w) { return CreateSurfaceDC(w.surface, w.region); }

bool FreeWindowDC(HDC hdc) {
  // A null DC or a failed delete leaves the present generation as it was.
  if (!hdc || DeleteDC(hdc) == FALSE) return false;
  TouchPixels();  // whatever the DC drew is on the window now
  return true;
}

}  // namespace platform::win

using namespace platform::win;

HWND CreateWindowExA(LONG_PTR exStyle, const char* className, const char* title, LONG_PTR style, int x, int y,
                     int width, int height, HWND parent, WNDPROC proc, UINT classStyle) {
  State& s = S();
  if (parent && !Find(parent)) return nullptr;
  auto w = std::make_shared<Window>();
  // Handles step by 4 from a counter that survives resets, so a handle is never reused.
  w->handle = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 4;
  w->className = className ? className : "";
  w->title = title ? title : "";
  w->style = style;
  w->exStyle = exStyle;
  w->classStyle = classStyle;
  w->proc = proc ? proc : DefWindowProcA;
  w->parent = parent;
  w->rect = BoundedRect(x, y, width, height);
  // The messages below carry the bounded values, not the requested ones.
  x = w->rect.left;
  y = w->rect.top;
  width = w->rect.right - w->rect.left;
  height = w->rect.bottom - w->rect.top;
  w->visible = (style & WS_VISIBLE) != 0;
  w->surface = std::make_shared<platform::Surface>(width, height);
  const HWND h = w->handle;
  // Registered and pushed to the top of its sibling list before WM_CREATE, so the procedure can
  // already use the handle.
  s.windows[h] = w;
  SiblingList(s, parent).push_back(h);
  TouchLayout();

  // -1 refuses creation; DestroyWindow still sends WM_DESTROY before the window goes.
  if (Dispatch(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // Each send checks again, since any handler may destroy the window.
  if (Find(h)) Dispatch(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  if (Find(h)) Dispatch(h, WM_MOVE, 0, MAKELPARAM(x, y));
  Window* created = Find(h);
  if (!created) return nullptr;
  // No WM_SHOWWINDOW is sent for WS_VISIBLE at creation, but a visible window still gets its first
  // paint.
  if (created->visible) MarkInvalid(*created, nullptr);
  return h;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // The flag makes a nested DestroyWindow on any window of the subtree, from WM_DESTROY or
  // WM_CLOSE say, return at once.
  if (w->destroying) return TRUE;
  std::vector<HWND> subtree;
  CollectSubtree(hWnd, subtree);
  for (HWND h : subtree) Find(h)->destroying = true;
  // The parent hears of its end first, then each child.
  for (HWND h : subtree)
    if (Find(h)) Dispatch(h, WM_DESTROY, 0, 0);
  subtree.clear();
  // Children added during WM_DESTROY get no WM_DESTROY, but they are removed with the rest.
  CollectSubtree(hWnd, subtree);  // children a WM_DESTROY handler may have added
  // Deepest first, so each parent is still in the table while its child is removed.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) RemoveFromTable(*it);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

// An unknown window or index gives 0.
LONG_PTR GetWindowLongA(HWND hWnd, int index) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return w->style;
    case GWL_EXSTYLE: return w->exStyle;
    case GWL_USERDATA: return w->userData;
    default: return 0;
  }
}

// Returns the previous value, or 0 for an unknown window or index.
LONG_PTR SetWindowLongA(HWND hWnd, int index, LONG_PTR value) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure would leave the window nothing to call.
      if (value == 0) return 0;
      previous = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE:
      previous = w->style;
      w->style = value;
      // Visibility follows the style bit directly: damage is recorded, but neither WM_SHOWWINDOW
      // nor an invalidation happens.
      if (w->visible != ((value & WS_VISIBLE) != 0)) DamageUnder(*w);
      w->visible = (value & WS_VISIBLE) != 0;
      TouchLayout();
      break;
    case GWL_EXSTYLE:
      previous = w->exStyle;
      w->exStyle = value;
      TouchLayout();
      break;
    case GWL_USERDATA:
      previous = w->userData;
      w->userData = value;
      break;
    default: return 0;
  }
  return previous;
}

// Calls the procedure directly, taking no Hold on the window the way Dispatch does.
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hWnd, msg, wParam, lParam);
}

// Synchronous; an unknown window gives 0.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) { return Dispatch(hWnd, msg, wParam, lParam); }

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of an SC_ code are masked off, as the platform reserves them.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hWnd, WM_CLOSE, 0, 0); break;
        // The move loop starts only while a mouse button is held and the window is not maximised.
        case SC_MOVE: StartMoveLoop(hWnd); break;
        case SC_MAXIMIZE: ShowWindow(hWnd, SW_SHOWMAXIMIZED); break;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the window, so an unhandled WM_PAINT is not asked again.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Unhandled wheel turns go up to the parent, as on the real platform.
      Window* w = Find(hWnd);
      if (w && Find(w->parent)) return SendMessageA(w->parent, msg, wParam, lParam);
      return 0;
    }
    case WM_NCHITTEST: return 1;  // the client area
    default: return 0;
  }
}

// With no frame, the client is the whole rect at 0,0.
BOOL GetClientRect(HWND hWnd, RECT* rc) {
  Window* w = Find(hWnd);
  if (!w || !rc) return FALSE;
  *rc = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, RECT* rc) {
  Window* w = Find(hWnd);
  if (!w || !rc) return FALSE;
  *rc = ScreenRect(*w);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  PlaceWindow(hWnd, BoundedRect(x, y, width, height), SIZE_RESTORED, false);
  // PlaceWindow already invalidates on a resize; repaint also covers a pure move.
  if (repaint && (w = Find(hWnd))) MarkInvalid(*w, nullptr);
  return TRUE;
}

BOOL ShowWindow(HWND hWnd, int cmd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  // Returns the earlier visibility, as every other command here does.
  if (cmd == SW_HIDE) {
    SetVisible(hWnd, false);
    return wasVisible;
  }
  // Every command other than SW_HIDE shows the window first, then applies its state.
  SetVisible(hWnd, true);
  switch (cmd) {
    case SW_SHOWMAXIMIZED: Maximize(hWnd); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: Minimize(hWnd); break;
    case SW_RESTORE: Restore(hWnd, true); break;
    case SW_SHOWNORMAL: Restore(hWnd, false); break;
    default: break;
  }
  Window* after = Find(hWnd);
  // Only a top-level that ends up not minimised becomes the foreground.
  if (after && !after->minimized && cmd != SW_SHOWMINIMIZED && cmd != SW_MINIMIZE && !Find(after->parent))
    S().foreground = hWnd;
  return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // Minimised ancestors do not matter here, unlike in Effective.
  for (Window* p = w; p; p = Find(p->parent))
    if (!p->visible) return FALSE;
  return TRUE;
}

BOOL IsZoomed(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->maximized ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && w->minimized ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
  Window* w = Find(hWnd);
  // A parent handle no longer in the table reads as no parent.
  return w && Find(w->parent) ? w->parent : nullptr;
}

HWND SetParent(HWND child, HWND parent) {
  Window* w = Find(child);
  if (!w) return nullptr;
  // Refuses an unknown parent, or one that is the child itself or lies below it. A null parent
  // makes the window top-level.
  if (parent && (!Find(parent) || IsAncestorOrSelf(child, parent))) return nullptr;  // no cycles
  State& s = S();
  const HWND old = Find(w->parent) ? w->parent : nullptr;
  // The rect is kept as it was, so after the move it reads relative to the new parent. Both old
  // and new places are damaged.
  if (w->visible) DamageUnder(*w);
  Unlink(s, *w);
  w->parent = parent;
  SiblingList(s, parent).push_back(child);
  if (w->visible) DamageUnder(*w);
  TouchLayout();
  // The old parent, or null when it was top-level or gone.
  return old;
}

BOOL SetWindowTextA(HWND hWnd, const char* text) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  w->title = text ? text : "";
  // A title change counts as a layout change, not pixels alone.
  TouchLayout();
  return TRUE;
}

std::string GetWindowTextA(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->title : std::string();
}

BOOL BringWindowToTop(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  auto& list = SiblingList(S(), w->parent);
  list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
  // The end of the list is the top of the z-order. Only a child damages here; a top-level's raise
  // is seen through the layout count.
  list.push_back(hWnd);
  if (Find(w->parent) && w->visible) DamageUnder(*w);
  TouchLayout();
  return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd) {
  // Any window of a tree raises and focuses its top-level, so the foreground is always a
  // top-level.
  const HWND top = TopLevelOf(hWnd);
  if (!top) return FALSE;
  BringWindowToTop(top);
  S().foreground = top;
  return TRUE;
}

HWND GetForegroundWindow() { return Find(S().foreground) ? S().foreground : nullptr; }

// Searches top-levels only, from the top of the z-order. The class matches without case, the title
// exactly, and a null argument matches anything.
HWND FindWindowA(const char* className, const char* title) {
  const auto& tops = S().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = Find(*it);
    if (!w) continue;
    if (className && !platform::EqualsNoCase(w->className, className)) continue;
    if (title && w->title != title) continue;
    return w->handle;
  }
  return nullptr;
}

int SetWindowRgn(HWND hWnd, HRGN rgn, BOOL redraw) {
  Window* w = Find(hWnd);
  if (!w) return 0;  // the caller keeps the region
  // Setting the region the window already owns must not free it.
  if (w->region != rgn) {
    DeleteRegion(w->region);
    w->region = rgn;
  }
  DamageUnder(*w);
  TouchLayout();
  if (redraw) MarkInvalid(*w, nullptr);
  return 1;
}

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = Find(hWnd);
  // Only layered windows take these. They are stored for GetWindowInfo and change no generation
  // count.
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  w->layeredKey = key;
  w->layeredAlpha = alpha;
  w->layeredFlags = flags;
  return TRUE;
}

HDC GetDC(HWND hWnd) {
  Window* w = Find(hWnd);
  // Pair it with ReleaseDC, whose FreeWindowDC bumps the present generation.
  return w ? MakeWindowDC(*w) : nullptr;
}

int ReleaseDC(HWND, HDC hdc) { return FreeWindowDC(hdc) ? 1 : 0; }

BOOL ScreenToClient(HWND hWnd, POINT* pt) {
  Window* w = Find(hWnd);
  if (!w || !pt) return FALSE;
  const POINT o = ClientOrigin(*w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pt) {
  Window* w = Find(hWnd);
  if (!w || !pt) return FALSE;
  const POINT o = ClientOrigin(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return S().screenW;
    case SM_CYSCREEN: return S().screenH;
    // IsDoubleClick allows half of this, so a second press may stray 2 pixels each way.
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

// IsDoubleClick compares the time between presses with this in milliseconds.
UINT GetDoubleClickTime() { return 500; }

BOOL SystemParametersInfoA(UINT uiAction, UINT, void* pvParam, UINT) {
  // Only the work area is answered; every other action fails.
  if (uiAction != SPI_GETWORKAREA || !pvParam) return FALSE;
  *static_cast<RECT*>(pvParam) = ScreenWorkArea();
  return TRUE;
}

namespace platform {

void SetScreenSize(int width, int height) {
  // At least 1, so SetCursorPos's clamp range [0, size-1] is never reversed.
  S().screenW = std::max(width, 1);
  S().screenH = std::max(height, 1);
}

void SetTaskbar(bool present, RECT rect) {
  State& s = S();
  if (!present) {
    if (s.taskbar) DestroyWindow(s.taskbar);
    s.taskbar = nullptr;
    return;
  }
  // An existing taskbar is moved and repainted. A new one is a visible top-level tool window,
  // which ScreenWorkArea then subtracts.
  if (Find(s.taskbar)) {
    MoveWindow(s.taskbar, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    return;
  }
  s.taskbar = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_VISIBLE, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr);
}

bool HasTaskbarButton(HWND hWnd) {
  Window* w = Find(hWnd);
  // Only a visible top-level other than the taskbar. WS_EX_APPWINDOW gives a button even to a tool
  // window; otherwise tool windows get none.
  if (!w || Find(w->parent) || !w->visible || w->handle == S().taskbar) return false;
  return (w->exStyle & WS_EX_APPWINDOW) != 0 || (w->exStyle & WS_EX_TOOLWINDOW) == 0;
}

std::vector<WPARAM> TaskbarButtonCommands(HWND hWnd) {
  std::vector<WPARAM> items;
  if (!HasTaskbarButton(hWnd)) return items;
  const LONG_PTR style = Find(hWnd)->style;
  // The order is restore, minimise, close, each only if the style offers it.
  if (style & WS_SYSMENU) items.push_back(SC_RESTORE);
  if (style & WS_MINIMIZEBOX) items.push_back(SC_MINIMIZE);
  if (style & WS_SYSMENU) items.push_back(SC_CLOSE);
  return items;
}

BOOL InjectTaskbarCommand(HWND hWnd, WPARAM command) {
  const auto items = TaskbarButtonCommands(hWnd);
  // Only a command the button offers is sent. WM_SYSCOMMAND reaches DefWindowProcA unless the
  // procedure handles it.
  if (std::find(items.begin(), items.end(), command) == items.end()) return FALSE;
  SendMessageA(hWnd, WM_SYSCOMMAND, command, 0);
  return TRUE;
}

std::shared_ptr<Surface> WindowSurface(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->surface : nullptr;
}

int WindowCount() { return static_cast<int>(S().windows.size()); }

// A display compares this with the value it last saw; LayoutGeneration below works the same way.
std::uint64_t PresentGeneration() { return S().presentGeneration; }

std::uint64_t LayoutGeneration() { return S().layoutGeneration; }

namespace {

// Moves what drawing changed on w's surface and its descendants' into the top's damage.
void GatherDrawn(const Window& w) {
  // The surface's record is drained even for a hidden or minimised window, so drawing done then is
  // never sent.
  const std::vector<RECT> drawn = w.surface->TakeDamage();
  if (w.visible && !w.minimized)
    for (const RECT& r : drawn) DamageArea(w, r);
  for (HWND c : w.children)
    if (const Window* child = Find(c)) GatherDrawn(*child);
}

}  // namespace

// Damage collects on top-levels, so this is meant for them; the returned damage is cleared.
std::vector<RECT> TakeWindowDamage(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return {};
  GatherDrawn(*w);
  std::vector<RECT> out = w->damage.Rects();
  w->damage = BandedRegion();
  return out;
}

void SetWebViewWindow(HWND hWnd, bool on) {
  Window* w = Find(hWnd);
  if (!w || w->webView == on) return;
  w->webView = on;
  // Damages the window's place and counts a layout change when the flag changes.
  if (w->visible) DamageUnder(*w);
  TouchLayout();
}

void FollowScreenPlacement(HWND hWnd, RECT rect) {
  Window* w = Find(hWnd);
  // Only visible, not minimised top-levels follow. The maximised flag is kept, and WM_SIZE goes
  // out only if the size changed.
  if (!w || Find(w->parent) || !w->visible || w->minimized) return;
  PlaceWindow(hWnd, rect, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, false);
}

std::vector<HWND> TopLevelWindows() { return S().topLevels; }

std::vector<HWND> ChildWindows(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->children : std::vector<HWND>{};
}

// An unknown handle gives a default info. The rect is in screen coordinates, and the region handle
// stays owned by the window.
WindowInfo GetWindowInfo(HWND hWnd) {
  WindowInfo info;
  Window* w = Find(hWnd);
  if (!w) return info;
  info.className = w->className;
  info.title = w->title;
  info.parent = Find(w->parent) ? w->parent : nullptr;
  info.rect = ScreenRect(*w);
  info.visible = w->visible;
  info.style = w->style;
  info.exStyle = w->exStyle;
  info.layeredKey = w->layeredKey;
  info.layeredAlpha = w->layeredAlpha;
  info.layeredFlags = w->layeredFlags;
  info.minimized = w->minimized;
  info.maximized = w->maximized;
  info.region = w->region;
  return info;
}

}  // namespace platform
