// The guest-book window: its painted title bar and close button, its layout and region,
// its drag, and its two pages in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/yijian.h"
#include "tests/support/client_mouse.h"
#include "tests/support/platform_fixture.h"

namespace {

class YijianTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    platform::SetResourceProgram("zephplayer");
    platform::SetScreenSize(1280, 800);
    WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
    WriteProgramFile("zephskin/html/gbook.html", "<html><head><title>请稍候</title></head></html>");
    Server().WriteFile("kolt/gbook.asp", "<html><head><title>留言板</title></head></html>");
    WriteProgramFile("zeph.ini", "[CONFIG]\nurl=" + Server().Url() + "\n");
  }
  // Opened as the catalogue's guest-book link opens it.
  yijian& Open() {
    Form1& main = forms::Get<Form1>();
    main.Show();
    main.ListWeb.Navigate("gbook://");
    yijian& book = forms::Get<yijian>();
    book.Refresh();
    return book;
  }
  static COLORREF At(const yijian& book, int x, int y) { return platform::WindowSurface(book.hWnd())->Pixel(x, y); }
  static COLORREF PictureAt(const forms::Image& image, int x, int y) { return image.Picture()->Pixels()->Pixel(x, y); }
  static POINT Screen(const yijian& book, int x, int y) { return testsupport::ScreenOf(book.hWnd(), x, y); }
  std::string Title(const yijian& book) { return book.WebBrowser1.Document()->title(); }
};

TEST_F(YijianTest, OpensCentredOnItsOwnerWithItsDesign) {
  yijian& book = Open();
  const Form1& main = forms::Get<Form1>();
  EXPECT_TRUE(book.Visible());
  EXPECT_EQ(book.Owner(), &main);
  EXPECT_EQ(book.Caption(), "留言求片");
  EXPECT_EQ(book.ScaleWidth(), 513);
  EXPECT_EQ(book.ScaleHeight(), 302);
  EXPECT_FALSE(book.ShowInTaskbar());
  EXPECT_EQ(book.BorderStyle(), 0);
  const RECT owner = platform::GetWindowInfo(main.hWnd()).rect, r = platform::GetWindowInfo(book.hWnd()).rect;
  EXPECT_EQ(r.left, owner.left + (owner.right - owner.left - 513) / 2);
  EXPECT_EQ(r.top, owner.top + (owner.bottom - owner.top - 302) / 2);

  // Layout: frame lines, close hit area, the view's pane and the view overscanning it.
  EXPECT_EQ(std::vector<double>({book.Line1.X1(), book.Line1.Y1(), book.Line1.X2(), book.Line1.Y2()}),
            std::vector<double>({0, 41, 513, 41}));
  EXPECT_EQ(std::vector<double>({book.Line2.X1(), book.Line2.Y1(), book.Line2.X2(), book.Line2.Y2()}),
            std::vector<double>({0, 41, 0, 302}));
  EXPECT_EQ(std::vector<double>({book.Line3.X1(), book.Line3.Y1(), book.Line3.X2(), book.Line3.Y2()}),
            std::vector<double>({512, 41, 512, 302}));
  EXPECT_EQ(std::vector<double>({book.Line4.X1(), book.Line4.Y1(), book.Line4.X2(), book.Line4.Y2()}),
            std::vector<double>({0, 301, 512, 301}));
  EXPECT_EQ(book.Line1.BorderColor(), 0x1F1F1Fu);
  const forms::Label& close = book.Button1(0);
  EXPECT_EQ(std::vector<double>({close.Left(), close.Top(), close.Width(), close.Height()}),
            std::vector<double>({481, 0, 32, 41}));
  EXPECT_EQ(close.ToolTipText(), "关闭");
  EXPECT_EQ(std::vector<double>({book.P1.Left(), book.P1.Top(), book.P1.Width(), book.P1.Height()}),
            std::vector<double>({2, 40, 509, 260}));
  EXPECT_EQ(book.WebBrowser1.Left(), -40);
  EXPECT_EQ(book.WebBrowser1.Top(), -40);
  EXPECT_EQ(book.WebBrowser1.Width(), 509 * 15 + 80);
  EXPECT_EQ(book.WebBrowser1.Height(), 260 * 15 + 80);
  EXPECT_TRUE(book.WebBrowser1.Silent());

  // Only the top corners are round: the region reaches 200 px below the window.
  const RECT s = platform::GetWindowInfo(book.hWnd()).rect;
  EXPECT_NE(WindowFromPoint({s.left, s.top}), book.hWnd());
  EXPECT_EQ(WindowFromPoint({s.left + 10, s.top}), book.hWnd());
  EXPECT_EQ(WindowFromPoint({s.left, s.bottom - 1}), book.hWnd());
  EXPECT_EQ(WindowFromPoint({s.right - 1, s.bottom - 1}), book.hWnd());
}

