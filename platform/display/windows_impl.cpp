// The GTK windows that mirror the top-level windows: placed at their screen rectangles,
// shaped by their regions, showing their composed pixels, and feeding the pointer back in
// through the windows module's injection.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/display/display_impl.h"
#include "platform/forms/control.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace platform::display::impl {
namespace {

struct Mirror {
  HWND hWnd = nullptr;
  std::vector<HWND> webOrder;  // the web views in it, bottom first, as GTK stacks them
  GtkWidget* window = nullptr;
  // A layout, not a fixed container: a web view reaching past the window's edges must not
  // make the window ask for more room.
  GtkWidget* layer = nullptr;
  GtkWidget* area = nullptr;
  cairo_surface_t* frame = nullptr;  // the composed pixels, as X takes them
  std::unique_ptr<ShmFrame> shm;     // the same pixels shared with the server, when it can
  cairo_region_t* webs = nullptr;    // where web views show, which GTK draws itself
  RECT rect{};                       // where the window was last asked to be
  std::deque<RECT> asked;            // the placements last asked of the server, oldest first
  bool placed = false;
  RECT reported{};       // where the server last said the window is
  guint restSource = 0;  // waits for the server's reports to rest
  bool shown = false, iconified = false;
  bool whole = true;  // the next present sends every pixel: a new frame, or the window shown again
  bool managerMaximized = false;  // maximised by the window manager's own controls
  std::vector<RECT> shape;
  bool shaped = false;
  std::string title;
  bool skipTaskbar = false;
  int cursorShape = -1;  // the shape the X window shows now
  std::shared_ptr<Surface> cursorImage;
  std::string tip;
  RECT tipZone{};  // screen pixels
};

// A web view sits in a holder with its own X window, placed at the part of the view's
// rectangle its ancestors leave; the holder clips the view as a parent window clips its
// children, and is cut where windows above it cover it.
struct WebWidget {
  GtkWidget* widget = nullptr;
  GtkWidget* holder = nullptr;
  GtkWidget* layer = nullptr;  // the top-level's container the holder is in now
  // Where the holder was placed and cut last, in the top's client area: a present that
  // changes neither asks GTK and the server for nothing (each request there redraws).
  bool placed = false;
  RECT whole{};
  std::vector<RECT> visible;
};

struct State {
  std::map<HWND, std::unique_ptr<Mirror>> mirrors;
  std::map<HWND, WebWidget> webs;
  std::uint64_t presented = ~std::uint64_t{0};  // the windows' present generation on screen
  // The layout generation the mirrors and web views were placed for; ~0 places them again.
  std::uint64_t placed = ~std::uint64_t{0};
  bool websPending = false;  // a web view waits for its window to be cut
  // A minimised window is mirrored as the window manager that runs allows (iconified, or
  // unmapped without one): a manager coming or going places the windows again.
  bool minimizedMirrored = false, managerIconified = false;
};

State& S() {
  static State* s = new State;
  return *s;
}

// The server or the window manager changed a mirror (its place, its state): the next sync
// places the windows again, as it would after any change of theirs.
void PlaceAgain() { S().placed = ~std::uint64_t{0}; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const char* CursorName(int shape) {
  switch (shape) {
    case 6: return "nesw-resize";
    case 7: return "ns-resize";
    case 8: return "nwse-resize";
    case 9: return "ew-resize";
    default: return "default";
  }
}

GdkCursor* ImageCursor(GdkDisplay* display, const Surface& image) {
  GdkPixbuf* pix = PixbufOf(image, {});
  // An icon used as a cursor points with its centre.
  GdkCursor* cursor = gdk_cursor_new_from_pixbuf(display, pix, image.Width() / 2, image.Height() / 2);
  g_object_unref(pix);
  return cursor;
}

// After every pointer event: the cursor the windows module says is current, and the
// tooltip of what is under the pointer.
void FollowPointer(Mirror& m) {
  GdkWindow* gw = gtk_widget_get_window(m.area);
  if (!gw) return;
  const CursorShape want = CurrentCursor();
  if (want.shape != m.cursorShape || want.image != m.cursorImage) {
    m.cursorShape = want.shape;
    m.cursorImage = want.image;
    GdkDisplay* display = gdk_window_get_display(gw);
    GdkCursor* cursor = want.shape == 99 && want.image ? ImageCursor(display, *want.image)
                                                        : gdk_cursor_new_from_name(display, CursorName(want.shape));
    gdk_window_set_cursor(gw, cursor);
    if (cursor) g_object_unref(cursor);
  }
  const forms::ToolTipZone tip = forms::ToolTipZoneAtCursor();
  if (tip.text != m.tip || !(tip.rect == m.tipZone)) {
    m.tip = tip.text;
    m.tipZone = tip.rect;
    gtk_widget_trigger_tooltip_query(m.area);
  }
}

// The tooltip belongs to its zone: GTK places it at the zone and, once the pointer leaves
// the zone, asks again, so that the next zone's tooltip shows at the next zone.
gboolean OnQueryTooltip(GtkWidget*, gint, gint, gboolean, GtkTooltip* tooltip, gpointer data) {
  auto* m = static_cast<Mirror*>(data);
  if (m->tip.empty()) return FALSE;
  gtk_tooltip_set_text(tooltip, m->tip.c_str());
  const cairo_rectangle_int_t zone{m->tipZone.left - m->rect.left, m->tipZone.top - m->rect.top,
                                   m->tipZone.right - m->tipZone.left, m->tipZone.bottom - m->tipZone.top};
  gtk_tooltip_set_tip_area(tooltip, &zone);
  return TRUE;
}

// The desktop minimised or restored the window itself (its taskbar button): the window
// hears it as the taskbar's command. A maximise or restore with the window manager's own
// controls (a key, its menu) it hears as the system's command, so that its state follows
// what the screen shows. The events of a hiding are none of these: a hidden window that
// heard a restore would show again.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* e, gpointer data) {
  auto* m = static_cast<Mirror*>(data);
  if (!m->shown || (e->new_window_state & GDK_WINDOW_STATE_WITHDRAWN)) return FALSE;
  PlaceAgain();
  const HWND h = m->hWnd;
  if (e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
    const bool iconified = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (iconified != m->iconified) {
      m->iconified = iconified;
      InjectTaskbarCommand(h, iconified ? SC_MINIMIZE : SC_RESTORE);
    }
  }
  auto it = S().mirrors.find(h);
  if (it == S().mirrors.end() || (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
  m = it->second.get();
  if (e->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
    m->managerMaximized = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (m->managerMaximized != (IsZoomed(h) != FALSE)) {
      SendMessageA(h, WM_SYSCOMMAND, m->managerMaximized ? SC_MAXIMIZE : SC_RESTORE, 0);
    }
  }
  return FALSE;
}

// The server reports where the window is. A report of a placement the window asked for
// says the server got there; the window may have moved on since, and following that report
// would pull it back. Any other report is the window manager's own placement (a panel
// kept clear, a move with its controls), which the window follows so that the pointer
// meets on screen what the window hit-tests: a move at once, a new size once the reports
// rest (a manager may move before it resizes, and GTK would hold the window at a size
// followed half-way).
constexpr guint kReportsRestMs = 200;

void Follow(Mirror& m, const RECT& r) {
  m.rect = r;
  PlaceAgain();
  FollowScreenPlacement(m.hWnd, r);
}

// While a button is held the window is being dragged: the reports rest only after it.
bool ButtonHeld(GtkWidget* widget) {
  GdkWindow* gw = gtk_widget_get_window(widget);
  if (!gw) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(gw)));
  GdkModifierType mask{};
  gdk_window_get_device_position(gw, pointer, nullptr, nullptr, &mask);
  return (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
}

gboolean OnReportsRest(gpointer data) {
  auto* m = static_cast<Mirror*>(data);
  if (ButtonHeld(m->window)) return G_SOURCE_CONTINUE;
  m->restSource = 0;
  if (m->shown && !m->iconified && !SameRect(m->reported, m->rect)) Follow(*m, m->reported);
  return G_SOURCE_REMOVE;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure* e, gpointer data) {
  auto* m = static_cast<Mirror*>(data);
  if (!m->shown || m->iconified) return FALSE;
  const RECT r{e->x, e->y, e->x + e->width, e->y + e->height};
  m->reported = r;
  if (m->restSource) g_source_remove(m->restSource);
  m->restSource = 0;
  // Reports come late and more than once (the server's own and the manager's), so every
  // recent placement the window asked for stays known as its own.
  if (SameRect(r, m->rect) ||
      std::any_of(m->asked.begin(), m->asked.end(), [&r](const RECT& a) { return SameRect(a, r); }))
    return FALSE;
  if (r.right - r.left == m->rect.right - m->rect.left && r.bottom - r.top == m->rect.bottom - m->rect.top) {
    Follow(*m, r);
  } else {
    m->restSource = g_timeout_add(kReportsRestMs, OnReportsRest, m);
  }
  return FALSE;
}

int ButtonOf(guint button) {
  switch (button) {
    case 1: return 1;
    case 3: return 2;
    case 2: return 4;
    default: return 0;
  }
}

// The pointer's events may destroy the window they came to: the mirror is looked up again.
void AfterPointer(HWND hWnd);

gboolean OnPress(GtkWidget*, GdkEventButton* e, gpointer data) {
  // The windows module tells double clicks from the presses themselves.
  if (e->type != GDK_BUTTON_PRESS) return TRUE;
  const HWND h = static_cast<Mirror*>(data)->hWnd;
  if (int b = ButtonOf(e->button)) InjectMouseDown(static_cast<int>(e->x_root), static_cast<int>(e->y_root), b);
  AfterPointer(h);
  return TRUE;
}

gboolean OnRelease(GtkWidget*, GdkEventButton* e, gpointer data) {
  const HWND h = static_cast<Mirror*>(data)->hWnd;
  if (int b = ButtonOf(e->button)) InjectMouseUp(static_cast<int>(e->x_root), static_cast<int>(e->y_root), b);
  AfterPointer(h);
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
  const HWND h = static_cast<Mirror*>(data)->hWnd;
  InjectMouseMove(static_cast<int>(e->x_root), static_cast<int>(e->y_root));
  AfterPointer(h);
  return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer) {
  int delta = 0;
  if (e->direction == GDK_SCROLL_UP) delta = 120;
  if (e->direction == GDK_SCROLL_DOWN) delta = -120;
  if (e->direction == GDK_SCROLL_SMOOTH && e->delta_y != 0) delta = e->delta_y < 0 ? 120 : -120;
  if (delta) InjectWheel(static_cast<int>(e->x_root), static_cast<int>(e->y_root), delta);
  return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer) {
  // While a button is held the pointer stays ours (implicit grab); a leave then means nothing.
  if (e->mode == GDK_CROSSING_NORMAL && !(e->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)))
    InjectMouseLeaveAll();
  return FALSE;
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* m = static_cast<Mirror*>(data);
  if (!m->frame) return FALSE;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, m->frame, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

// The system's close (a window manager's close button) asks the window, as the platform does.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  InjectTaskbarCommand(static_cast<Mirror*>(data)->hWnd, SC_CLOSE);
  return TRUE;
}

void OnAreaRealize(GtkWidget* area, gpointer) { gdk_window_set_event_compression(gtk_widget_get_window(area), FALSE); }

Mirror& Create(HWND h) {
  auto m = std::make_unique<Mirror>();
  m->hWnd = h;
  m->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(m->window);
  gtk_window_set_decorated(GTK_WINDOW(m->window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(m->window), TRUE);
  gtk_widget_set_app_paintable(m->window, TRUE);
  m->layer = gtk_layout_new(nullptr, nullptr);
  m->area = gtk_drawing_area_new();
  gtk_widget_add_events(m->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK);
  gtk_layout_put(GTK_LAYOUT(m->layer), m->area, 0, 0);
  gtk_container_add(GTK_CONTAINER(m->window), m->layer);
  Mirror* raw = m.get();
  g_signal_connect(m->area, "draw", G_CALLBACK(OnDraw), raw);
  g_signal_connect(m->area, "button-press-event", G_CALLBACK(OnPress), raw);
  g_signal_connect(m->area, "button-release-event", G_CALLBACK(OnRelease), raw);
  g_signal_connect(m->area, "motion-notify-event", G_CALLBACK(OnMotion), raw);
  g_signal_connect(m->area, "scroll-event", G_CALLBACK(OnScroll), raw);
  g_signal_connect(m->area, "leave-notify-event", G_CALLBACK(OnLeave), raw);
  g_signal_connect(m->window, "delete-event", G_CALLBACK(OnDelete), raw);
  g_signal_connect(m->window, "window-state-event", G_CALLBACK(OnWindowState), raw);
  g_signal_connect(m->window, "configure-event", G_CALLBACK(OnConfigure), raw);
  gtk_widget_set_has_tooltip(m->area, TRUE);
  g_signal_connect(m->area, "query-tooltip", G_CALLBACK(OnQueryTooltip), raw);
  // Its X window exists from now on, so that the pixels can be shared with the server.
  gtk_widget_realize(m->window);
  // Every movement reaches the windows module with its own position, none merged into a
  // later one: a move loop starts where the pointer was when it started, also when the
  // program lags behind the pointer.
  gdk_window_set_event_compression(gtk_widget_get_window(m->window), FALSE);
  g_signal_connect(m->area, "realize", G_CALLBACK(OnAreaRealize), nullptr);
  Mirror& ref = *m;
  S().mirrors[h] = std::move(m);
  return ref;
}

void Destroy(Mirror& m) {
  if (m.restSource) g_source_remove(m.restSource);
  for (auto& [h, web] : S().webs) {
    if (web.layer == m.layer) {
      gtk_container_remove(GTK_CONTAINER(m.layer), web.holder);
      web.layer = nullptr;
    }
  }
  gtk_widget_destroy(m.window);
  g_object_unref(m.window);
  if (m.frame) cairo_surface_destroy(m.frame);
  m.shm.reset();
  if (m.webs) cairo_region_destroy(m.webs);
}

void Place(Mirror& m, const RECT& r) {
  const int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
  if (!m.frame || cairo_image_surface_get_width(m.frame) != w || cairo_image_surface_get_height(m.frame) != h) {
    if (m.frame) cairo_surface_destroy(m.frame);
    m.shm = ShmFrame::Create(gtk_widget_get_window(m.window), w, h);
    m.frame = m.shm ? cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m.shm->Pixels()),
                                                          CAIRO_FORMAT_RGB24, w, h, static_cast<int>(m.shm->Stride() * 4))
                    : cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    gtk_widget_set_size_request(m.area, w, h);
    m.whole = true;
  }
  const bool sized = !m.placed || (m.rect.right - m.rect.left) != (r.right - r.left) ||
                     (m.rect.bottom - m.rect.top) != (r.bottom - r.top);
  const bool moved = !m.placed || m.rect.left != r.left || m.rect.top != r.top || !m.shown;
  m.placed = true;
  if (sized) gtk_window_resize(GTK_WINDOW(m.window), w, h);
  if (moved) gtk_window_move(GTK_WINDOW(m.window), r.left, r.top);
  if (sized || moved) {
    // The server reports each placement later, while the window may have moved on: those
    // reports are told from the window manager's own placements by this list.
    constexpr std::size_t kAskedKept = 64;
    m.asked.push_back(r);
    if (m.asked.size() > kAskedKept) m.asked.pop_front();
  }
  m.rect = r;
}

