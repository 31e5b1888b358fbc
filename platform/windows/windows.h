#pragma once
// Windows, window procedures, messages, timers and mouse input, with the user32
// vocabulary. Headless: a window is an object with a pixel surface; input is injected.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

// Window long indexes and styles.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;  // one pointer-sized value for the window's owner
inline constexpr LONG_PTR WS_CHILD = 0x40000000;
inline constexpr LONG_PTR WS_VISIBLE = 0x10000000;
inline constexpr LONG_PTR WS_CAPTION = 0x00C00000;
inline constexpr LONG_PTR WS_SYSMENU = 0x00080000;
inline constexpr LONG_PTR WS_THICKFRAME = 0x00040000;
inline constexpr LONG_PTR WS_MINIMIZEBOX = 0x00020000;
inline constexpr LONG_PTR WS_MAXIMIZEBOX = 0x00010000;
inline constexpr LONG_PTR WS_EX_LAYERED = 0x00080000;
inline constexpr LONG_PTR WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr LONG_PTR WS_EX_APPWINDOW = 0x00040000;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr DWORD LWA_COLORKEY = 0x1;
inline constexpr DWORD LWA_ALPHA = 0x2;

// Messages.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_DRAGMOVE = 0xF012;  // the move loop started from a client press
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize = 0;  // must be sizeof(TRACKMOUSEEVENT), 24 on a 64-bit platform
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{};
};

struct MINMAXINFO {
  POINT ptReserved{};
  POINT ptMaxSize{};
  POINT ptMaxPosition{};
  POINT ptMinTrackSize{};
  POINT ptMaxTrackSize{};
};

// Creation. The class name is kept for FindWindowA; classStyle CS_DBLCLKS asks for double
// clicks. x, y are relative to the parent's client area for a child, else screen pixels.
HWND CreateWindowExA(LONG_PTR exStyle, const char* className, const char* title, LONG_PTR style, int x, int y,
                     int width, int height, HWND parent, WNDPROC proc, UINT classStyle = 0);
// Sends WM_DESTROY through the chain, to the window first and then to its children. A
// procedure may destroy its own window: the object lives until that dispatch returns.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

LONG_PTR GetWindowLongA(HWND hWnd, int index);
LONG_PTR SetWindowLongA(HWND hWnd, int index, LONG_PTR value);  // returns the previous value
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, void* unused = nullptr);
BOOL KillTimer(HWND hWnd, UINT_PTR id);

BOOL SetCapture(HWND hWnd);  // returns nonzero; the previous capture is GetCapture before
HWND GetCapture();
BOOL ReleaseCapture();
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
BOOL ScreenToClient(HWND hWnd, POINT* pt);
BOOL ClientToScreen(HWND hWnd, POINT* pt);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
HWND WindowFromPoint(POINT pt);

BOOL GetClientRect(HWND hWnd, RECT* rc);
BOOL GetWindowRect(HWND hWnd, RECT* rc);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
// SW_RESTORE brings a minimised window back to its previous state (maximised or normal);
// SW_SHOWNORMAL always to its normal rectangle.
BOOL ShowWindow(HWND hWnd, int cmd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsIconic(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND SetParent(HWND child, HWND parent);
BOOL SetWindowTextA(HWND hWnd, const char* text);
std::string GetWindowTextA(HWND hWnd);
BOOL BringWindowToTop(HWND hWnd);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND FindWindowA(const char* className, const char* title);  // class names match without regard to case

int SetWindowRgn(HWND hWnd, HRGN rgn, BOOL redraw);  // the window owns rgn from now on
BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags);

HDC GetDC(HWND hWnd);  // draws on the window's surface, clipped to its region
int ReleaseDC(HWND hWnd, HDC hdc);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND hWnd, const RECT* rc, BOOL erase);
BOOL UpdateWindow(HWND hWnd);  // one synchronous WM_PAINT when invalid

int GetSystemMetrics(int index);
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
UINT GetDoubleClickTime();
// SPI_GETWORKAREA: pvParam points to a RECT that receives the part of the screen the
// desktop leaves to windows (the screen less the taskbar), in screen pixels.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

