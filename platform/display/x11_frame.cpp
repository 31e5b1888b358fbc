// A window's pixels in memory the X server shares (MIT-SHM): composing writes them where
// the server reads them, so a present costs one copy on each side and nothing more. Also
// the other questions only X answers: what the window manager does, and what the panels on
// the screen reserve.
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <vector>

#include "platform/display/display_impl.h"
// After the platform's and GTK's headers: Xlib defines many short macro names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>

namespace platform::display::impl {

struct ShmFrame::Parts {
  Display* display = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  GC gc = nullptr;
  bool attached = false;
  cairo_region_t* leftOut = nullptr;  // what the clip now leaves out; null: nothing
  // The last put, while the server may still be reading the memory for it, and whether
  // the server reports its completion.
  bool busy = false, reported = false;
  unsigned long lastPut = 0;
};

namespace {

// Puts at least this large go to the server at once, so that it copies them while the next
// part is composed; smaller ones wait for the next flush or Wait, which saves a write each.
constexpr long long kFlushBytes = 256 * 1024;
// A report the server never sends (it would be a fault) is waited for this long at most;
// then a round trip settles it.
constexpr int kReportWaitMs = 1000;

// Whether the server has handled the request `serial`: anything it sent after (an event, a
// reply, an error) came back. Serials compare modulo their width.
bool Handled(Display* display, unsigned long serial) {
  return static_cast<long>(LastKnownRequestProcessed(display) - serial) >= 0;
}

// Reads what the server sent, without waiting and leaving every event queued for GDK. A
// check that matches nothing reads even when events wait in the queue, which
// XEventsQueued would count without reading.
Bool NoEvent(Display*, XEvent*, XPointer) { return False; }

void ReadArrived(Display* display) {
  XEvent none;
  XCheckIfEvent(display, &none, NoEvent, nullptr);
}

}  // namespace

std::unique_ptr<ShmFrame> ShmFrame::Create(GdkWindow* window, int width, int height) {
  if (!window || !GDK_IS_X11_WINDOW(window) || width <= 0 || height <= 0) return nullptr;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  if (!XShmQueryExtension(display)) return nullptr;
  GdkVisual* gv = gdk_window_get_visual(window);
  Visual* visual = GDK_VISUAL_XVISUAL(gv);
  const int depth = gdk_visual_get_depth(gv);
  // The pixels are composed as 0x00RRGGBB words: the visual must take them as they are.
  if ((depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;
  std::unique_ptr<ShmFrame> frame(new ShmFrame);
  Parts& p = *frame->parts_;
  p.display = display;
  p.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &p.segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!p.image || p.image->bits_per_pixel != 32 || p.image->byte_order != LSBFirst) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(p.image->bytes_per_line) * static_cast<std::size_t>(height);
  p.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (p.segment.shmid < 0) return nullptr;
  p.segment.shmaddr = p.image->data = static_cast<char*>(shmat(p.segment.shmid, nullptr, 0));
  if (p.segment.shmaddr == reinterpret_cast<char*>(-1)) {
    p.segment.shmaddr = p.image->data = nullptr;
    return nullptr;
  }
  p.segment.readOnly = False;
  // A failed attach (a server on another machine) is only known after a round trip.
  gdk_x11_display_error_trap_push(gdk_window_get_display(window));
  XShmAttach(display, &p.segment);
  XSync(display, False);
  p.attached = gdk_x11_display_error_trap_pop(gdk_window_get_display(window)) == 0;
  // Marked for removal now: the segment goes when both sides let go of it.
  shmctl(p.segment.shmid, IPC_RMID, nullptr);
  if (!p.attached) return nullptr;
  p.gc = XCreateGC(display, GDK_WINDOW_XID(window), 0, nullptr);
  return frame;
}

ShmFrame::ShmFrame() : parts_(std::make_unique<Parts>()) {}

ShmFrame::~ShmFrame() {
  Parts& p = *parts_;
  if (p.gc) XFreeGC(p.display, p.gc);
  if (p.attached) {
    XShmDetach(p.display, &p.segment);
    XSync(p.display, False);
  }
  if (p.leftOut) cairo_region_destroy(p.leftOut);
  if (p.image) {
    p.image->data = nullptr;
    XDestroyImage(p.image);
  }
  if (p.segment.shmaddr) shmdt(p.segment.shmaddr);
}

std::uint32_t* ShmFrame::Pixels() { return reinterpret_cast<std::uint32_t*>(parts_->image->data); }
std::size_t ShmFrame::Stride() const { return static_cast<std::size_t>(parts_->image->bytes_per_line) / 4; }
int ShmFrame::Width() const { return parts_->image->width; }
int ShmFrame::Height() const { return parts_->image->height; }

void ShmFrame::LeaveOut(const cairo_region_t* leaveOut) {
  Parts& p = *parts_;
  const bool none = !leaveOut || cairo_region_is_empty(leaveOut);
  // The same clip as now (each present of a window asks again): the server has it.
  if (none ? !p.leftOut : p.leftOut && cairo_region_equal(p.leftOut, leaveOut)) return;
  if (p.leftOut) cairo_region_destroy(p.leftOut);
  p.leftOut = none ? nullptr : cairo_region_copy(leaveOut);
  if (none) {
    XSetClipMask(p.display, p.gc, None);
    return;
  }
  cairo_rectangle_int_t all{0, 0, Width(), Height()};
  cairo_region_t* clip = cairo_region_create_rectangle(&all);
  cairo_region_subtract(clip, leaveOut);
  const int count = cairo_region_num_rectangles(clip);
  std::vector<XRectangle> rects(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    rects[static_cast<std::size_t>(i)] = XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                                                    static_cast<unsigned short>(r.width),
                                                    static_cast<unsigned short>(r.height)};
  }
  XSetClipRectangles(p.display, p.gc, 0, 0, rects.data(), count, YXBanded);
  cairo_region_destroy(clip);
}

void ShmFrame::Put(GdkWindow* window, int top, int bottom) {
  Put(window, RECT{0, top, Width(), bottom}, false);
}

void ShmFrame::Put(GdkWindow* window, const RECT& r, bool report) {
  Parts& p = *parts_;
  const int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
  const int right = std::min<int>(r.right, Width()), bottom = std::min<int>(r.bottom, Height());
  if (left >= right || top >= bottom) return;
  p.busy = true;
  p.reported = report;
  p.lastPut = NextRequest(p.display);
  XShmPutImage(p.display, GDK_WINDOW_XID(window), p.gc, p.image, left, top, left, top,
               static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), report ? True : False);
  if (report || 4LL * (right - left) * (bottom - top) >= kFlushBytes) XFlush(p.display);
}