void Shape(Mirror& m, HRGN region) {
  std::vector<RECT> rects = region ? RegionRects(region) : std::vector<RECT>{};
  const bool shaped = region != nullptr;
  if (shaped == m.shaped && rects.size() == m.shape.size() &&
      std::equal(rects.begin(), rects.end(), m.shape.begin()))
    return;
  m.shaped = shaped;
  m.shape = std::move(rects);
  if (!shaped) {
    gtk_widget_shape_combine_region(m.window, nullptr);
    gtk_widget_input_shape_combine_region(m.window, nullptr);
    return;
  }
  cairo_region_t* cr = cairo_region_create();
  for (const RECT& r : m.shape) {
    const cairo_rectangle_int_t rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    cairo_region_union_rectangle(cr, &rect);
  }
  gtk_widget_shape_combine_region(m.window, cr);
  gtk_widget_input_shape_combine_region(m.window, cr);
  cairo_region_destroy(cr);
}

// Composes the parts into the frame GTK draws from; false when there is nothing to draw.
bool Compose(Mirror& m, const std::vector<RECT>& parts) {
  if (!m.frame) return false;
  if (m.shm) m.shm->WaitReported();  // the frame is the memory the server reads
  cairo_surface_flush(m.frame);
  auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m.frame));
  const int w = cairo_image_surface_get_width(m.frame), h = cairo_image_surface_get_height(m.frame);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(m.frame)) / 4;
  const bool ok = ComposeWindowParts(m.hWnd, pixels, w, h, stride, PixelLayout::Xrgb, parts);
  cairo_surface_mark_dirty(m.frame);
  return ok;
}

