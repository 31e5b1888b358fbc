#pragma once
// The display backend's own parts, shared by its source units. Not for other modules.
// Our platform types first: glib defines TRUE and FALSE as macros, which our headers
// declare as constants.
#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"
// clang-format off
#include <gtk/gtk.h>
// clang-format on

namespace platform::display::impl {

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
bool IsMapped(HWND hWnd);
bool UploadNow(HWND hWnd, const std::uint32_t* pixels, int width, int height, std::size_t stride);
void ReleaseWindows();

// web_impl.cpp, dialogs_impl.cpp, tray_impl.cpp
void InstallWebEngine();
void InstallDialogs();
void SyncTray();

}  // namespace platform::display::impl
