#pragma once
// What the tests of the skinned controls share: a fresh platform per test, a host form
// that places one control from a property bag, and mouse input in the control's own
// client pixels.
#include <gtest/gtest.h>

#include <optional>

#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/base/types.h"
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

namespace controltest {

// The bag the next host form places its control from (none: a new instance).
inline std::optional<forms::PropertyBag>& NextBag() {
  static std::optional<forms::PropertyBag> bag;
  return bag;
}

// The base of a host form: borderless, measured in pixels, side x side pixels at the
// screen's origin.
class PixelHostForm : public forms::Form {
 protected:
  explicit PixelHostForm(int side) : Form("HostForm") {
    BorderStyle(0);
    ScaleMode(forms::vbPixels);
    Move(0, 0, side * 15, side * 15);
  }
};

// HostForm is a form holding the control under test; ControlWindow names its window.
template <class HostForm>
class HostedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    platform::UseVirtualClock(1000);
    platform::SetScreenSize(800, 600);
    NextBag().reset();
  }
  void TearDown() override {
    NextBag().reset();
    platform::ResetPlatform();
  }

  virtual HWND ControlWindow() = 0;

  HostForm& Host() {
    HostForm& form = forms::Get<HostForm>();
    form.Show();
    return form;
  }
  POINT ToScreen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(ControlWindow(), &p);
    return p;
  }
  void Move(int x, int y) {
    const POINT p = ToScreen(x, y);
    platform::InjectMouseMove(p.x, p.y);
  }
  // The cursor arrives over the point before the button goes down, as a hand would.
  void Press(int x, int y) {
    Move(x, y);
    const POINT p = ToScreen(x, y);
    platform::InjectMouseDown(p.x, p.y);
  }
  void Release(int x, int y) {
    const POINT p = ToScreen(x, y);
    platform::InjectMouseUp(p.x, p.y);
  }
  void WheelAt(int x, int y, int delta) {
    const POINT p = ToScreen(x, y);
    platform::InjectWheel(p.x, p.y, delta);
  }
};

}  // namespace controltest
