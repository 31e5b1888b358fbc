// The demo portal's pop-up pages drive the windows that show them: sizes from their
// page-size comments, and their close links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/forms/forms.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/tan.h"
#include "shell/tui.h"
#include "shell/yijian.h"
#include "tests/support/platform_fixture.h"

namespace {

// Fixture that copies every regular file under the ZEPH_DEMO_PORTAL folder onto the local test
// server, keyed by its path relative to that folder with forward slashes, so pages are fetched
// with the portal's own layout.
class DemoPortalTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // The screen size fixes where the pop-up lands: 768 pixels are the 11520 twips that
    // CornerPopUpPages measures its Top from.
    platform::SetScreenSize(1024, 768);
    const std::filesystem::path portal = ZEPH_DEMO_PORTAL;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(portal)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // The whole file is read in binary, so the page bytes and any non-ASCII text in them reach
      // the server unchanged.
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const std::string relative = std::filesystem::relative(entry.path(), portal).generic_string();
      Server().WriteFile(relative, bytes);
      // A folder's address serves its index page, as the demo server does.
      if (entry.path().filename() == "index.html") {
        // For example "kolt/zephad/tan/index.html" gives the handler path "/kolt/zephad/tan/"; an
        // index at the portal's root has an empty parent and gives "//".
        const std::string folder = "/" + std::filesystem::path(relative).parent_path().generic_string() + "/";
        // The lambda holds its own copy of the bytes, so the handler keeps serving the page after
        // this loop's string is gone.
        Server().Handle(
            folder, [bytes](const httplib::Request&, httplib::Response& res) { res.set_content(bytes, "text/html"); });
      }
    }
  }
  // Returns the first anchor whose href equals the given text exactly, or nullptr when none does;
  // an anchor with no href compares as empty.
  static platform::HtmlElementPtr Link(const forms::WebBrowser& view, const std::string& href) {
    for (const auto& a : view.Document()->getElementsByTagName("a"))
      if (a->getAttribute("href").value_or("") == href) return a;
    return nullptr;
  }
};

// Both ids are checked in turn, each with a pop-up window taken afresh, because the previous one
// is unloaded by its close link.
TEST_F(DemoPortalTest, CornerPopUpPages) {
  for (const char* id : {"1", "2"}) {
    SCOPED_TRACE(id);
    class tan& popup = forms::Get<class tan>();
    popup.W.Navigate(Server().Url() + "/kolt/zephad/tan/?id=" + id);
    popup.Show();
    // The page's pixel size times 15 twips: 300 pixels give 4500 twips, and 7.5 twips is the
    // half-pixel tolerance.
    EXPECT_NEAR(popup.Width(), 300 * 15, 7.5);
    EXPECT_NEAR(popup.Height(), 200 * 15, 7.5);
    // The window's bottom sits 650 twips above the screen's bottom: 11520 - 3000 - 650 = 7870.
    EXPECT_NEAR(popup.Top(), 11520 - (3000 + 650), 7.5);
    ASSERT_TRUE(Link(popup.W, "close://"));
    // The click reports false and the pop-up does not close at once; it arms Timer2 and is
    // unloaded once 5000 ms have passed.
    EXPECT_FALSE(popup.W.ClickElement(Link(popup.W, "close://")));
    EXPECT_TRUE(popup.Timer2.Enabled());
    platform::AdvanceTime(5000);
    EXPECT_FALSE(forms::IsLoaded<class tan>());
  }
}

TEST_F(DemoPortalTest, ExitPage) {
  tui::Open(Server().Url());
  tui& page = forms::Get<tui>();
  // The exit page uses 14.5 and 14 twips per pixel: 400 pixels give 5800 twips wide and 260 pixels
  // give 3640 high.
  EXPECT_NEAR(page.Width(), 400 * 14.5, 7.5);
  EXPECT_NEAR(page.Height(), 260 * 14, 7.5);
  EXPECT_EQ(page.W.Document()->title(), "再见");
  ASSERT_TRUE(Link(page.W, "close://"));
  EXPECT_FALSE(page.W.ClickElement(Link(page.W, "close://")));
  EXPECT_EQ(launcher->launches.size(), 5u);
  // Ended is checked only after DoEvents, so the end is expected from the message queue and not
  // within the click.
  forms::DoEvents();
  EXPECT_TRUE(forms::Ended());
}

TEST_F(DemoPortalTest, GuestBook) {
  // Form1 needs its placeholder page and a zeph.ini with the server's URL before it loads.
  WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
  WriteProgramFile("zeph.ini", "[CONFIG]\nurl=" + Server().Url() + "\n");
  forms::Get<Form1>().ListWeb.Navigate("gbook://");
  // 6000 ms of simulated time let the guest book window come up and load its page.
  platform::AdvanceTime(6000);
  EXPECT_EQ(forms::Get<yijian>().WebBrowser1.Document()->title(), "留言板");
}

}  // namespace