TEST_F(YijianTest, PaintsItsTitleBarCloseButtonAndCaption) {
  yijian& book = Open();
  ASSERT_TRUE(book.Image1.Picture());
  ASSERT_TRUE(book.Image2.Picture());
  ASSERT_TRUE(book.Image4.Picture());
  EXPECT_EQ(book.Image1.Picture()->PixelWidth(), 1000);
  EXPECT_EQ(book.Image1.Picture()->PixelHeight(), 41);
  EXPECT_EQ(book.Image2.Picture()->PixelWidth(), 8);
  EXPECT_EQ(book.Image2.Picture()->PixelHeight(), 42);
  EXPECT_EQ(book.Image4.Picture()->PixelWidth(), 96);
  EXPECT_EQ(book.Image4.Picture()->PixelHeight(), 41);
  for (const forms::Image* image : {&book.Image1, &book.Image2, &book.Image4}) EXPECT_FALSE(image->Visible());

  // The left end, then the middle from its left edge, then the normal close frame.
  for (int y : {2, 20, 40}) {
    EXPECT_EQ(At(book, 0, y), PictureAt(book.Image2, 0, y)) << y;
    EXPECT_EQ(At(book, 7, y), PictureAt(book.Image2, 7, y)) << y;
    EXPECT_EQ(At(book, 8, y), PictureAt(book.Image1, 0, y)) << y;
    EXPECT_EQ(At(book, 300, y), PictureAt(book.Image1, 292, y)) << y;
    for (int x : {0, 5, 16, 31}) EXPECT_EQ(At(book, 481 + x, y), PictureAt(book.Image4, x, y)) << x << "," << y;
  }
  // The three frames differ, and none holds the transparent key.
  EXPECT_NE(PictureAt(book.Image4, 2, 20), PictureAt(book.Image4, 34, 20));
  EXPECT_NE(PictureAt(book.Image4, 34, 20), PictureAt(book.Image4, 66, 20));
  // The caption: white strokes from (26, 12) (nearly white where a smoothed edge is), nothing
  // white left of it.
  int white = 0;
  for (int y = 12; y < 30; ++y)
    for (int x = 26; x < 90; ++x) {
      const COLORREF c = At(book, x, y);
      white += std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) >= 224;
    }
  EXPECT_GT(white, 20);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 26; ++x) ASSERT_NE(At(book, x, y), RGB(255, 255, 255)) << x << "," << y;
}

TEST_F(YijianTest, CloseButtonFramesFollowTheMouse) {
  yijian& book = Open();
  const POINT button = Screen(book, 481 + 16, 20), bar = Screen(book, 200, 20), off = Screen(book, 600, 20);
  const auto frameShown = [&](int frame) {
    return At(book, 481 + 2, 20) == PictureAt(book.Image4, frame * 32 + 2, 20);
  };
  platform::InjectMouseMove(button.x, button.y);
  EXPECT_TRUE(frameShown(1));
  // Leaving across the window's edge leaves the hover frame.
  platform::InjectMouseMove(off.x, off.y);
  EXPECT_TRUE(frameShown(1));
  platform::InjectMouseMove(bar.x, bar.y);
  EXPECT_TRUE(frameShown(0));
  platform::InjectMouseMove(button.x, button.y);
  platform::InjectMouseDown(button.x, button.y);
  EXPECT_TRUE(frameShown(2));
  // Released elsewhere: no click, the window stays.
  platform::InjectMouseMove(bar.x, bar.y);
  platform::InjectMouseUp(bar.x, bar.y);
  EXPECT_TRUE(forms::IsLoaded<yijian>());
  book.Refresh();
  EXPECT_TRUE(frameShown(0));

  platform::AdvanceTime(1000);  // not a double click
  platform::InjectMouseMove(button.x, button.y);
  platform::InjectMouseDown(button.x, button.y);
  platform::InjectMouseUp(button.x, button.y);
  forms::DoEvents();
  EXPECT_FALSE(forms::IsLoaded<yijian>());
}

