/*
 * Tests the form-hosted browser control: that it sits as a child window of its form and converts
 * twip sizes to pixels, that a new window is routed into a hidden view, and that a form can unload
 * itself from its own browser's event. PopupForm and HostForm wire their handlers in their
 * constructors, so each test only fetches the form through forms::Get and drives it. Pages are
 * served from the fixture's Server().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/web/web_control.h"
#include "platform/windows/windows.h"
#include "tests/support/platform_fixture.h"

namespace {

using platform::Dispatch;

// A pop-up window in the manner of the programs: a browser that overhangs its form and
// closes the form when its page asks for a new window.
class PopupForm : public forms::Form {
 public:
  PopupForm() : Form("PopupForm") {
    // Negative left and top put the control partly outside the form's client area.
    W.Move(-40, -10, 4200, 4500);
    // Silent is switched on only once a download begins, so the test sees false before Navigate
    // and true after it.
    W.DownloadBegin = [this] { W.Silent(true); };
    // The form is unloaded while its own browser is still raising the event; ppDisp is left unset,
    // so the new window is not handed to another view.
    W.NewWindow2 = [](Dispatch&, bool&) { forms::Unload<PopupForm>(); };
  }
  forms::WebBrowser W{this, "W"};
};

class HostForm : public forms::Form {
 public:
  HostForm() : Form("HostForm") {
    tj.Visible(false);
    // Handing back tj's object makes the new window load in tj, so W2 keeps its own page.
    W2.NewWindow2 = [this](Dispatch& ppDisp, bool&) {
      ppDisp = tj.Object();
      tj.Visible(false);
    };
  }
  forms::WebBrowser W2{this, "W2"};
  forms::WebBrowser tj{this, "tj"};
};

class WebControlTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // Each test starts with the same 1366 x 768 screen.
    platform::SetScreenSize(1366, 768);
  }
};

TEST_F(WebControlTest, SitsOnItsFormAsAChildWindow) {
  auto& form = forms::Get<HostForm>();
  ASSERT_TRUE(form.W2.hWnd());
  EXPECT_EQ(GetParent(form.W2.hWnd()), form.hWnd());
  EXPECT_EQ(form.W2.Name(), "W2");

  // Twips convert to pixels at 15 per pixel, so 1500 x 750 gives the 100 x 50 client area checked
  // below.
  form.W2.Move(150, 300, 1500, 750);  // twips
  RECT r{};
  GetClientRect(form.W2.hWnd(), &r);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 50);

  form.Show();
  EXPECT_TRUE(IsWindowVisible(form.W2.hWnd()));
  EXPECT_FALSE(IsWindowVisible(form.tj.hWnd()));
  form.W2.Visible(false);
  EXPECT_FALSE(IsWindowVisible(form.W2.hWnd()));
}

TEST_F(WebControlTest, NewWindowGoesToTheHiddenView) {
  Server().WriteFile("tabs.html", "<a href='pop.html' target=_blank>pop</a>");
  Server().WriteFile("pop.html", "<title>Pop</title>");
  auto& form = forms::Get<HostForm>();
  std::vector<std::string> tjPages;
  form.tj.DocumentComplete = [&](const Dispatch& pDisp, const std::string& URL) {
    // Completions raised for frames carry other objects, so comparing to tj's object records only
    // tj's own page loads.
    if (pDisp == form.tj.Object()) tjPages.push_back(URL);
  };
  ASSERT_TRUE(form.W2.Navigate(Server().Url() + "/tabs.html"));
  ASSERT_TRUE(form.W2.ClickElement(form.W2.Document()->getElementsByTagName("a").front()));
  EXPECT_EQ(tjPages, std::vector<std::string>{Server().Url() + "/pop.html"});
  EXPECT_EQ(form.tj.Document()->title(), "Pop");
  // Following the link did not move W2, because the target=_blank page went to tj.
  EXPECT_EQ(form.W2.LocationURL(), Server().Url() + "/tabs.html");
  EXPECT_EQ(form.tj.NavigationLog(), std::vector<std::string>{Server().Url() + "/pop.html"});
}

TEST_F(WebControlTest, FormMayUnloadFromTheBrowsersEvent) {
  Server().WriteFile("ad.html", "<a href='http://elsewhere.test/' target=_blank>ad</a>");
  auto& form = forms::Get<PopupForm>();
  EXPECT_DOUBLE_EQ(form.W.Width(), 4200);
  EXPECT_FALSE(form.W.Silent());
  ASSERT_TRUE(form.W.Navigate(Server().Url() + "/ad.html"));
  EXPECT_TRUE(form.W.Silent());

  const auto anchor = form.W.Document()->getElementsByTagName("a").front();
  EXPECT_TRUE(form.W.ClickElement(anchor));
  // Clicking the anchor raised NewWindow2, whose handler unloaded the form.
  EXPECT_FALSE(forms::IsLoaded<PopupForm>());
  // Because the handler handed back no view, the new window's URL is recorded as opened elsewhere.
  EXPECT_EQ(platform::OpenedNewWindows(), std::vector<std::string>{"http://elsewhere.test/"});
}

}  // namespace
