#pragma once
// The display backend's own parts, shared by its source units. Not for other modules.
// Our platform types first: glib defines TRUE and FALSE as macros, which our headers
// declare as constants.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
// clang-format off
#include <gtk/gtk.h>
// clang-format on

namespace platform::display::impl {

// A window's pixels in memory shared with the X server (x11_frame.cpp). Create gives null
// when the server cannot share memory with us or its visual does not take 0x00RRGGBB words.
class ShmFrame {
 public:
  static std::unique_ptr<ShmFrame> Create(GdkWindow* window, int width, int height);
  ~ShmFrame();
  ShmFrame(const ShmFrame&) = delete;
  ShmFrame& operator=(const ShmFrame&) = delete;
  std::uint32_t* Pixels();
  std::size_t Stride() const;  // in pixels
  int Width() const;
  int Height() const;
  // Leaves a region of the window out of the puts that follow (what GTK draws there itself).
  void LeaveOut(const cairo_region_t* region);
  // Sends rows [top, bottom) to the window; the server copies a large part while we go on,
  // a small one with what follows it.
  void Put(GdkWindow* window, int top, int bottom);
  // Sends one rectangle of the window. With `report` (the last put of a present) it goes at
  // once, and the server tells when it has copied it, which WaitReported waits for.
  void Put(GdkWindow* window, const RECT& r, bool report = false);
  // Waits until the server has everything sent: the memory may be written again.
  void Wait();
  // Waits until the server has reported the last put that asked for it: the memory may be
  // written again. The server copies while the program goes on, so most often the report
  // is there already and nothing waits.
  void WaitReported();

 private:
  ShmFrame();
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// x11_frame.cpp: whether a window manager runs that iconifies windows (one that keeps
// them in the hidden state), asked of the screen's manager each time.
bool ManagerIconifies();
// The screen less the strips that the mapped panels reserve (their struts), for a desktop
// without a window manager to publish its work area.
GdkRectangle StrutWorkArea(const GdkRectangle& screen);
// Calls changed whenever the work area may have changed: the window manager published a
// new one, or a window appeared or went.
void WatchWorkArea(void (*changed)());

// windows_impl.cpp: the GTK windows that mirror the top-level windows.
void SyncWindows();
// The GTK window of the top-level window that hWnd belongs to, or null.
GtkWindow* GtkWindowOf(HWND hWnd);
// The GTK window under the foreground window (a dialog's parent), or null.
GtkWindow* ForegroundGtkWindow();
// A web view's widget, placed over the window it shows in on every present.
void AddWebWidget(HWND window, GtkWidget* widget);
void RemoveWebWidget(HWND window);
bool DrawNow(HWND hWnd);
// A new pixbuf of the image; alpha holds one value a pixel, row by row (opaque where short).
GdkPixbuf* PixbufOf(const Surface& image, const std::vector<std::uint8_t>& alpha);
bool IsMapped(HWND hWnd);
bool UploadNow(HWND hWnd, const std::uint32_t* pixels, int width, int height, std::size_t stride);
void ReleaseWindows();

// web_impl.cpp, dialogs_impl.cpp, tray_impl.cpp
void InstallWebEngine();
void InstallDialogs();
void SyncTray();

}  // namespace platform::display::impl