TEST_F(YijianTest, AnyButtonOnTheSurfaceDragsTheWindowWithItsOwnCursor) {
  yijian& book = Open();
  EXPECT_EQ(book.MousePointer(), forms::vbDefault);
  // Its own pointer picture: a 32-px icon, partly transparent.
  ASSERT_TRUE(book.MouseIcon());
  EXPECT_EQ(book.MouseIcon()->Type(), vbPicTypeIcon);
  const platform::IconImage* cursor = platform::GetIconImage(book.MouseIcon()->Icon());
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->pixels->Width(), 32);
  EXPECT_EQ(cursor->pixels->Height(), 32);
  EXPECT_EQ(cursor->alpha.front(), 0);
  EXPECT_EQ(cursor->alpha[16 * 32 + 16], 255);
  for (const int button : {1, 2}) {
    SCOPED_TRACE(button);
    const RECT before = platform::GetWindowInfo(book.hWnd()).rect;
    const POINT grip = Screen(book, 200, 20);
    platform::InjectMouseMove(grip.x, grip.y);
    platform::InjectMouseDown(grip.x, grip.y, button);
    platform::InjectMouseMove(grip.x + 50, grip.y + 30);
    platform::InjectMouseUp(grip.x + 50, grip.y + 30, button);
    const RECT after = platform::GetWindowInfo(book.hWnd()).rect;
    EXPECT_EQ(after.left, before.left + 50);
    EXPECT_EQ(after.top, before.top + 30);
    EXPECT_EQ(book.MousePointer(), forms::vbCustom);
  }
  // The 2-px margin beside the pane drags too.
  const RECT before = platform::GetWindowInfo(book.hWnd()).rect;
  const POINT margin = Screen(book, 1, 150);
  platform::InjectMouseMove(margin.x, margin.y);
  platform::InjectMouseDown(margin.x, margin.y);
  platform::InjectMouseMove(margin.x - 20, margin.y);
  platform::InjectMouseUp(margin.x - 20, margin.y);
  EXPECT_EQ(platform::GetWindowInfo(book.hWnd()).rect.left, before.left - 20);
}

TEST_F(YijianTest, ShowsTheLocalPageThenTheGuestBookSixSecondsLaterOnce) {
  yijian& book = Open();
  EXPECT_EQ(Title(book), "请稍候");
  EXPECT_TRUE(book.T1.Enabled());
  EXPECT_EQ(book.T1.Interval(), 6000);
  platform::AdvanceTime(5999);
  EXPECT_EQ(Title(book), "请稍候");
  platform::AdvanceTime(1);
  EXPECT_EQ(Title(book), "留言板");
  EXPECT_FALSE(book.T1.Enabled());
  platform::AdvanceTime(60000);
  EXPECT_EQ(book.WebBrowser1.NavigationLog(),
            (std::vector<std::string>{"file://" + programFolder.string() + "/zephskin/html/gbook.html",
                                      Server().Url() + "/kolt/gbook.asp"}));

  // Showing it again while open changes nothing.
  forms::Get<Form1>().ListWeb.Navigate("gbook://");
  EXPECT_EQ(book.WebBrowser1.NavigationLog().size(), 2u);
}

TEST_F(YijianTest, ClosingBeforeTheSwitchCancelsItAndReopeningStartsAgain) {
  Open();
  platform::AdvanceTime(4000);
  forms::Unload<yijian>();
  forms::DoEvents();
  platform::AdvanceTime(4000);
  yijian& again = Open();
  EXPECT_EQ(Title(again), "请稍候");
  platform::AdvanceTime(5000);
  EXPECT_EQ(Title(again), "请稍候");
  platform::AdvanceTime(1000);
  EXPECT_EQ(Title(again), "留言板");
  EXPECT_EQ(again.WebBrowser1.NavigationLog().size(), 2u);
}

}  // namespace
