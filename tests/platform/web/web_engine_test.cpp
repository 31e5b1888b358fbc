// A view whose pages a display's engine renders: the engine's decisions and load events
// come back as the same events, in the same order, as without a display.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/web/web_control.h"
#include "platform/windows/windows.h"
#include "tests/support/platform_fixture.h"

namespace {

using platform::Dispatch;
using platform::WebBrowser;

// What the engine was asked, per window it shows in.
std::map<HWND, std::vector<std::string>>& EngineCalls() {
  // The map is a function-local static and outlives each test, so SetUp clears it.
  static std::map<HWND, std::vector<std::string>> calls;
  return calls;
}

// Records each request against the window it was created for, and neither renders nor raises
// events. The tests raise the engine's events themselves through the Engine* methods.
class FakeEngine : public platform::WebEngineView {
 public:
  explicit FakeEngine(HWND window) : window_(window) {}
  void Navigate(const std::string& address) override { EngineCalls()[window_].push_back("navigate " + address); }
  void Refresh() override { EngineCalls()[window_].push_back("refresh"); }
  void GoBack() override { EngineCalls()[window_].push_back("back"); }
  void GoForward() override { EngineCalls()[window_].push_back("forward"); }

 private:
  HWND window_;
};

// Factory passed to SetWebEngineFactory; it ignores the browser and keys the fake by window.
std::unique_ptr<platform::WebEngineView> MakeFake(WebBrowser&, HWND window) {
  return std::make_unique<FakeEngine>(window);
}

class Views : public forms::Form {
 public:
  Views() : Form("Views") {}
  forms::WebBrowser W2{this, "W2"};
  forms::WebBrowser tj{this, "tj"};
};

class WebEngineTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    EngineCalls().clear();
    // Views created after this point get a FakeEngine.
    platform::SetWebEngineFactory(&MakeFake);
  }
  void TearDown() override {
    // The factory is cleared so that later tests get views without an engine.
    platform::SetWebEngineFactory(nullptr);
    PlatformFixture::TearDown();
  }
  // Every event of a view, one line each.
  void Record(forms::WebBrowser& view, std::vector<std::string>& lines, bool cancel = false) {
    // lines and view are captured by reference, so both must outlive every event the view raises.
    view.BeforeNavigate2 = [&lines, &view, cancel](const Dispatch& d, std::string& url, long&, std::string& frame,
                                                   std::string&, std::string&, bool& Cancel) {
      // An event counts as the view's own only when its object is the view's; any other object is
      // written as a frame.
      lines.push_back(std::string("before ") + (d == view.Object() ? "view " : "frame ") + url +
                      (frame.empty() ? "" : " in " + frame));
      Cancel = cancel;
    };
    view.DownloadBegin = [&lines] { lines.push_back("download"); };
    view.DocumentComplete = [&lines, &view](const Dispatch& d, const std::string& url) {
      // The title is read at completion time, so it reflects the document just parsed.
      lines.push_back(std::string("complete ") + (d == view.Object() ? "view " : "frame ") + url + " \"" +
                      view.Document()->title() + "\"");
    };
  }
};

TEST_F(WebEngineTest, NavigationGoesToTheEngineAndItsEventsComeBackInOrder) {
  auto& f = forms::Get<Views>();
  std::vector<std::string> lines;
  Record(f.W2, lines);
  // Navigate only forwards the address to the engine, which is why no event has fired and there is
  // no document yet.
  EXPECT_TRUE(f.W2.Navigate("http://127.0.0.1:1/kolt/"));
  EXPECT_EQ(EngineCalls()[f.W2.hWnd()], std::vector<std::string>{"navigate http://127.0.0.1:1/kolt/"});
  EXPECT_TRUE(lines.empty()) << "nothing is raised before the engine decides";
  EXPECT_EQ(f.W2.Document(), nullptr);

  platform::WebBrowser& browser = f.W2.Browser();
  // Arguments are the URL, whether the navigation is top-level, and the frame name. The result is
  // true when no handler cancels.
  EXPECT_TRUE(browser.EngineBeforeNavigate("http://127.0.0.1:1/kolt/", true, ""));
  browser.EngineDownloadBegin();
  browser.EngineDocumentComplete("<html><head><title>目录</title></head><body><a href='a.html'>a</a></body></html>",
                                 "http://127.0.0.1:1/kolt/");
  EXPECT_EQ(lines, (std::vector<std::string>{"before view http://127.0.0.1:1/kolt/", "download",
                                             "complete view http://127.0.0.1:1/kolt/ \"目录\""}));
  ASSERT_NE(f.W2.Document(), nullptr);
  EXPECT_EQ(f.W2.Document()->getElementsByTagName("a").front()->href(), "http://127.0.0.1:1/kolt/a.html");
  EXPECT_EQ(f.W2.LocationURL(), "http://127.0.0.1:1/kolt/");
  EXPECT_EQ(f.W2.NavigationLog(), std::vector<std::string>{"http://127.0.0.1:1/kolt/"});

  // A frame's decision carries its own object and name, and logs no top-level navigation.
  EXPECT_TRUE(browser.EngineBeforeNavigate("http://127.0.0.1:1/ad.html", false, "ad"));
  EXPECT_EQ(lines.back(), "before frame http://127.0.0.1:1/ad.html in ad");
  // Only top-level decisions add to the navigation log, so it still holds one entry.
  EXPECT_EQ(f.W2.NavigationLog().size(), 1u);

  EXPECT_TRUE(f.W2.Refresh());
  // GoBack fails without reaching the engine, so the engine's last call is still the refresh.
  EXPECT_TRUE(f.W2.GoBack() == false) << "one page: no way back";
  EXPECT_EQ(EngineCalls()[f.W2.hWnd()].back(), "refresh");
}