// The web views under h in the order the screen stacks them, bottom first.
void CollectWebs(HWND h, std::vector<HWND>& out) {
  for (HWND c : ChildWindows(h)) {
    if (S().webs.count(c)) out.push_back(c);
    CollectWebs(c, out);
  }
}

// GTK draws a container's children in the order they were put in: they are put in again
// when the windows' z-order changed.
void Restack(Mirror& m) {
  State& s = S();
  std::vector<HWND> order;
  CollectWebs(m.hWnd, order);
  if (order == m.webOrder) return;
  m.webOrder = order;
  for (HWND h : order) {
    WebWidget& web = s.webs[h];
    if (web.layer) gtk_container_remove(GTK_CONTAINER(web.layer), web.holder);
    gtk_layout_put(GTK_LAYOUT(m.layer), web.holder, 0, 0);
    web.layer = m.layer;
    web.placed = false;
  }
}

// Composes into the memory the server shares and hands the server what changed (parts
// that do not overlap), a band of rows at a time: the server copies one band to the screen
// while the next is composed, so a large window costs about one pass, not two.
void SendShared(Mirror& m, const std::vector<RECT>& parts) {
  constexpr long long kBandBytes = 1 << 20;
  ShmFrame& f = *m.shm;
  GdkWindow* window = gtk_widget_get_window(m.window);
  f.WaitReported();
  f.LeaveOut(m.webs);
  cairo_surface_flush(m.frame);
  std::vector<RECT> band(1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const RECT& part = parts[i];
    const long long rowBytes = std::max<long long>(4LL * (part.right - part.left), 1);
    const int rows = static_cast<int>(std::max<long long>(1, kBandBytes / rowBytes));
    for (LONG top = part.top; top < part.bottom; top += rows) {
      band[0] = RECT{part.left, top, part.right, std::min<LONG>(part.bottom, top + rows)};
      if (!ComposeWindowParts(m.hWnd, f.Pixels(), f.Width(), f.Height(), f.Stride(), PixelLayout::Xrgb, band)) break;
      const bool last = i + 1 == parts.size() && band[0].bottom == part.bottom;
      f.Put(window, band[0], last);
    }
  }
  cairo_surface_mark_dirty(m.frame);
}

