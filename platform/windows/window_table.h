#pragma once
// The windows module's own state, shared by its source units. Not for other modules.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"

namespace platform::win {

struct Window {
  HWND handle = nullptr;
  std::string className, title;
  LONG_PTR style = 0, exStyle = 0, userData = 0;
  UINT classStyle = 0;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;
  std::vector<HWND> children;  // bottom of the z-order first
  RECT rect{};                 // relative to the parent's client area, or the screen
  bool visible = false;
  bool maximized = false, minimized = false, maximizedBeforeMinimize = false;
  RECT restoreRect{};
  HRGN region = nullptr;
  COLORREF layeredKey = 0;
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;
  int cursorShape = 0;
  std::shared_ptr<Surface> cursorImage;
  std::shared_ptr<Surface> surface;
  bool invalid = false;
  RECT invalidRect{};
  bool destroying = false;
  bool webView = false;  // a web view shows in it (SetWebViewWindow)
  // Top-levels: what changed since a display last took it, in client coordinates.
  BandedRegion damage;
};

struct QueuedMessage {
  HWND hWnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

struct Timer {
  HWND hWnd;
  UINT_PTR id;
  UINT elapse;
  std::uint64_t due;
  std::uint64_t seq;
};

struct MoveLoop {
  HWND hWnd = nullptr;
  POINT startCursor{};
  RECT startRect{};
  WPARAM buttons = 0;  // MK_* held when the loop began: releasing any of them ends it
};

struct State {
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // bottom of the z-order first
  std::uintptr_t nextHandle = 0x10010;
  std::deque<QueuedMessage> queue;
  std::vector<Timer> timers;
  std::uint64_t nextTimerSeq = 1;
  bool quit = false;
  // Counts every change to what windows show (pixels, placement, visibility, regions), so
  // that a display can tell when to present again.
  std::uint64_t presentGeneration = 0;
  // Counts the changes among those that are not pixels alone (where windows are, how they
  // stack, whether and how they show), so that a display places its windows only then.
  std::uint64_t layoutGeneration = 0;

  int screenW = 1366, screenH = 768;
  HWND taskbar = nullptr;
  HWND foreground = nullptr;

  POINT cursor{};
  WPARAM buttons = 0;  // MK_* of the buttons held
  HWND capture = nullptr;
  bool implicitCapture = false;
  HWND tracked = nullptr;  // TME_LEAVE
  MoveLoop moveLoop;
  // The last press, for double clicks.
  HWND lastPressWnd = nullptr;
  int lastPressButton = 0;
  std::uint64_t lastPressTime = 0;
  POINT lastPressPt{};
};

State& S();
Window* Find(HWND hWnd);
std::shared_ptr<Window> Hold(HWND hWnd);

// A change to what windows show: a display presents again. New pixels only, or a change
// to where and how windows show, which a display also places again.
inline void TouchPixels() { ++S().presentGeneration; }
inline void TouchLayout() {
  ++S().layoutGeneration;
  TouchPixels();
}

// Geometry.
RECT BoundedRect(int x, int y, int width, int height);  // the extent a window may take
POINT ClientOrigin(const Window& w);  // screen position of the client area's top left
RECT ScreenRect(const Window& w);
bool Effective(const Window& w);  // visible and not minimised, with every ancestor
// Sets the rectangle (parent-relative) and sends WM_MOVE / WM_SIZE as the change asks.
void PlaceWindow(HWND hWnd, RECT rect, WPARAM sizeType, bool forceSize);

// Messages.
LRESULT Dispatch(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void DispatchPending();
void DropWindowMessages(HWND hWnd);
void DropWindowTimers(HWND hWnd);
void MarkInvalid(Window& w, const RECT* rc);

// Mouse.
bool MoveLoopActive();
void StartMoveLoop(HWND hWnd);
void ForgetWindowInput(HWND hWnd);

// Damage (what a display sends again). DamageArea records r (w's client coordinates) on
// w's top-level, clipped to w's ancestors; DamageUnder records where w lies (all of a
// top-level), for a change of place, visibility, order or shape.
void DamageArea(const Window& w, RECT r);
void DamageUnder(const Window& w);

// Device contexts: gdi copies the clip region, so the window may drop its region at any time.
HDC MakeWindowDC(Window& w);
bool FreeWindowDC(HDC hdc);

}  // namespace platform::win
