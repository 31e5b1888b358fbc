#include "platform/display/display.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/display/display_impl.h"
#include "platform/forms/runtime.h"
#include "platform/windows/session_end.h"
#include "platform/windows/windows.h"
// After the platform's headers (see display_impl.h).
#include <X11/Xlib.h>
#include <glib-unix.h>

namespace platform::display {
namespace {

bool running = false;
// How many ready sources one DoEvents runs at most.
constexpr int kMaxPendingRuns = 64;

// The windows module's work enters GTK's loop as one source: ready when messages or
// paints wait, woken for the next timer, and never spinning in between.
struct WindowsSource {
  GSource base;
};

gboolean SourcePrepare(GSource*, gint* timeout) {
  // The loop is about to wait: what changed since the last turn goes on screen first.
  Present();
  const long long due = MsUntilDue();
  if (due == 0) {
    *timeout = 0;
    return TRUE;
  }
  *timeout = due < 0 ? -1 : static_cast<gint>(std::min<long long>(due, INT_MAX));
  return FALSE;
}

gboolean SourceCheck(GSource*) { return MsUntilDue() == 0; }

gboolean SourceDispatch(GSource*, GSourceFunc, gpointer) {
  DispatchDue();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs sourceFuncs = {SourcePrepare, SourceCheck, SourceDispatch, nullptr, nullptr, nullptr};

class GtkLoop final : public DisplayHost {
 public:
  void RunLoop() override {
    quit_ = false;
    while (!quit_) gtk_main_iteration_do(TRUE);
  }
  void QuitLoop() override { quit_ = true; }
  void RunPending() override {
    Present();
    // Bounded: a source that is always ready must not hold the program's own loop here.
    for (int i = 0; i < kMaxPendingRuns && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    Present();
    gdk_display_flush(gdk_display_get_default());
  }

 private:
  bool quit_ = false;
};

// The screen and the part of it the desktop leaves to windows: what is left over on one
// edge is the taskbar. Taken again whenever it may have changed (a panel came or went).
void TakeScreen() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle geo{}, work{};
  gdk_monitor_get_geometry(monitor, &geo);
  gdk_monitor_get_workarea(monitor, &work);
  // Without a window manager nobody publishes the work area: the panels' struts tell it.
  if (work.x == geo.x && work.y == geo.y && work.width == geo.width && work.height == geo.height)
    work = impl::StrutWorkArea(geo);
  static GdkRectangle taken{-1, -1, -1, -1}, takenWork{};
  const auto same = [](const GdkRectangle& a, const GdkRectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  if (same(taken, geo) && same(takenWork, work)) return;
  taken = geo;
  takenWork = work;
  SetScreenSize(geo.width, geo.height);
  const int wx = work.x - geo.x, wy = work.y - geo.y;
  RECT bar{};
  if (wy > 0) bar = RECT{0, 0, geo.width, wy};
  else if (wy + work.height < geo.height) bar = RECT{0, wy + work.height, geo.width, geo.height};
  else if (wx > 0) bar = RECT{0, 0, wx, geo.height};
  else if (wx + work.width < geo.width) bar = RECT{wx + work.width, 0, geo.width, geo.height};
  SetTaskbar(!IsRectEmpty(bar), bar);
}

gboolean OnSessionEndSignal(gint, GIOCondition, gpointer) {
  HandleSessionEndSignal();
  return G_SOURCE_CONTINUE;
}

// The X server went away: GDK would end the program at once; what was harvested is saved
// first. Nothing here may use the display.
int OnDisplayLost(Display*) { EndSession(0); }

}  // namespace

bool Start() {
  if (running) return true;
  if (!DisplayNamed()) return false;
  // Wayland lets no program place its own windows; XWayland does.
  setenv("GDK_BACKEND", "x11", 1);
  if (!gtk_init_check(nullptr, nullptr)) return false;
  running = true;
  XSetIOErrorHandler(OnDisplayLost);
  if (SessionEndWakeFd() >= 0) g_unix_fd_add(SessionEndWakeFd(), G_IO_IN, OnSessionEndSignal, nullptr);
  TakeScreen();
  impl::WatchWorkArea(&TakeScreen);
  static GtkLoop loop;
  SetDisplayHost(&loop);
  GSource* source = g_source_new(&sourceFuncs, sizeof(WindowsSource));
  g_source_attach(source, nullptr);
  g_source_unref(source);
  impl::InstallWebEngine();
  impl::InstallDialogs();
  return true;
}

bool Running() { return running; }

void Present() {
  if (!running) return;
  impl::SyncWindows();
  impl::SyncTray();
}

bool PresentAndSync(HWND hWnd) {
  if (!running) return false;
  impl::SyncTray();
  return impl::DrawNow(hWnd);
}

bool WaitUntilShown(HWND hWnd, int timeoutMs) {
  if (!running) return false;
  const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
  DispatchDue();
  Present();
  while (!impl::IsMapped(hWnd)) {
    if (NowMs() >= end) return false;
    g_main_context_iteration(nullptr, FALSE);
    Present();
  }
  return true;
}

bool UploadAndSync(HWND hWnd, const std::uint32_t* pixels, int width, int height, std::size_t stride) {
  if (!running) return false;
  return impl::UploadNow(hWnd, pixels, width, height, stride);
}

}  // namespace platform::display

extern "C" __attribute__((visibility("default"))) bool zeph_display_start() { return platform::display::Start(); }