namespace platform {

// The screen and the optional taskbar ("Shell_TrayWnd").
void SetScreenSize(int width, int height);
void SetTaskbar(bool present, RECT rect = {});

// Messages and time. DoEvents dispatches everything queued and every timer that is due,
// without blocking; with a display it then runs the display's pending events and presents
// (DisplayHost::RunPending), so that a program looping on it stays on screen and answers.
// DispatchDue is the same without the display's part, for the display's own loop.
// AdvanceTime moves the virtual clock in steps, firing each due timer
// in order of due time (then of arming) and dispatching the queue as it goes.
void DoEvents();
void DispatchDue();
void AdvanceTime(std::uint64_t ms);
// The programs' loop on the real clock: dispatch, then sleep until the next due timer or
// posted message, until QuitMessageLoop is called (also when called before the loop runs).
// On the virtual clock it moves the clock to each next timer, and returns when no timer
// is left. Everything runs on the calling thread: post from that thread only.
void RunMessageLoop();
void QuitMessageLoop();

// Injected input, in screen pixels. Each goes to the capture window or the window under the
// point (through regions and z-order), with client coordinates in lParam.
void InjectMouseMove(int x, int y);
void InjectMouseDown(int x, int y, int button = 1);  // 1 left, 2 right, 4 middle
void InjectMouseUp(int x, int y, int button = 1);
void InjectWheel(int x, int y, int delta);
// Moves the cursor off every window: a tracked window gets its WM_MOUSELEAVE.
void InjectMouseLeaveAll();

// Cursors as plain values. A window asks for a cursor shape (the forms' MousePointer
// values: 0 default arrow, 6-9 sizing cursors, 99 its own image); the cursor shown is that
// of the capture window, else of the window under the pointer. A display shows it.
struct CursorShape {
  int shape = 0;
  std::shared_ptr<Surface> image;  // shape 99 only
};
void SetWindowCursor(HWND hWnd, CursorShape cursor);
CursorShape GetWindowCursor(HWND hWnd);
CursorShape CurrentCursor();

// The taskbar's buttons: one for each visible top-level window that asks for one
// (WS_EX_APPWINDOW, or no tool window). Its menu offers the system commands the window's
// style allows: SC_MINIMIZE with WS_MINIMIZEBOX, SC_RESTORE and SC_CLOSE with WS_SYSMENU.
bool HasTaskbarButton(HWND hWnd);
std::vector<WPARAM> TaskbarButtonCommands(HWND hWnd);
// Chooses a command from a window's taskbar-button menu: WM_SYSCOMMAND goes through the
// window's procedure chain. FALSE (nothing sent) when the menu has no such item.
BOOL InjectTaskbarCommand(HWND hWnd, WPARAM command);

// The surface of a window's client area, for tests (save as PNG, read pixels).
std::shared_ptr<Surface> WindowSurface(HWND hWnd);
int WindowCount();

// ---- what a display needs ----
// A display backend mirrors the windows on a real screen and runs the programs' loop in
// its own. Without one (tests, no display) RunMessageLoop runs the loop here.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // Runs until QuitLoop; dispatches through DispatchDue whenever MsUntilDue says so.
  virtual void RunLoop() = 0;
  virtual void QuitLoop() = 0;
  // Runs the display's events that are ready, without waiting for more, and presents what
  // changed. DoEvents calls it, never from inside itself.
  virtual void RunPending() {}
};
void SetDisplayHost(DisplayHost* host);  // null: none
// When the windows module next has work: 0 when messages or paints wait, else the
// milliseconds until the next timer, or -1 when no timer is armed.
long long MsUntilDue();
// Grows with every change to what the windows show (pixels, placement, visibility,
// regions, titles), so that a display presents only when something changed.
std::uint64_t PresentGeneration();
// Grows with those changes that are more than new pixels: windows made or destroyed, moved
// or sized, shown or hidden, minimised, maximised or restored, stacked or parented anew,
// their regions, titles, styles and web-view marks; so that a display places its windows
// and web views again only when one of them changed, not on every redraw.
std::uint64_t LayoutGeneration();
// The screen placed a top-level window other than it was asked (a window manager kept it
// clear of a panel, or moved or sized it with its own controls): the window's rectangle
// follows, in screen pixels, with the WM_MOVE and WM_SIZE a move sends; a maximised window
// stays maximised. Minimised, hidden and child windows keep theirs.
void FollowScreenPlacement(HWND hWnd, RECT rect);
// The top-level windows, bottom of the z-order first.
std::vector<HWND> TopLevelWindows();
// A window's children, bottom of the z-order first.
std::vector<HWND> ChildWindows(HWND hWnd);

// How composed pixels are laid out: as surfaces hold them (0x00BBGGRR), or as X and cairo
// take them (0x00RRGGBB).
enum class PixelLayout { Colorref, Xrgb };
// The window as the screen shows it: its surface with its visible children over it (later
// siblings in front), each clipped to its parent's client area and to its own region;
// where a web view shows (SetWebViewWindow) nothing is written. `pixels` holds height
// rows of `stride` pixels; the window's part that does not fit is left out. Only rows [top, bottom) are written, so
// that a display can hand a band to the server while it composes the next. False for no window.
bool ComposeWindow(HWND hWnd, std::uint32_t* pixels, int width, int height, std::size_t stride, PixelLayout layout,
                   int top = 0, int bottom = INT_MAX);

// The same for the parts of the window given (its client coordinates), each pixel once
// however the parts overlap; nothing else of the target is written.
bool ComposeWindowParts(HWND hWnd, std::uint32_t* pixels, int width, int height, std::size_t stride, PixelLayout layout,
                        const std::vector<RECT>& parts);
// What changed in a top-level window since the last call, as rectangles of its client
// area: what was invalidated or drawn on it and its children, and where children moved,
// resized, showed, hid, restacked or changed their regions. All of it after a resize or a
// show. A display sends only these pixels to the screen again.
std::vector<RECT> TakeWindowDamage(HWND hWnd);
// Marks the window a web view shows in. Where the view shows, the screen draws the view
// itself, so composing leaves those pixels alone; windows in front of it are composed.
void SetWebViewWindow(HWND hWnd, bool on);
// Where a window shows on the screen, as rectangles in screen pixels that do not overlap:
// its rectangle cut to its own region and to each ancestor's (rectangle and region), less
// every visible window in front of it (its later siblings and its ancestors' later
// siblings, each with its own region). Nothing for a hidden window or a minimised
// top-level. Other top-level windows are the screen's business, not cut here.
std::vector<RECT> VisibleRects(HWND hWnd);

// What a window procedure sees of the windows module's state, for tests.
struct WindowInfo {
  std::string className, title;
  HWND parent = nullptr;
  RECT rect{};  // screen pixels
  bool visible = false;
  LONG_PTR style = 0, exStyle = 0;
  COLORREF layeredKey = 0;
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;
  bool minimized = false, maximized = false;
  HRGN region = nullptr;  // owned by the window: look, never free
};
WindowInfo GetWindowInfo(HWND hWnd);

}  // namespace platform