// Web views sit over their windows' rectangles inside the top-level's GTK window (GTK
// draws every web view over the pixels). Each holder is a native X window over the view's
// whole rectangle, shaped to the part that its ancestors leave and no window in front of
// it covers: the server cuts the page there and the pixels under the cut show. The engine
// is never told of a smaller view than the page it lays out, which it would paint only in
// part.
void PlaceWebs() {
  State& s = S();
  s.websPending = false;
  for (auto& [h, m] : s.mirrors) {
    if (m->webs) cairo_region_destroy(m->webs);
    m->webs = cairo_region_create();
    Restack(*m);
  }
  for (auto& [h, web] : s.webs) {
    HWND top = h;
    while (HWND p = GetParent(top)) top = p;
    auto it = s.mirrors.find(top);
    Mirror* m = it == s.mirrors.end() ? nullptr : it->second.get();
    const std::vector<RECT> rects = m && m->shown ? VisibleRects(h) : std::vector<RECT>{};
    if (rects.empty()) {
      gtk_widget_hide(web.holder);
      web.placed = false;
      continue;
    }
    RECT topRect{}, whole{};
    GetWindowRect(top, &topRect);
    GetWindowRect(h, &whole);
    const cairo_rectangle_int_t full{whole.left - topRect.left, whole.top - topRect.top, whole.right - whole.left,
                                     whole.bottom - whole.top};
    cairo_region_t* visible = cairo_region_create();
    for (const RECT& r : rects) {
      const cairo_rectangle_int_t part{r.left - topRect.left, r.top - topRect.top, r.right - r.left, r.bottom - r.top};
      cairo_region_union_rectangle(visible, &part);
    }
    cairo_region_union(m->webs, visible);
    const RECT wholeInTop{full.x, full.y, full.x + full.width, full.y + full.height};
    if (web.placed && web.whole == wholeInTop && web.visible == rects) {
      cairo_region_destroy(visible);
      continue;
    }
    gtk_layout_move(GTK_LAYOUT(m->layer), web.holder, full.x, full.y);
    gtk_widget_set_size_request(web.holder, full.width, full.height);
    gtk_widget_set_size_request(web.widget, full.width, full.height);
    gtk_widget_show(web.widget);
    gtk_widget_show(web.holder);
    if (GdkWindow* gw = gtk_widget_get_window(web.holder)) {
      // Native, so that the server cuts everything drawn inside it, the page included.
      gdk_window_ensure_native(gw);
      cairo_region_translate(visible, -full.x, -full.y);
      const cairo_rectangle_int_t self{0, 0, full.width, full.height};
      const bool all = cairo_region_contains_rectangle(visible, &self) == CAIRO_REGION_OVERLAP_IN;
      gdk_window_shape_combine_region(gw, all ? nullptr : visible, 0, 0);
      gdk_window_input_shape_combine_region(gw, all ? nullptr : visible, 0, 0);
      web.placed = true;
      web.whole = wholeInTop;
      web.visible = rects;
    } else {
      s.websPending = true;  // cut it once it has its window
    }
    cairo_region_destroy(visible);
  }
}

