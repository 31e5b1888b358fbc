#pragma once
// Driving a shown window with the mouse at points of its client area: each point is turned
// into screen coordinates and injected as the user's mouse would give it.
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

namespace testsupport {

inline POINT ScreenOf(HWND h, int x, int y) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  return p;
}
inline void MoveTo(HWND h, int x, int y) {
  const POINT p = ScreenOf(h, x, y);
  platform::InjectMouseMove(p.x, p.y);
}
inline void Press(HWND h, int x, int y) {
  const POINT p = ScreenOf(h, x, y);
  platform::InjectMouseDown(p.x, p.y);
}
inline void Release(HWND h, int x, int y) {
  const POINT p = ScreenOf(h, x, y);
  platform::InjectMouseUp(p.x, p.y);
}
inline void Click(HWND h, int x, int y) {
  MoveTo(h, x, y);
  Press(h, x, y);
  Release(h, x, y);
}

// The form loaded, shown, and its pending messages handled.
template <class Form>
Form& Shown() {
  Form& f = forms::Get<Form>();
  f.Show();
  platform::DoEvents();
  return f;
}

}  // namespace testsupport
