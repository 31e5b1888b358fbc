// The skin as the build lays it out, loaded and drawn by the main window: every frame shows
// at the place and in the state the window gives it, read at the probes of skin.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "resources/zephskin/skin.h"
#include "shell/Form1.h"
#include "tests/support/built_skin.h"
#include "tests/support/client_mouse.h"
#include "tests/support/platform_fixture.h"

namespace {

using testsupport::MoveTo;
using testsupport::Press;


class SkinnedWindowTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    testsupport::CopyBuiltSkin(programFolder);
    WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
  }

  static Form1& Shown() { return testsupport::Shown<Form1>(); }

  // Where a picture is drawn on the window, and which of its frames should show there.
  struct Piece {
    const char* file;
    int left;
    int frame;
  };
  static void Expect(HWND h, const std::vector<Piece>& pieces) {
    const auto surface = platform::WindowSurface(h);
    ASSERT_TRUE(surface);
    for (const Piece& s : pieces) {
      const zephskin::SkinPicture* pic = zephskin::FindPicture(s.file);
      ASSERT_TRUE(pic) << s.file;
      const zephskin::Probe& probe = pic->probe[s.frame];
      const COLORREF got = surface->Pixel(s.left + probe.x, probe.y);
      const int off = std::max({std::abs(GetRValue(got) - probe.colour.r), std::abs(GetGValue(got) - probe.colour.g),
                                std::abs(GetBValue(got) - probe.colour.b)});
      EXPECT_LE(off, zephskin::kProbeTolerance) << s.file << " frame " << s.frame << " at x " << s.left;
    }
  }
};

TEST_F(SkinnedWindowTest, AtRestHoveredAndPressedAtTheDesignSize) {
  Form1& f = Shown();
  const HWND h = f.hWnd();
  ASSERT_EQ(f.ScaleWidth(), 980);
  ASSERT_TRUE(f.Picture1.Visible());  // browse mode: tab 1 selected
  Expect(h, {{"Z.jpg", 0, 0},
             {"logo.jpg", 6, 0},
             {"biaotilan.jpg", 8, 0},
             {"bf.jpg", 180, 0},
             {"pk.jpg", 280, 2},
             {"zb.jpg", 380, 0},
             {"jp.jpg", 480, 0},
             {"hp.jpg", 852, 0},
             {"min.jpg", 886, 0},
             {"max-1.jpg", 918, 0},
             {"Close.jpg", 948, 0},
             {"Y.jpg", 972, 0}});

  // Each caption button lights alone on hover and shows its pressed frame under the mouse.
  const struct {
    const char* file;
    int left, width;
  } buttons[] = {{"Close.jpg", 948, 32}, {"max-1.jpg", 918, 30}, {"min.jpg", 886, 32}, {"hp.jpg", 852, 34}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.file);
    MoveTo(h, b.left + b.width / 2, 10);
    std::vector<Piece> expect;
    for (const auto& other : buttons) expect.push_back({other.file, other.left, other.file == b.file ? 1 : 0});
    Expect(h, expect);
    Press(h, b.left + b.width / 2, 10);
    Expect(h, {{b.file, b.left, 2}});
    platform::InjectMouseUp(0, 0);  // let go away from the button: no click
    MoveTo(h, 700, 10);
    Expect(h, {{b.file, b.left, 0}});
  }

  // Tabs: hover on tab 0, tab 2's hover is its selected frame, a click selects tab 0.
  MoveTo(h, 230, 10);
  Expect(h, {{"bf.jpg", 180, 1}, {"pk.jpg", 280, 2}});
  MoveTo(h, 430, 10);
  Expect(h, {{"zb.jpg", 380, 2}, {"jp.jpg", 480, 0}});
  f.Button2_Click(0);
  MoveTo(h, 700, 10);
  Expect(h, {{"bf.jpg", 180, 2}, {"pk.jpg", 280, 0}, {"zb.jpg", 380, 0}, {"jp.jpg", 480, 0}});
}

TEST_F(SkinnedWindowTest, MaximisedOnAWideScreenTheMiddleReachesTheRightCap) {
  platform::SetScreenSize(3840, 2160);
  platform::SetTaskbar(true, RECT{0, 2120, 3840, 2160});
  Form1& f = Shown();
  f.WindowState(forms::vbMaximized);
  platform::DoEvents();
  ASSERT_EQ(f.ScaleWidth(), 3840);
  const HWND h = f.hWnd();
  MoveTo(h, 2000, 10);  // the bare title bar: the rest state
  const int w = 3840;
  Expect(h, {{"hp.jpg", w - 128, 0},
             {"min.jpg", w - 94, 0},
             {"max-2.jpg", w - 62, 0},
             {"Close.jpg", w - 32, 0},
             {"Y.jpg", w - 8, 0}});
  // The middle is copied, not filled: its rows run to the caption buttons.
  const auto surface = platform::WindowSurface(h);
  const zephskin::Probe& middle = zephskin::FindPicture("biaotilan.jpg")->probe[0];
  for (int x : {700, 2000, w - 140}) {
    const COLORREF got = surface->Pixel(x, middle.y);
    EXPECT_LE(std::abs(GetRValue(got) - middle.colour.r), zephskin::kProbeTolerance) << x;
    EXPECT_LE(std::abs(GetBValue(got) - middle.colour.b), zephskin::kProbeTolerance) << x;
  }
  MoveTo(h, w - 47, 10);
  Expect(h, {{"max-2.jpg", w - 62, 1}});
}

TEST_F(SkinnedWindowTest, TheWindowsIconIsTheSkinsIcon) {
  Form1& f = Shown();
  const forms::Picture icon = f.Icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Type(), vbPicTypeIcon);
  const platform::IconImage* image = platform::GetIconImage(icon->Icon());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels->Width(), 32);
  EXPECT_EQ(image->alpha[0], 0) << "a rounded corner";
  EXPECT_EQ(image->alpha[16 * 32 + 16], 255);
}

}  // namespace