void AfterPointer(HWND hWnd) {
  auto it = S().mirrors.find(hWnd);
  if (it != S().mirrors.end()) FollowPointer(*it->second);
}

}  // namespace

GdkPixbuf* PixbufOf(const Surface& image, const std::vector<std::uint8_t>& alpha) {
  GdkPixbuf* pix = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.Width(), image.Height());
  guchar* data = gdk_pixbuf_get_pixels(pix);
  const int stride = gdk_pixbuf_get_rowstride(pix);
  for (int y = 0; y < image.Height(); ++y) {
    guchar* out = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < image.Width(); ++x) {
      const COLORREF c = image.Pixel(x, y);
      const std::size_t i = static_cast<std::size_t>(y) * image.Width() + x;
      out[4 * x] = GetRValue(c);
      out[4 * x + 1] = GetGValue(c);
      out[4 * x + 2] = GetBValue(c);
      out[4 * x + 3] = i < alpha.size() ? alpha[i] : 255;
    }
  }
  return pix;
}

namespace {

// Mirrors every top-level window as it is now: made, titled, placed, shaped, shown, hidden,
// iconified, and dropped once it is gone.
void PlaceWindows() {
  State& s = S();
  const HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  const std::vector<HWND> tops = TopLevelWindows();
  s.minimizedMirrored = false;
  s.managerIconified = false;
  // Mirrors of windows that are gone.
  for (auto it = s.mirrors.begin(); it != s.mirrors.end();) {
    if (!IsWindow(it->first) || it->first == taskbar) {
      Destroy(*it->second);
      it = s.mirrors.erase(it);
    } else {
      ++it;
    }
  }
  for (HWND h : tops) {
    if (h == taskbar) continue;
    const WindowInfo info = GetWindowInfo(h);
    auto it = s.mirrors.find(h);
    if (!info.visible && it == s.mirrors.end()) continue;
    Mirror& m = it != s.mirrors.end() ? *it->second : Create(h);
    if (info.visible && info.minimized && !s.minimizedMirrored) {
      s.minimizedMirrored = true;
      s.managerIconified = ManagerIconifies();
    }
    // Without a window manager nothing answers an iconify: a minimised window is unmapped.
    if (!info.visible || (info.minimized && !s.managerIconified)) {
      if (m.shown) gtk_widget_hide(m.window);
      m.shown = false;
      continue;
    }
    if (m.title != info.title) {
      m.title = info.title;
      gtk_window_set_title(GTK_WINDOW(m.window), m.title.c_str());
    }
    const bool skip = !HasTaskbarButton(h);
    if (skip != m.skipTaskbar || !m.shown) {
      m.skipTaskbar = skip;
      gtk_window_set_skip_taskbar_hint(GTK_WINDOW(m.window), skip);
    }
    // The window manager lets go of its own maximise before the window takes its place.
    if (m.managerMaximized && !info.maximized) {
      m.managerMaximized = false;
      gtk_window_unmaximize(GTK_WINDOW(m.window));
    }
    if (!info.minimized) Place(m, info.rect);
    Shape(m, info.region);
    if (!m.shown) {
      gtk_widget_show_all(m.window);
      m.shown = true;
      m.whole = true;
    }
    if (info.minimized != m.iconified) {
      if (info.minimized) gtk_window_iconify(GTK_WINDOW(m.window));
      else gtk_window_deiconify(GTK_WINDOW(m.window));
      m.iconified = info.minimized;
      m.whole = true;
    }
  }
}

}  // namespace

