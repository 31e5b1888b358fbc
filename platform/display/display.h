#pragma once
// The display backend: mirrors the windows module on a real screen through GTK 3, shows
// web views through WebKitGTK, and runs the programs' loop in GTK's. The windows, gdi and
// forms modules stay the one source of truth; this backend only mirrors and feeds them.
//
// The programs load it as a module when a display is named (loader.cpp) and start it
// before the start-up form loads; it takes the display when DISPLAY or WAYLAND_DISPLAY is
// set (on Wayland through XWayland: the programs place their own windows). Without a
// display, nothing here runs and everything stays headless.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/base/types.h"

namespace platform::display {

// Whether the environment names a display to take.
inline bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// Opens the display and installs the backend. False (and headless) when there is no
// display or it cannot be opened.
bool Start();
bool Running();

// Brings the screen up to date with the windows module now: windows placed, shown and
// their pixels handed to GTK. The loop does this by itself before it waits.
void Present();
// Draws hWnd's pixels on its GTK window at once and waits until the X server has them
// (for measuring what a repaint costs).
bool PresentAndSync(HWND hWnd);
// Presents and runs the display's loop until hWnd is on screen, at most timeoutMs.
bool WaitUntilShown(HWND hWnd, int timeoutMs);
// The floor of that: pixels ready in the X layout (0x00RRGGBB rows of stride pixels)
// drawn on hWnd's GTK window the same way, and waited for.
bool UploadAndSync(HWND hWnd, const std::uint32_t* pixels, int width, int height, std::size_t stride);

}  // namespace platform::display

// What the loader looks up in the module: Start, under a name that is not mangled.
extern "C" bool zeph_display_start();
