// The main window drawn from the skin the build lays out: each frame's probe, at the place
// where the window shows that frame, at 980 x 630 and maximised at 1920 x 1040.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/forms/forms.h"
#include "platform/windows/windows.h"
#include "resources/zephskin/skin.h"
#include "shell/Form1.h"
#include "shell/皮肤加载.h"
#include "tests/support/built_skin.h"
#include "tests/support/client_mouse.h"
#include "tests/support/platform_fixture.h"

namespace {

using testsupport::MoveTo;
using testsupport::Press;
using testsupport::Release;

using zephskin::kPictures;

// Rows of the skin table, in load order.
enum { Middle, LeftCap, RightCap, Close, Max, Min, Feedback, Restore, Tab0, Tab1, Strip, Logo, Tab3, Tab2 };

class ChromeSkinTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    testsupport::CopyBuiltSkin(programFolder);
  }

  static Form1& Shown() { return testsupport::Shown<Form1>(); }

  // The probe of a frame of a picture drawn at window x `left`.
  static void ExpectProbe(HWND h, int picture, int frame, int left) {
    const zephskin::Probe& probe = kPictures[picture].probe[frame];
    const COLORREF c = platform::WindowSurface(h)->Pixel(left + probe.x, probe.y);
    const int distance = std::max({std::abs(GetRValue(c) - probe.colour.r), std::abs(GetGValue(c) - probe.colour.g),
                                   std::abs(GetBValue(c) - probe.colour.b)});
    EXPECT_LE(distance, zephskin::kProbeTolerance) << kPictures[picture].file << " frame " << frame << " at x " << left;
  }
};

TEST_F(ChromeSkinTest, EveryFrameShowsWhereTheWindowDrawsIt) {
  const struct {
    const char* what;
    bool maximised;
  } sizes[] = {{"980 x 630", false}, {"maximised, 1920 x 1040", true}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.what);
    TearDown();
    SetUp();
    platform::SetScreenSize(1920, 1080);
    platform::SetTaskbar(true, RECT{0, 1040, 1920, 1080});
    Form1& f = Shown();
    ASSERT_TRUE(皮肤加载::FailedFiles().empty());
    if (size.maximised) {
      f.WindowState(forms::vbMaximized);
      platform::DoEvents();
    }
    const HWND h = f.hWnd();
    const int sw = static_cast<int>(f.ScaleWidth());
    ASSERT_EQ(sw, size.maximised ? 1920 : 980);
    const int maxPicture = size.maximised ? Restore : Max;

    // Rest state, browse mode.
    ExpectProbe(h, LeftCap, 0, 0);
    ExpectProbe(h, Middle, 0, 8);
    ExpectProbe(h, Logo, 0, 6);
    ExpectProbe(h, Close, 0, sw - 32);
    ExpectProbe(h, maxPicture, 0, sw - 62);
    ExpectProbe(h, Min, 0, sw - 94);
    ExpectProbe(h, Feedback, 0, sw - 128);
    ExpectProbe(h, Tab0, 0, 180);
    ExpectProbe(h, Tab1, 2, 280);
    ExpectProbe(h, Tab2, 0, 380);
    ExpectProbe(h, Tab3, 0, 480);

    // Caption buttons: hover, then pressed (released off the button, so nothing is clicked).
    const struct {
      int picture, left;
    } buttons[] = {{Close, sw - 32}, {maxPicture, sw - 62}, {Min, sw - 94}, {Feedback, sw - 128}};
    for (const auto& b : buttons) {
      MoveTo(h, b.left + 5, 10);
      ExpectProbe(h, b.picture, 1, b.left);
      Press(h, b.left + 5, 10);
      ExpectProbe(h, b.picture, 2, b.left);
      Release(h, 700, 20);
    }
    MoveTo(h, 700, 20);
    ExpectProbe(h, Close, 0, sw - 32);

    // Tabs: hover of the pair's other tab, selection of each.
    MoveTo(h, 200, 10);
    ExpectProbe(h, Tab0, 1, 180);
    f.Button2_Click(0);
    ExpectProbe(h, Tab0, 2, 180);
    MoveTo(h, 300, 10);
    ExpectProbe(h, Tab1, 1, 280);
    f.Button2_Click(2);
    ExpectProbe(h, Tab2, 2, 380);
    f.Button2_Click(3);
    ExpectProbe(h, Tab3, 2, 480);
    ExpectProbe(h, Tab2, 0, 380);

    // The bottom bar's strip, in player mode.
    f.Button2_Click(0);
    platform::DoEvents();
    const zephskin::Probe& strip = kPictures[Strip].probe[0];
    const COLORREF c = platform::WindowSurface(f.Picture9.hWnd())->Pixel(strip.x, strip.y);
    EXPECT_LE(std::max({std::abs(GetRValue(c) - strip.colour.r), std::abs(GetGValue(c) - strip.colour.g),
                        std::abs(GetBValue(c) - strip.colour.b)}),
              zephskin::kProbeTolerance);
    EXPECT_TRUE(f.Icon());
  }
}

}  // namespace