void SyncWindows() {
  State& s = S();
  // Placing asks after every window and web view: only a change to where windows are, how
  // they stack or whether they show calls for it, not new pixels alone (a hover's redraw).
  const std::uint64_t layout = LayoutGeneration();
  if (s.minimizedMirrored && ManagerIconifies() != s.managerIconified) PlaceAgain();
  if (layout != s.placed) {
    s.placed = layout;
    PlaceWindows();
    PlaceWebs();
  } else if (s.websPending) {
    PlaceWebs();
  }
  const std::uint64_t generation = PresentGeneration();
  if (generation == s.presented) return;
  s.presented = generation;
  for (auto& [h, mirror] : s.mirrors) {
    Mirror& m = *mirror;
    if (!m.shown || m.iconified) continue;
    std::vector<RECT> parts = TakeWindowDamage(h);
    if (m.whole) {
      const RECT all{0, 0, m.rect.right - m.rect.left, m.rect.bottom - m.rect.top};
      parts.assign(1, all);
    }
    if (parts.empty()) continue;
    // Straight to the server where the memory is shared; else GTK draws it when it may.
    if (m.shm && gtk_widget_get_mapped(m.window)) {
      SendShared(m, parts);
      m.whole = false;
    } else if (Compose(m, parts)) {
      for (const RECT& r : parts) gtk_widget_queue_draw_area(m.area, r.left, r.top, r.right - r.left, r.bottom - r.top);
      m.whole = false;
    }
  }
}

