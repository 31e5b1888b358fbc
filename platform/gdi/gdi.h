#pragma once
// Device contexts over 32-bit pixel surfaces, with the gdi32/msimg32 vocabulary.
// Pixels are stored as COLORREF values (0x00BBGGRR), so a test compares them with RGB().
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

// Raster operations and modes.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int LOGPIXELSX = 88;

// DrawTextA formats.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Font weights and charsets used by the system.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr DWORD GB2312_CHARSET = 134;
inline constexpr DWORD DEFAULT_CHARSET = 1;

// System colour indexes for GetSysColor (and OLE_COLOR values with the top bit set).
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);  // zero filled
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);                // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ obj);                            // refuses an object selected into a DC
// Typed forms of the two, so that callers need no casts between handle types.
HBITMAP SelectObject(HDC hdc, HBITMAP obj);
HBRUSH SelectObject(HDC hdc, HBRUSH obj);
HFONT SelectObject(HDC hdc, HFONT obj);
BOOL DeleteObject(HBITMAP obj);
BOOL DeleteObject(HBRUSH obj);
BOOL DeleteObject(HFONT obj);
BOOL DeleteObject(HRGN obj);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName);
// Pixels [x1, x2 - 1) x [y1, y2 - 1), corners cut by a w x h ellipse: the right column and
// the bottom row are left out. Null when an extent passes what a screen could use.
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
// Pixels [x1, x2) x [y1, y2).
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
BOOL PtInRegion(HRGN rgn, int x, int y);
// Replaces a DC's clip region with a copy of rgn (null: no clipping). Returns 0 on failure.
int SelectClipRgn(HDC hdc, HRGN rgn);
// Takes a rectangle out of a DC's clip region (without one: out of its whole surface).
// Returns the kind of region left (1 empty, 3 complex) or 0 on failure.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop);
int SetStretchBltMode(HDC hdc, int mode);
BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                    UINT transparentColor);
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
// Text is UTF-8 (the system's strings); count -1 means up to the terminating NUL.
// DT_WORDBREAK breaks lines at blanks between words and between any two CJK or full-width
// characters; a word too long for a line stays whole and is clipped. DT_CALCRECT draws
// nothing: it sets rc's right to fit the widest line and its bottom to fit the last one.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rc, UINT format);
// The advance width and the cell height of count bytes of UTF-8 text in the DC's font.
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size);
int GetDeviceCaps(HDC hdc, int index);
COLORREF GetSysColor(int index);
// The colour an OLE_COLOR stands for: with the top bit set, GetSysColor of the value with
// that bit cleared (so &H80010005 names no system colour and gives 0); otherwise the value
// itself. Brushes and pixels given such a value are resolved through this too.
COLORREF TranslateColor(OLE_COLOR color);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

namespace platform {

class BandedRegion;

// A pixel surface: a bitmap's pixels or a window's.
class Surface {
 public:
  Surface(int width, int height);
  Surface(const Surface& other);
  Surface& operator=(const Surface& other);
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
  const COLORREF* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
  COLORREF Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, COLORREF c) { Row(y)[x] = c; }
  void Fill(COLORREF c);
  // Keeps the overlapping pixels; new ones are zero.
  void Resize(int width, int height);
  bool SavePng(const std::string& path) const;
  // What drawing through DCs (and Fill, Resize) changed since the last TakeDamage, as a few
  // rectangles, so that a display sends only those pixels again: two drawings far apart do
  // not send everything between them. Empty: nothing.
  void Damage(const RECT& r);
  std::vector<RECT> TakeDamage();

 private:
  // Zeroed memory from the system: pages nothing has drawn on stay shared zero pages, so a
  // window that never paints all of its surface (a web view's, a hidden pane's) costs no
  // memory for the rest.
  struct FreePixels {
    void operator()(COLORREF* p) const { std::free(p); }
  };
  // Beyond this many, a new rectangle joins the one whose bounds grow least.
  static constexpr int kDamageRects = 8;
  int width_, height_;
  std::array<RECT, kDamageRects> damage_{};
  int damageCount_ = 0;
  std::unique_ptr<COLORREF[], FreePixels> pixels_;
};

// A DC that draws on a surface that someone else owns (a window's); DeleteDC frees the DC
// only. The region, when given, clips every drawing call.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, HRGN clip = nullptr);
// The surface a DC draws on (its selected bitmap's for a memory DC), or null.
std::shared_ptr<Surface> SurfaceOf(HDC hdc);
// The pixels of a bitmap, for tests and for pictures.
std::shared_ptr<Surface> SurfaceOfBitmap(HBITMAP bmp);
// A bitmap over given pixels (pictures hand their decoded images to GDI this way).
HBITMAP CreateBitmapFromSurface(std::shared_ptr<Surface> surface);
// What PtInRegion tests, and the region's bounds (empty for no region).
bool RegionContains(HRGN rgn, POINT p);
RECT RegionBounds(HRGN rgn);
// The region as rectangles that do not overlap (rows with equal runs joined in bands).
std::vector<RECT> RegionRects(HRGN rgn);
// The region's bands, shared and never changed (they outlive the handle); null for none.
std::shared_ptr<const BandedRegion> RegionOf(HRGN rgn);

// Live objects of each kind, so that tests prove nothing leaks.
struct GdiCounts {
  int dcs = 0, bitmaps = 0, brushes = 0, fonts = 0, regions = 0;
  int Total() const { return dcs + bitmaps + brushes + fonts + regions; }
  friend bool operator==(const GdiCounts&, const GdiCounts&) = default;
};
GdiCounts LiveGdiObjects();

// The draw log of a DC: on when a test asks. One line per call, e.g.
// "BitBlt 0,0 16x16 <- 0,32", "DrawText 'caption' 4,0,200,20 fmt=0x24 color=0x00ffffff".
void EnableDrawLog(bool on);
const std::vector<std::string>& DrawLog();
void ClearDrawLog();

}  // namespace platform
