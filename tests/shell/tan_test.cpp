// The corner pop-up: its size from the page-size comments, its place in the screen's
// lower-right corner, the slide-out on the virtual clock, and the close on a new window.
#include "shell/tan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/arith.h"
#include "platform/forms/forms.h"
#include "platform/web/web_browser.h"
#include "platform/windows/windows.h"
#include "tests/support/platform_fixture.h"

namespace {

// Window positions and sizes sit on whole pixels: a twips value is met within half a pixel.
constexpr double kHalfPixel = 7.5;

std::string Page(const std::string& head, const std::string& body = "") {
  return "<html><head><title>pop-up</title>" + head + "</head><body>" + body + "</body></html>";
}
std::string Sized(const std::string& w, const std::string& h, const std::string& body = "") {
  return Page("<!--<width>" + w + "</width>--><!--<height>" + h + "</height>-->", body);
}

class TanTest : public testsupport::PlatformFixture {
 protected:
  // The pop-up as the pop-up timer opens it: the first use of W loads it, then it shows.
  class tan& Open(const std::string& html) {
    Server().WriteFile("kolt/zephad/tan/page.html", html);
    class tan& popup = forms::Get<class tan>();
    popup.W.Navigate(Server().Url() + "/kolt/zephad/tan/page.html");
    popup.Show();
    return popup;
  }
  static void ExpectRect(const forms::Form& f, double left, double top, double width, double height) {
    EXPECT_NEAR(f.Left(), left, kHalfPixel);
    EXPECT_NEAR(f.Top(), top, kHalfPixel);
    EXPECT_NEAR(f.Width(), width, kHalfPixel);
    EXPECT_NEAR(f.Height(), height, kHalfPixel);
    // On the screen: each edge on the pixel nearest to where the twips put it.
    RECT r{};
    GetWindowRect(f.hWnd(), &r);
    EXPECT_EQ(r.left, platform::RoundHalfEven(left / 15));
    EXPECT_EQ(r.top, platform::RoundHalfEven(top / 15));
  }
  static void ExpectBrowser(const forms::WebBrowser& w, double width, double height) {
    EXPECT_EQ(w.Left(), -40);
    EXPECT_EQ(w.Top(), -10);
    EXPECT_EQ(w.Width(), width);
    EXPECT_EQ(w.Height(), height);
  }
};

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize kScreens[] = {{1024, 768}, {1920, 1080}};

TEST_F(TanTest, LoadPlacesTheInitialSizeInTheCorner) {
  for (const ScreenSize screen : kScreens) {
    SCOPED_TRACE(screen.height);
    TearDown();
    SetUp();
    platform::SetScreenSize(screen.width, screen.height);
    class tan& popup = forms::Get<class tan>();
    const double sw = screen.width * 15.0, sh = screen.height * 15.0;
    ExpectRect(popup, sw - 4500 - 140, sh - (3500 + 650), 4500, 3500);
    ExpectBrowser(popup.W, 4200, 4500);
    EXPECT_FALSE(popup.Visible());
    EXPECT_EQ(popup.BorderStyle(), 0);
    EXPECT_FALSE(popup.ShowInTaskbar());
    EXPECT_FALSE(popup.Timer2.Enabled());
    EXPECT_EQ(popup.Timer2.Interval(), 50);
  }
}

TEST_F(TanTest, ThePageSizesAndReplacesTheWindow) {
  const struct {
    const char* name;
    std::string html;
    double width, height, browserWidth, browserHeight;
  } cases[] = {
      {"300 x 250", Sized("300", "250"), 4500, 3750, 4500, 3750},
      {"no comments", Page(""), 4500, 4200, 4540, 4210},
      {"width letters", Sized("abc", "250"), 4500, 3750, 4200, 3750},
      {"both letters", Sized("abc", "xyz"), 4500, 3500, 4200, 4500},
      {"no height", Page("<!--<width>300</width>-->"), 4500, 4200, 4540, 4210},
      {"empty width", Sized("", "250"), 4500, 4200, 4540, 4210},
      {"negative width", Sized("-300", "250"), 4500, 3750, 4200, 3750},
      {"two widths", Page("<!--<width>200</width>--><!--<width>400</width>--><!--<height>100</height>-->"), 3000, 1500,
       3000, 1500},
      {"upper-case markers", Page("<!--<WIDTH>300</WIDTH>--><!--<HEIGHT>250</HEIGHT>-->"), 4500, 4200, 4540, 4210},
      {"fraction", Sized("200.5", "100"), 3007.5, 1500, 3007.5, 1500},
  };
  for (const ScreenSize screen : kScreens) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(screen.height));
      TearDown();
      SetUp();
      platform::SetScreenSize(screen.width, screen.height);
      class tan& popup = Open(c.html);
      const double sw = screen.width * 15.0, sh = screen.height * 15.0;
      ExpectRect(popup, sw - c.width - 140, sh - (c.height + 650), c.width, c.height);
      ExpectBrowser(popup.W, c.browserWidth, c.browserHeight);
      EXPECT_NE(popup.Text1.Text().find("<title>pop-up</title>"), std::string::npos);
      EXPECT_TRUE(popup.W.Silent());
    }
  }
}