GtkWindow* GtkWindowOf(HWND hWnd) {
  HWND top = hWnd;
  while (HWND p = GetParent(top)) top = p;
  auto it = S().mirrors.find(top);
  return it == S().mirrors.end() || !it->second->shown ? nullptr : GTK_WINDOW(it->second->window);
}

GtkWindow* ForegroundGtkWindow() {
  if (HWND fg = GetForegroundWindow()) return GtkWindowOf(fg);
  return nullptr;
}

void AddWebWidget(HWND window, GtkWidget* widget) {
  // A layout asks for no more room than it is given, whatever the view inside it needs,
  // so a view larger than its pane never makes the window grow.
  GtkWidget* holder = gtk_layout_new(nullptr, nullptr);
  g_object_ref_sink(holder);
  gtk_layout_put(GTK_LAYOUT(holder), widget, 0, 0);
  WebWidget web;
  web.widget = widget;
  web.holder = holder;
  S().webs[window] = std::move(web);
  S().presented = ~std::uint64_t{0};
  PlaceAgain();
}

void RemoveWebWidget(HWND window) {
  auto it = S().webs.find(window);
  if (it == S().webs.end()) return;
  if (it->second.layer) gtk_container_remove(GTK_CONTAINER(it->second.layer), it->second.holder);
  for (auto& [h, m] : S().mirrors) std::erase(m->webOrder, window);
  gtk_widget_destroy(it->second.holder);
  g_object_unref(it->second.holder);
  S().webs.erase(it);
  PlaceAgain();  // its place is no longer left out of the window's pixels
}

