/*
 * Checks the updater's window icon and tray icon on a platform reset before and after each test.
 * The first test reads the compiled-in 32x32 icon's alpha mask and pixels: transparent corners, an
 * opaque body, white arrow and bar, and a blue field. The tray test adds an icon, resets, and adds
 * again, expecting one fresh icon and the window procedure hooked anew. TearDown requires zero
 * live icons, so a leaked icon handle fails whichever test leaked it.
 */
#include <gtest/gtest.h>

#include "platform/base/reset.h"
#include "platform/forms/form.h"
#include "platform/pictures/pictures.h"
#include "platform/shell/shell.h"
#include "platform/windows/windows.h"
#include "updater/Module1.h"
#include "updater/form1_pictures.h"

namespace {

class WindowIconTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetPlatform(); }
  void TearDown() override {
    platform::ResetPlatform();
    EXPECT_EQ(platform::LiveIcons(), 0);
  }
};

TEST_F(WindowIconTest, ACompiledInIconWithTransparentCornersAndAWhiteArrowOnBlue) {
  forms::Picture icon = Update::WindowIcon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Type(), vbPicTypeIcon);
  const platform::IconImage* image = platform::GetIconImage(icon->Icon());
  ASSERT_TRUE(image);
  const platform::Surface& s = *image->pixels;
  ASSERT_EQ(s.Width(), 32) << "the large icon";
  ASSERT_EQ(s.Height(), 32);
  // The alpha mask is row-major with one byte per pixel, so (x, y) sits at y*width + x.
  auto alpha = [&](int x, int y) { return image->alpha[static_cast<std::size_t>(y * s.Width() + x)]; };
  struct Case {
    int x, y;
    bool opaque;
  };
  for (const Case c : {Case{0, 0, false}, Case{31, 0, false}, Case{0, 31, false}, Case{31, 31, false},
                       Case{16, 16, true}, Case{4, 16, true}, Case{16, 2, true}}) {
    // The four corners must be fully transparent, and the centre, the left middle and a point near
    // the top fully opaque.
    EXPECT_EQ(alpha(c.x, c.y), c.opaque ? 255 : 0) << c.x << "," << c.y;
  }
  EXPECT_EQ(s.Pixel(16, 10), RGB(255, 255, 255)) << "the arrow's shaft";
  EXPECT_EQ(s.Pixel(16, 25), RGB(255, 255, 255)) << "the bar under it";
  const COLORREF body = s.Pixel(6, 16);
  // Blue must exceed red by more than 100, so the check accepts any strong blue rather than one
  // exact colour.
  EXPECT_GT(GetBValue(body), GetRValue(body) + 100) << "blue around the arrow";
}

}  // namespace

namespace {

class TrayHost : public forms::Form {
 public:
  TrayHost() : Form("TrayHost") {}
};

// The icon belongs to the window: a fresh platform has neither, so the next add must add
// and hook again rather than refresh an icon that is gone.
TEST_F(WindowIconTest, TrayIconOfAnEarlierRunDoesNotOutliveAReset) {
  Update::Module1::AddTrayIcon(forms::Get<TrayHost>(), "最小化升级", "欢迎使用", 1, 10000);
  ASSERT_EQ(platform::TrayIcons().size(), 1u);
  // The reset takes away both the window and its tray icon, which the second add must not try to
  // refresh.
  platform::ResetPlatform();

  TrayHost& host = forms::Get<TrayHost>();
  Update::Module1::AddTrayIcon(host, "最小化升级", "欢迎使用", 1, 10000);
  EXPECT_EQ(platform::TrayIcons().size(), 1u);
  // The window procedure is TrayWndProc again, which shows that the second add hooked the new
  // window.
  EXPECT_EQ(GetWindowLongA(host.hWnd(), GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Update::Module1::TrayWndProc));
  Update::Module1::RemoveTrayIcon(host);
  EXPECT_TRUE(platform::TrayIcons().empty());
}

}  // namespace