// However large a page asks to be, the pop-up placed by the corner rule lies inside the
// work area; a size that fits stays as the page asked.
TEST_F(TanTest, ThePageSizeIsHeldToTheWorkArea) {
  const struct {
    const char* name;
    bool taskbar;
    std::string html;
    double width, height, browserWidth, browserHeight;
  } cases[] = {
      {"largest", false, Sized("2147483647", "2147483647"), 20350, 10870, 20390, 10880},
      {"largest over a taskbar", true, Sized("2147483647", "2147483647"), 20350, 10870, 20390, 10880},
      {"wide", true, Sized("5000", "250"), 20350, 3750, 20390, 3750},
      {"the work area's", true, Sized("1366", "728"), 20350, 10870, 20390, 10880},
      {"within", true, Sized("1000", "700"), 15000, 10500, 15000, 10500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    platform::SetScreenSize(1366, 768);
    if (c.taskbar) platform::SetTaskbar(true, RECT{0, 728, 1366, 768});
    class tan& popup = Open(c.html);
    ExpectRect(popup, 1366 * 15 - c.width - 140, 768 * 15 - (c.height + 650), c.width, c.height);
    ExpectBrowser(popup.W, c.browserWidth, c.browserHeight);
  }
}

TEST_F(TanTest, ThePageReachesTheWindowsFootAndLeavesTheStripAtTheRight) {
  platform::SetScreenSize(1366, 768);
  class tan& popup = Open(Sized("300", "200"));
  RECT window{}, page{};
  GetWindowRect(popup.hWnd(), &window);
  GetWindowRect(popup.W.hWnd(), &page);
  // 10 twips above the window's top, 2/3 of a pixel: the pixel row it reaches into is
  // the page's, and so is the window's last one.
  EXPECT_EQ(page.top, window.top - 1);
  EXPECT_GE(page.bottom, window.bottom);
  // 40 twips left of it, the page ends 2 2/3 pixels short of the window's right edge.
  EXPECT_EQ(page.left, window.left - 3);
  EXPECT_EQ(window.right - page.right, 2);
}

TEST_F(TanTest, AFrameDoesNotSizeTheWindow) {
  platform::SetScreenSize(1024, 768);
  Server().WriteFile("frame.html", Sized("100", "100"));
  class tan& popup = Open(Sized("300", "250", "<iframe src=\"/frame.html\"></iframe>"));
  ExpectRect(popup, 15360 - 4640, 11520 - 4400, 4500, 3750);
  EXPECT_EQ(popup.Text1.Text().find("<!--<width>100"), std::string::npos);
}

TEST_F(TanTest, CloseLinkSlidesTheWindowDownUntilItsTopPasses11000) {
  platform::SetScreenSize(1024, 768);
  class tan& popup = forms::Get<class tan>();
  popup.Show();
  const HWND window = popup.hWnd();
  EXPECT_NEAR(popup.Top(), 7370, kHalfPixel);
  EXPECT_FALSE(popup.W.Navigate("http://127.0.0.1:1/?next=CLOSE://now"));  // cancelled
  EXPECT_TRUE(popup.Timer2.Enabled());
  platform::AdvanceTime(50);
  EXPECT_NEAR(popup.Top(), 7470, kHalfPixel);
  platform::AdvanceTime(1000);
  // A second close link changes nothing.
  EXPECT_FALSE(popup.W.Navigate("close://"));
  platform::AdvanceTime(800);  // 37 ticks
  ASSERT_TRUE(forms::IsLoaded<class tan>());
  EXPECT_NEAR(popup.Top(), 11070, kHalfPixel);
  EXPECT_EQ(platform::GetWindowInfo(window).rect.top, 738);
  platform::AdvanceTime(50);  // the 38th finds the top past the end
  EXPECT_FALSE(forms::IsLoaded<class tan>());
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(TanTest, OnATallScreenTheFirstTickCloses) {
  platform::SetScreenSize(1920, 1080);
  class tan& popup = forms::Get<class tan>();
  popup.Show();
  EXPECT_NEAR(popup.Top(), 16200 - 4150, kHalfPixel);
  popup.W.Navigate("Close://");
  const double top = popup.Top();
  platform::AdvanceTime(49);
  EXPECT_EQ(popup.Top(), top);
  platform::AdvanceTime(1);
  EXPECT_FALSE(forms::IsLoaded<class tan>());
}

TEST_F(TanTest, APageCompletingDuringTheSlidePutsItBackAndTheSlideGoesOn) {
  platform::SetScreenSize(1024, 768);
  class tan& popup = Open(Sized("300", "250"));
  popup.W.Navigate("close://");
  platform::AdvanceTime(500);
  EXPECT_NEAR(popup.Top(), 7120 + 1000, kHalfPixel);
  popup.W.Navigate(Server().Url() + "/kolt/zephad/tan/page.html");
  EXPECT_NEAR(popup.Top(), 7120, kHalfPixel);
  EXPECT_TRUE(popup.Timer2.Enabled());
  platform::AdvanceTime(50);
  EXPECT_NEAR(popup.Top(), 7220, kHalfPixel);
}

TEST_F(TanTest, ANewWindowRequestClosesThePopUpOnceTheRequestReturned) {
  platform::SetScreenSize(1024, 768);
  class tan& popup = Open(Sized("300", "250", "<a id=\"ad\" href=\"/ad.html\" target=\"_blank\">ad</a>"));
  const HWND window = popup.hWnd();
  // While the browser is still inside its event the window stays whole.
  auto request = popup.W.NewWindow2;
  bool whole = false;
  popup.W.NewWindow2 = [&](platform::Dispatch& ppDisp, bool& Cancel) {
    request(ppDisp, Cancel);
    whole = IsWindow(window) && forms::IsLoaded<class tan>();
    EXPECT_FALSE(Cancel);
  };
  const auto links = popup.W.Document()->getElementsByTagName("a");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_TRUE(popup.W.ClickElement(links[0]));
  EXPECT_TRUE(whole);
  // Not cancelled: the platform opened the page's window itself; no slide.
  EXPECT_EQ(platform::OpenedNewWindows(), (std::vector<std::string>{Server().Url() + "/ad.html"}));
  forms::DoEvents();
  EXPECT_FALSE(forms::IsLoaded<class tan>());
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(TanTest, AFramesCloseLinkStartsTheSlide) {
  platform::SetScreenSize(1024, 768);
  class tan& popup = Open(Sized("300", "250", "<iframe src=\"close://frame\"></iframe>"));
  EXPECT_TRUE(popup.Timer2.Enabled());
  ExpectRect(popup, 15360 - 4640, 11520 - 4400, 4500, 3750);  // the page itself completed
}

TEST_F(TanTest, OtherNavigationsAreLeftAlone) {
  class tan& popup = Open(Sized("300", "250"));
  Server().WriteFile("next.html", Page(""));
  EXPECT_TRUE(popup.W.Navigate(Server().Url() + "/next.html"));
  EXPECT_FALSE(popup.Timer2.Enabled());
  EXPECT_EQ(popup.W.Document()->title(), "pop-up");
}

}  // namespace
