#pragma once
// The platform's scalar types, handles and small records. Pointer-sized where the
// platform is: message parameters, results and procedure addresses are 64-bit here.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using SHORT = std::int16_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
// A colour as forms and controls hold it: a COLORREF, or with the top bit set a system
// colour index (&H80000005 is the window background). TranslateColor (gdi) resolves it.
using OLE_COLOR = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using LONG_PTR = std::int64_t;
using UINT_PTR = std::uint64_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Opaque handles: distinct types so that a bitmap is never passed where a window goes.
#define ZEPH_DECLARE_HANDLE(name) \
  struct name##__;                \
  using name = name##__*
ZEPH_DECLARE_HANDLE(HWND);
ZEPH_DECLARE_HANDLE(HDC);
ZEPH_DECLARE_HANDLE(HGDIOBJ);
ZEPH_DECLARE_HANDLE(HBITMAP);
ZEPH_DECLARE_HANDLE(HBRUSH);
ZEPH_DECLARE_HANDLE(HFONT);
ZEPH_DECLARE_HANDLE(HRGN);
ZEPH_DECLARE_HANDLE(HICON);
ZEPH_DECLARE_HANDLE(HMENU);
ZEPH_DECLARE_HANDLE(HINTERNET);
#undef ZEPH_DECLARE_HANDLE

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};
struct POINT {
  LONG x = 0, y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
  LONG cx = 0, cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(std::uint64_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uint64_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(lo) & 0xFFFF) | ((static_cast<DWORD>(hi) & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(lo, hi))); }
// Mouse coordinates are the signed 16-bit halves of lParam.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<std::uint64_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<std::uint64_t>(lp))); }
// The wheel delta is the signed high word of wParam.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<SHORT>(HIWORD(wp)); }

inline bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