void ShmFrame::Wait() {
  XSync(parts_->display, False);
  parts_->busy = false;
}

void ShmFrame::WaitReported() {
  Parts& p = *parts_;
  if (!p.busy) return;
  p.busy = false;
  if (!p.reported) {
    XSync(p.display, False);
    return;
  }
  // The report is an event like any other: GDK may have read it already, and drops it.
  const gint64 end = g_get_monotonic_time() + kReportWaitMs * G_GINT64_CONSTANT(1000);
  for (;;) {
    ReadArrived(p.display);
    if (Handled(p.display, p.lastPut)) return;
    const gint64 left = (end - g_get_monotonic_time()) / 1000;
    pollfd connection{ConnectionNumber(p.display), POLLIN, 0};
    if (left <= 0 || poll(&connection, 1, static_cast<int>(left)) <= 0 || (connection.revents & ~POLLIN)) {
      XSync(p.display, False);  // and a lost connection is reported as lost
      return;
    }
  }
}

GdkRectangle StrutWorkArea(const GdkRectangle& screen) {
  GdkDisplay* gd = gdk_display_get_default();
  Display* d = GDK_DISPLAY_XDISPLAY(gd);
  long edge[4] = {0, 0, 0, 0};  // left, right, top, bottom, as the struts list them
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  gdk_x11_display_error_trap_push(gd);  // a window may go while it is read
  if (XQueryTree(d, root, &root, &parent, &children, &count)) {
    const Atom names[] = {XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XInternAtom(d, "_NET_WM_STRUT", False)};
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      for (Atom name : names) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(d, children[i], name, 0, 12, False, XA_CARDINAL, &type, &format, &items,
                                             &after, &data) == Success &&
                          data && format == 32 && items >= 4;
        if (read) {
          const auto* values = reinterpret_cast<const long*>(data);
          for (int k = 0; k < 4; ++k) edge[k] = std::max(edge[k], values[k]);
        }
        if (data) XFree(data);
        if (read) break;
      }
    }
    if (children) XFree(children);
  }
  gdk_x11_display_error_trap_pop_ignored(gd);
  const int left = static_cast<int>(std::min<long>(edge[0], screen.width));
  const int right = static_cast<int>(std::min<long>(edge[1], screen.width - left));
  const int top = static_cast<int>(std::min<long>(edge[2], screen.height));
  const int bottom = static_cast<int>(std::min<long>(edge[3], screen.height - top));
  return GdkRectangle{screen.x + left, screen.y + top, screen.width - left - right, screen.height - top - bottom};
}

namespace {

void (*workAreaChanged)() = nullptr;

GdkFilterReturn OnRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const auto* e = static_cast<const XEvent*>(xevent);
  static const Atom workArea = XInternAtom(e->xany.display, "_NET_WORKAREA", False);
  const bool changed = (e->type == PropertyNotify && e->xproperty.atom == workArea) || e->type == MapNotify ||
                       e->type == UnmapNotify || e->type == DestroyNotify;
  if (changed && workAreaChanged) workAreaChanged();
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void WatchWorkArea(void (*changed)()) {
  workAreaChanged = changed;
  GdkWindow* root = gdk_get_default_root_window();
  gdk_window_set_events(
      root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK | GDK_SUBSTRUCTURE_MASK));
  gdk_window_add_filter(root, OnRootEvent, nullptr);
}

bool ManagerIconifies() {
  return gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                             gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN"));
}

}  // namespace platform::display::impl