namespace {

// Paints a surface on the window's X window at once and waits until the server has it.
bool PaintAndSync(Mirror& m, cairo_surface_t* pixels) {
  GdkWindow* gw = gtk_widget_get_window(m.area);
  if (!gw || !pixels) return false;
  const cairo_rectangle_int_t all{0, 0, cairo_image_surface_get_width(pixels), cairo_image_surface_get_height(pixels)};
  cairo_region_t* region = cairo_region_create_rectangle(&all);
  GdkDrawingContext* ctx = gdk_window_begin_draw_frame(gw, region);
  cairo_t* cr = gdk_drawing_context_get_cairo_context(ctx);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, pixels, 0, 0);
  cairo_paint(cr);
  gdk_window_end_draw_frame(gw, ctx);
  cairo_region_destroy(region);
  gdk_display_sync(gdk_window_get_display(gw));
  return true;
}

Mirror* Shown(HWND hWnd) {
  auto it = S().mirrors.find(hWnd);
  return it == S().mirrors.end() || !it->second->shown ? nullptr : it->second.get();
}

}  // namespace


bool IsMapped(HWND hWnd) {
  Mirror* m = Shown(hWnd);
  return m && gtk_widget_get_mapped(m->area) && gtk_widget_get_window(m->area);
}

bool UploadNow(HWND hWnd, const std::uint32_t* pixels, int width, int height, std::size_t stride) {
  Mirror* m = Shown(hWnd);
  if (!m) return false;
  if (m->shm && gtk_widget_get_mapped(m->window)) {
    // The plain way to the server: the rows copied into the shared memory, then put.
    ShmFrame& f = *m->shm;
    f.WaitReported();
    const int w = std::min(width, f.Width()), h = std::min(height, f.Height());
    for (int y = 0; y < h; ++y)
      std::memcpy(f.Pixels() + static_cast<std::size_t>(y) * f.Stride(), pixels + static_cast<std::size_t>(y) * stride,
                  static_cast<std::size_t>(w) * 4);
    f.LeaveOut(nullptr);
    f.Put(gtk_widget_get_window(m->window), 0, h);
    f.Wait();
    return true;
  }
  cairo_surface_t* ready = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_RGB24, width, height,
      static_cast<int>(stride * 4));
  const bool ok = PaintAndSync(*m, ready);
  cairo_surface_destroy(ready);
  return ok;
}

bool DrawNow(HWND hWnd) {
  SyncWindows();
  Mirror* m = Shown(hWnd);
  if (!m || !m->frame) return false;
  if (m->shm && gtk_widget_get_mapped(m->window)) {
    m->shm->WaitReported();  // until the server has copied the present above
    return true;
  }
  cairo_surface_flush(m->frame);
  // A surface of its own for one paint: cairo keeps no copy of it on the server.
  return UploadNow(hWnd, reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m->frame)),
                   cairo_image_surface_get_width(m->frame), cairo_image_surface_get_height(m->frame),
                   static_cast<std::size_t>(cairo_image_surface_get_stride(m->frame)) / 4);
}

void ReleaseWindows() {
  for (auto& [h, m] : S().mirrors) Destroy(*m);
  S().mirrors.clear();
}

}  // namespace platform::display::impl
