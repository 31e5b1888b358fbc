#pragma once
// A fresh platform per test and a window procedure that records what it is sent.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace wintest {

struct Msg {
  HWND hWnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::uint64_t at;  // virtual time of delivery
};

inline std::vector<Msg>& Log() {
  static std::vector<Msg> log;
  return log;
}

inline LRESULT RecordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Log().push_back(Msg{h, m, w, l, platform::NowMs()});
  return DefWindowProcA(h, m, w, l);
}

// The messages of one kind, in order of delivery.
inline std::vector<Msg> Sent(UINT msg) {
  std::vector<Msg> out;
  for (const Msg& m : Log())
    if (m.msg == msg) out.push_back(m);
  return out;
}

inline std::vector<Msg> Sent(UINT msg, HWND to) {
  std::vector<Msg> out;
  for (const Msg& m : Log())
    if (m.msg == msg && m.hWnd == to) out.push_back(m);
  return out;
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    platform::UseVirtualClock(1000);
    Log().clear();
  }
  void TearDown() override {
    platform::ResetPlatform();
    Log().clear();
  }

  static HWND Top(int x, int y, int w, int h, UINT classStyle = 0) {
    return CreateWindowExA(0, "Test", "", WS_VISIBLE, x, y, w, h, nullptr, RecordProc, classStyle);
  }
  static HWND Child(HWND parent, int x, int y, int w, int h, UINT classStyle = 0) {
    return CreateWindowExA(0, "TestChild", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, RecordProc, classStyle);
  }
};

// Fills the window's client area with one colour, drawing as a window does.
inline void Paint(HWND h, COLORREF colour) {
  HDC dc = GetDC(h);
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  ReleaseDC(h, dc);
}

}  // namespace wintest
