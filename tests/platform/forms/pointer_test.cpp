// What a display shows at the pointer: the cursor a form or picture box asks for, and the
// tooltip of the control under the pointer; and a container painting around its windowed
// controls.
#include <gtest/gtest.h>

#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

namespace {

class PointerForm : public forms::Form {
 public:
  PointerForm() : Form("PointerForm") {
    ScaleMode(forms::vbPixels);
    BorderStyle(0);
    StartUpPosition(forms::vbStartUpManual);
    Move(0, 0, 300 * 15, 200 * 15);
    Zone.BackStyle(forms::vbTransparent);
    Zone.Move(10, 10, 50, 20);
    Zone.ToolTipText("关闭软件");
    Box.ScaleMode(forms::vbPixels);
    Box.Move(100, 100, 50, 50);
    Box.ToolTipText("清除播放记录");
    Inner.BackStyle(forms::vbTransparent);
    Inner.Move(0, 0, 10, 10);
    Inner.ToolTipText("inner");
  }
  forms::Label Zone{this, "Zone"};
  forms::PictureBox Box{this, "Box"};
  forms::Label Inner{&Box, "Inner"};
};

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetPlatform(); }
  void TearDown() override { platform::ResetPlatform(); }
};

TEST_F(PointerTest, CursorsAreThePointerValuesOfTheWindowUnderThePointer) {
  PointerForm& f = forms::Get<PointerForm>();
  f.Show();
  f.MousePointer(forms::vbSizeNWSE);
  platform::InjectMouseMove(250, 20);
  EXPECT_EQ(platform::CurrentCursor().shape, forms::vbSizeNWSE);
  platform::InjectMouseMove(120, 120);
  EXPECT_EQ(platform::CurrentCursor().shape, forms::vbDefault);
  f.Box.MouseIcon(platform::LoadResPicture(0));  // no such picture: a custom cursor without an image
  f.Box.MousePointer(forms::vbCustom);
  EXPECT_EQ(platform::CurrentCursor().shape, forms::vbCustom);
  EXPECT_EQ(platform::CurrentCursor().image, nullptr);
  f.MousePointer(forms::vbDefault);
  platform::InjectMouseMove(250, 20);
  EXPECT_EQ(platform::CurrentCursor().shape, forms::vbDefault);
}

TEST_F(PointerTest, TooltipsAreThoseOfTheControlUnderThePointer) {
  PointerForm& f = forms::Get<PointerForm>();
  f.Show();
  const struct {
    int x, y;
    const char* tip;
  } cases[] = {{20, 15, "关闭软件"}, {250, 150, ""}, {130, 130, "清除播放记录"}, {103, 103, "inner"}, {999, 999, ""}};
  for (const auto& c : cases) {
    platform::InjectMouseMove(c.x, c.y);
    EXPECT_EQ(forms::ToolTipAtCursor(), c.tip) << c.x << "," << c.y;
  }
  f.Zone.ToolTipText("最大化");
  platform::InjectMouseMove(20, 15);
  EXPECT_EQ(forms::ToolTipAtCursor(), "最大化");
}

TEST_F(PointerTest, ATooltipComesWithTheZoneItBelongsTo) {
  PointerForm& f = forms::Get<PointerForm>();
  f.Move(40 * 15, 30 * 15);  // the form at (40, 30) on the screen
  f.Show();
  const struct {
    int x, y;
    const char* tip;
    RECT zone;
  } cases[] = {
      {60, 45, "关闭软件", {50, 40, 100, 60}},           // the label, in screen pixels
      {170, 170, "清除播放记录", {140, 130, 190, 180}},  // the picture box's window
      {143, 133, "inner", {140, 130, 150, 140}},         // a label inside the picture box
      {290, 180, "", {}},                                // the bare form: no tooltip
      {999, 999, "", {}},                                // nothing of ours
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip);
    platform::InjectMouseMove(c.x, c.y);
    const forms::ToolTipZone zone = forms::ToolTipZoneAtCursor();
    EXPECT_EQ(zone.text, c.tip);
    if (*c.tip) {
      EXPECT_EQ(zone.rect, c.zone);
    }
  }
}

TEST_F(PointerTest, AContainerPaintsAroundItsVisibleWindowedControls) {
  PointerForm& f = forms::Get<PointerForm>();
  f.BackColor(RGB(10, 20, 30));
  f.Show();
  const auto surface = platform::WindowSurface(f.hWnd());
  surface->Fill(RGB(255, 0, 0));
  f.Refresh();
  EXPECT_EQ(surface->Pixel(50, 50), RGB(10, 20, 30));
  EXPECT_EQ(surface->Pixel(120, 120), RGB(255, 0, 0));  // under the picture box
  f.Box.Visible(false);
  f.Refresh();
  EXPECT_EQ(surface->Pixel(120, 120), RGB(10, 20, 30));
}

}  // namespace