TEST_F(WebEngineTest, ACancelledDecisionStopsTheNavigationAndKeepsThePage) {
  auto& f = forms::Get<Views>();
  std::vector<std::string> lines;
  Record(f.W2, lines, true);
  platform::WebBrowser& browser = f.W2.Browser();
  // A cancelled decision returns false, and the log shows that no download or completion followed.
  EXPECT_FALSE(browser.EngineBeforeNavigate("qvodplay://x/y.rmvb", true, ""));
  EXPECT_EQ(lines, std::vector<std::string>{"before view qvodplay://x/y.rmvb"});
}

TEST_F(WebEngineTest, ANewWindowGoesToTheViewHandedBackOrIsRecorded) {
  auto& f = forms::Get<Views>();
  f.W2.NewWindow2 = [&f](Dispatch& ppDisp, bool&) { ppDisp = f.tj.Object(); };
  // true means the new window was dealt with. Here it is handed to tj, whose engine is told to
  // navigate.
  EXPECT_TRUE(f.W2.Browser().EngineNewWindow("http://127.0.0.1:1/pop.html"));
  EXPECT_EQ(EngineCalls()[f.tj.hWnd()], std::vector<std::string>{"navigate http://127.0.0.1:1/pop.html"});

  f.W2.NewWindow2 = [](Dispatch&, bool& Cancel) { Cancel = true; };
  // Cancelling also counts as dealt with, and the URL goes nowhere.
  EXPECT_TRUE(f.W2.Browser().EngineNewWindow("http://127.0.0.1:1/cancelled.html"));
  f.W2.NewWindow2 = nullptr;
  // With no handler the call returns false and only this URL is recorded, so the two handled
  // windows above are absent from the list.
  EXPECT_FALSE(f.W2.Browser().EngineNewWindow("http://127.0.0.1:1/own.html"));
  EXPECT_EQ(platform::OpenedNewWindows(), std::vector<std::string>{"http://127.0.0.1:1/own.html"});
}

TEST_F(WebEngineTest, AViewMayBeDestroyedByItsDocumentCompleteHandler) {
  auto& f = forms::Get<Views>();
  bool completed = false;
  f.W2.DocumentComplete = [&completed](const Dispatch&, const std::string&) {
    completed = true;
    // This destroys the view while its engine call is still running. The call returning and the
    // checks after it show this is tolerated.
    forms::Unload<Views>();
  };
  f.W2.Browser().EngineDocumentComplete("<title>t</title>", "http://127.0.0.1:1/");
  EXPECT_TRUE(completed);
  EXPECT_FALSE(forms::IsLoaded<Views>());
}

// Where an engine's view shows, the screen shows the view: composing the form leaves those
// pixels to it. Without an engine the control's window is composed as any other.
TEST_F(WebEngineTest, AViewsWindowIsLeftToTheEngineWhenTheFormIsComposed) {
  // Fills a buffer of the form's client size with a marker value, composes the form into it with a
  // row stride equal to the width, and returns the pixel at the given point. For a client width w,
  // point {50, 50} reads index 50 * w + 50.
  auto compose = [](forms::Form& form, POINT at) {
    RECT r{};
    GetClientRect(form.hWnd(), &r);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(r.right) * r.bottom, 0xDEADBEEF);
    EXPECT_TRUE(platform::ComposeWindow(form.hWnd(), px.data(), r.right, r.bottom, static_cast<std::size_t>(r.right),
                                        platform::PixelLayout::Colorref));
    return px[static_cast<std::size_t>(at.y) * r.right + at.x];
  };
  auto& views = forms::Get<Views>();
  views.Show();
  // The view spans 0 to 100 pixels, so point 50, 50 lies inside it.
  views.W2.Move(0, 0, 1500, 1500);  // 100 x 100 pixels
  // Pending messages are processed so that the move and the show have taken effect before
  // composing.
  platform::DoEvents();
  // The marker survives because composing skips the pixels of an engine-backed view.
  EXPECT_EQ(compose(views, POINT{50, 50}), 0xDEADBEEFu);
  forms::Unload<Views>();

  // The unload above means Get builds a new form, and with no factory its views get no engine.
  platform::SetWebEngineFactory(nullptr);
  auto& bare = forms::Get<Views>();
  bare.Show();
  bare.W2.Move(0, 0, 1500, 1500);
  platform::DoEvents();
  // Without an engine the control's window is drawn over the marker.
  EXPECT_NE(compose(bare, POINT{50, 50}), 0xDEADBEEFu);
  forms::Unload<Views>();
}

TEST(ErrorPage, IsTheSamePageWithoutADisplay) {
  // The URL is passed both into the error page and as the base. The check below finds it
  // HTML-escaped, with <b> written as &lt;b&gt;.
  const auto document = platform::HtmlDocument::Parse(platform::ErrorPageHtml("http://x/<b>"), "http://x/<b>");
  EXPECT_EQ(document->title(), "无法显示该网页");
  EXPECT_NE(document->documentElement()->outerHTML().find("http://x/&lt;b&gt;"), std::string::npos);
}

}  // namespace
