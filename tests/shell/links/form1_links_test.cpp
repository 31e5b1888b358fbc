// The main window's link handling against a portal on 127.0.0.1: play links, command
// links, the countdown, the corner pop-ups and the play-list file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/tan.h"
#include "shell/yijian.h"
#include "tests/shell/player_kills.h"
#include "tests/support/client_mouse.h"
#include "tests/support/platform_fixture.h"

namespace {

using shelltest::kPlayerKills;

// Anchor one writes its play scheme and path in capitals and the second in lower case. The third
// uses another scheme, the fourth is a plain link and the fifth a guest-book link; the title
// becomes the play-list group's name.
const char* const kCatalogue =
    "<html><head><title>电影 目录</title></head><body>"
    "<a id='one' href='QVODPLAY:///Kolt/Play.asp?id=1'>第1集</a>"
    "<a href='qvodplay:///kolt/play.asp?id=2'>第2集</a>"
    "<a href='youkuplay:///kolt/play.asp?id=3'>Other scheme</a>"
    "<a href='/kolt/detail.asp'>Detail</a>"
    "<a id='book' href='gbook://open'>Book</a>"
    "</body></html>";

class Form1Links : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    platform::SetScreenSize(1280, 800);
    // The catalogue comes from this handler; play.asp and pindao.asp are served as files.
    Server().Handle("/kolt/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kCatalogue, "text/html");
    });
    Server().WriteFile("kolt/play.asp", "<html><head><title>Player</title></head><body>playing</body></html>");
    Server().WriteFile("kolt/pindao.asp", "<html><head><title>Channel</title></head><body>ch</body></html>");
  }

  // zeph.ini with the server as base URL and the given extra lines.
  void Settings(const std::string& extra) {
    // CRLF line ends, as a file written on Windows would have; the text is all ASCII, so it is
    // written without conversion.
    WriteProgramFile("zeph.ini", "[CONFIG]\r\nurl=" + Server().Url() + "\r\nname=Zeph\r\n" + extra);
  }

  // The window after its start pages came (T4).
  Form1& Started() {
    Form1& f = forms::Get<Form1>();
    f.Show();
    // 3000 ms let T4 fire and load the start pages.
    platform::AdvanceTime(3000);
    return f;
  }

  // In the strip's visible 20 px: the caption in grey text on the strip's grey, and the
  // counter in yellow right of it.
  static void ExpectCountdownBarDrawn(Form1& f) {
    // Refresh repaints the strip before its surface is read.
    f.vip3.Refresh();
    const auto surface = platform::WindowSurface(f.vip3.hWnd());
    ASSERT_TRUE(surface);
    RECT overlay{}, strip{};
    GetWindowRect(f.vip.hWnd(), &overlay);
    GetWindowRect(f.vip3.hWnd(), &strip);
    // Only the part of the strip inside the overlay is on screen: the rows from the strip's top
    // down to the overlay's bottom.
    const int shown = overlay.bottom - strip.top;
    // Control positions are in twips; dividing by 15 gives the pixel columns inside the strip.
    const int labelLeft = static_cast<int>(f.Label5.Left() / 15), tipLeft = static_cast<int>(f.tip.Left() / 15);
    const int labelRight = labelLeft + static_cast<int>(f.Label5.Width() / 15);
    int caption = 0, counter = 0, strange = 0;
    for (int y = 0; y < shown && y < surface->Height(); ++y) {
      for (int x = 0; x < surface->Width(); ++x) {
        const COLORREF c = surface->Pixel(x, y);
        // Pixels of the strip's own background are skipped.
        if (c == 0x404040) continue;
        // Grey means red, green and blue are equal. The counter's yellow has red equal to green
        // and blue below both. Any other pixel counts as strange.
        const bool grey = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
        if (grey && x >= labelLeft && x <= labelRight) ++caption;
        else if (GetBValue(c) < GetRValue(c) && GetRValue(c) == GetGValue(c) && x >= tipLeft) ++counter;
        else ++strange;
      }
    }
    EXPECT_GT(caption, 20);
    EXPECT_GT(counter, 10);
    EXPECT_EQ(strange, 0);
  }

  // Searches the view's current document by id; a missing document or anchor records a test
  // failure and returns nullptr.
  platform::HtmlElementPtr Anchor(forms::WebBrowser& view, const std::string& id) {
    const auto document = view.Document();
    if (document) {
      for (const auto& a : document->getElementsByTagName("a")) {
        if (a->getAttribute("id").value_or("") == id) return a;
      }
    }
    ADD_FAILURE() << "no anchor " << id;
    return nullptr;
  }

  // Each item becomes "name|URL" in list order, so a whole group compares in one expectation.
  std::vector<std::string> Items(SFPlayList& list, int node) {
    std::vector<std::string> out;
    for (int i = 0; i < list.ItemsCount(node); ++i) out.push_back(list.ItemName(node, i) + "|" + list.ItemURL(node, i));
    return out;
  }
};

TEST_F(Form1Links, PlayLinkPlaysCountsDownAndHarvests) {
  Settings("[huangchong]\r\nhuangchong=1\r\n[da]\r\nda=5\r\n");
  Form1& f = Started();
  const std::string catalogue = Server().Url() + "/kolt/";
  ASSERT_EQ(f.ListWeb.LocationURL(), catalogue);
  // Launches made while loading are cleared, so only the play's launches are compared.
  launcher->launches.clear();

  // The click reports false: the catalogue does not follow the play link.
  ASSERT_FALSE(f.ListWeb.ClickElement(Anchor(f.ListWeb, "one")));
  // The catalogue stays; the player view plays the rewritten address on the player tab.
  EXPECT_EQ(f.ListWeb.LocationURL(), catalogue);
  EXPECT_EQ(launcher->launches, kPlayerKills);
  EXPECT_TRUE(f.W3.Visible());
  EXPECT_EQ(f.W3.LocationURL(), Server().Url() + "/kolt/play.asp?id=1");
  ASSERT_TRUE(f.W3.Document());
  EXPECT_EQ(f.W3.Document()->title(), "Player");
  // The player tab replaces the browse pane, so Picture1 hides.
  EXPECT_FALSE(f.Picture1.Visible());

  SFPlayList& list = *f.SFPlayList1;
  ASSERT_EQ(list.NodesCount(), 1);
  // The group's name is the catalogue page's title.
  EXPECT_EQ(list.NodeText(0), "电影 目录");
  // The clicked anchor writes its scheme in capitals: the harvest test is case-sensitive.
  EXPECT_EQ(Items(list, 0), (std::vector<std::string>{"第2集|" + Server().Url() + "/kolt/play.asp?id=2"}));

  // The countdown: 4, 3, 2, 1, 0 and the overlay goes.
  EXPECT_TRUE(f.vip.Visible());
  // Timer8 drives the countdown from da=5, one tick a second.
  EXPECT_TRUE(f.Timer8.Enabled());
  std::vector<std::string> captions;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(f.vip.Visible());
    platform::AdvanceTime(1000);
    captions.push_back(f.tip.Caption());
    // The bar's drawing is checked once, after the first tick.
    if (i == 0) ExpectCountdownBarDrawn(f);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{" 4 秒", " 3 秒", " 2 秒", " 1 秒", " 0 秒"}));
  EXPECT_FALSE(f.vip.Visible());
  EXPECT_FALSE(f.Timer8.Enabled());

  // The caption is centred in the bar and the counter starts 900 twips into it.
  f.vip3.Width(11940);
  // Label5 is 975 twips wide: (11940 - 975)/2 = 5482.5.
  EXPECT_DOUBLE_EQ(f.Label5.Left(), (11940 - 975) / 2.0);
  EXPECT_DOUBLE_EQ(f.tip.Left(), f.Label5.Left() + 900);

  // A second play link of the same page plays but adds nothing.
  f.ListWeb.ClickElement(f.ListWeb.Document()->getElementsByTagName("a")[1]);
  EXPECT_EQ(f.W3.LocationURL(), Server().Url() + "/kolt/play.asp?id=2");
  EXPECT_EQ(list.NodesCount(), 1);
  EXPECT_EQ(list.ItemsCount(0), 1);
}

TEST_F(Form1Links, CountdownStaysOffUnlessSwitchedOnWithALength) {
  // Each setting keeps the countdown off: huangchong with a trailing blank, da not a number, da
  // zero, or no da at all.
  const char* const settings[] = {
      "[huangchong]\r\nhuangchong=\"1 \"\r\n[da]\r\nda=5\r\n",
      "[huangchong]\r\nhuangchong=1\r\n[da]\r\nda=abc\r\n",
      "[huangchong]\r\nhuangchong=1\r\n[da]\r\nda=0\r\n",
      "[huangchong]\r\nhuangchong=1\r\n",
  };
  for (const char* extra : settings) {
    SCOPED_TRACE(extra);
    Settings(extra);
    Form1& f = Started();
    f.ListWeb.ClickElement(Anchor(f.ListWeb, "one"));
    // The play goes on without the overlay.
    EXPECT_TRUE(f.W3.Visible());
    EXPECT_EQ(f.W3.LocationURL(), Server().Url() + "/kolt/play.asp?id=1");
    EXPECT_FALSE(f.vip.Visible());
    EXPECT_FALSE(f.Timer8.Enabled());
    // Unloading lets the next case load a fresh Form1, which reads that case's zeph.ini.
    forms::Unload<Form1>();
  }
}

TEST_F(Form1Links, GuestBookLinkOpensTheGuestBook) {
  Settings("");
  Form1& f = Started();
  EXPECT_FALSE(forms::IsLoaded<yijian>());
  f.ListWeb.ClickElement(Anchor(f.ListWeb, "book"));
  ASSERT_TRUE(forms::IsLoaded<yijian>());
  EXPECT_TRUE(forms::Get<yijian>().Visible());
  // The guest-book link leaves the catalogue where it was, starts no play and harvests nothing.
  EXPECT_EQ(f.ListWeb.LocationURL(), Server().Url() + "/kolt/");
  EXPECT_FALSE(f.W3.Visible());
  EXPECT_EQ(f.SFPlayList1->NodesCount(), 0);
}

TEST_F(Form1Links, CommandLinksOfTheOtherViews) {
  Settings("");
  Form1& f = Started();
  const std::string base = Server().Url();

  // Channel page: "play://" opens the rewritten address in the catalogue, browse tab.
  f.Button2_Click(0);
  f.W2.Visible(true);
  launcher->launches.clear();
  f.PlayWeb.Navigate("play:///kolt/detail.asp");
  EXPECT_EQ(f.ListWeb.LocationURL(), base + "/kolt/detail.asp");
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_FALSE(f.W2.Visible());
  // Nothing was playing, so the tab switch ended the players.
  EXPECT_EQ(launcher->launches, kPlayerKills);
  EXPECT_EQ(f.PlayWeb.LocationURL(), base + "/kolt/pindao.asp?id=66");

  // Channel page: "colse://" hides the player view.
  f.W3.Visible(true);
  launcher->launches.clear();
  // The scheme matches regardless of case and whatever follows it.
  f.PlayWeb.Navigate("COLSE://now");
  EXPECT_FALSE(f.W3.Visible());
  EXPECT_EQ(launcher->launches, kPlayerKills);
  EXPECT_EQ(f.PlayWeb.LocationURL(), base + "/kolt/pindao.asp?id=66");

  // Player view: "colse://" also reloads the channel page.
  f.W3.Visible(true);
  // The request count is taken first, so only the requests caused by the link are compared.
  const auto before = Server().RequestedPaths().size();
  launcher->launches.clear();
  f.W3.Navigate("colse://");
  EXPECT_FALSE(f.W3.Visible());
  EXPECT_EQ(launcher->launches, kPlayerKills);
  const auto paths = Server().RequestedPaths();
  EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()),
            (std::vector<std::string>{"/kolt/pindao.asp", "/kolt/detail.asp"}));

  // Tab view: "colse://" hides the player view only, "end://" hides the tab view.
  f.W2.Visible(true);
  f.W3.Visible(true);
  f.W2.Navigate("colse://");
  EXPECT_FALSE(f.W3.Visible());
  EXPECT_TRUE(f.W2.Visible());
  f.W2.Navigate("End://");
  EXPECT_FALSE(f.W2.Visible());
}

TEST_F(Form1Links, TabPagesNewWindowsLoadInTheHiddenView) {
  Server().Handle("/kolt/tv/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<a id='pop' target='_blank' href='/kolt/play.asp?id=9'>x</a>", "text/html");
  });
  Settings("");
  Form1& f = Started();
  // Button2_Click(2) shows W2 at /kolt/tv/.
  f.Button2_Click(2);
  EXPECT_TRUE(f.W2.Visible());
  ASSERT_EQ(f.W2.LocationURL(), Server().Url() + "/kolt/tv/");
  f.W2.ClickElement(Anchor(f.W2, "pop"));
  // The target='_blank' link loads in tj, which stays hidden, and W2 keeps its page.
  EXPECT_EQ(f.tj.LocationURL(), Server().Url() + "/kolt/play.asp?id=9");
  EXPECT_FALSE(f.tj.Visible());
  EXPECT_EQ(f.W2.LocationURL(), Server().Url() + "/kolt/tv/");
}

TEST_F(Form1Links, ViewsTurnSilentAndTheChannelPageSitsFlush) {
  Settings("");
  Form1& f = Started();
  EXPECT_TRUE(f.ListWeb.Silent());
  EXPECT_TRUE(f.PlayWeb.Silent());
  EXPECT_TRUE(f.W2.Silent());  // from its placeholder page
  // W3 is not silent until its first navigation.
  EXPECT_FALSE(f.W3.Silent());
  f.W3.Navigate(Server().Url() + "/kolt/play.asp");
  EXPECT_TRUE(f.W3.Silent());
  const auto body = f.PlayWeb.Document()->body();
  ASSERT_TRUE(body);
  // The channel page's body gets no scrollbars and a 0px border.
  EXPECT_EQ(body->scroll(), "no");
  EXPECT_EQ(body->style().border(), "0px");
}

TEST_F(Form1Links, CatalogueThatIsNoPageStillPlays) {
  Server().Handle("/kolt/", [](const httplib::Request&, httplib::Response& res) {
    // The catalogue comes back as an image, with no title or anchors to harvest.
    res.set_content(std::string("GIF89a\0\0\0", 9), "image/gif");
  });
  Settings("");
  Form1& f = Started();
  // Navigating straight to the play scheme plays even with no page to harvest from.
  f.ListWeb.Navigate("qvodplay:///kolt/play.asp?id=1");
  EXPECT_EQ(f.W3.LocationURL(), Server().Url() + "/kolt/play.asp?id=1");
  EXPECT_EQ(f.SFPlayList1->NodesCount(), 0);
}

TEST_F(Form1Links, PressOnAnItemPlaysIt) {
  Settings("[huangchong]\r\nhuangchong=1\r\n[da]\r\nda=3\r\n");
  // One ul per group: a Class element gives its name and each li gives an item's Name and URL.
  WriteProgramFile("zephskin/zephplaylist.xml",
                   "<playlist><ul><Class Name=\"A\"/><li Name=\"a\" URL=\"" + Server().Url() +
                       "/kolt/play.asp?id=7\"/></ul></playlist>");
  Form1& f = Started();
  SFPlayList& list = *f.SFPlayList1;
  ASSERT_EQ(list.NodesCount(), 1);
  f.Button2_Click(0);  // the player pane, with the play-list panel
  // The pointer is set to 7 first, so the test can see that the play resets it to 0.
  f.MousePointer(7);
  launcher->launches.clear();

  // Row 0 is the group, open since it was added; row 1 its item.
  testsupport::Click(list.hwnd(), 100, 40);
  EXPECT_EQ(launcher->launches, kPlayerKills);
  EXPECT_TRUE(f.W3.Visible());
  EXPECT_EQ(f.W3.LocationURL(), Server().Url() + "/kolt/play.asp?id=7");
  // da=3 switches the countdown on, so the overlay shows for a play started from the list too.
  EXPECT_TRUE(f.vip.Visible());
  EXPECT_EQ(f.MousePointer(), 0);
}

TEST_F(Form1Links, PlayListSurvivesSaveAndLoad) {
  Settings("");
  // The zephskin folder must exist before SavePlayList can write into it.
  std::filesystem::create_directories(ProgramPath("zephskin"));
  {
    Form1& f = Started();
    f.ListWeb.ClickElement(Anchor(f.ListWeb, "one"));
    // Ampersands, quotes and angle brackets in names and URLs must come back unchanged after a
    // save and a load.
    f.SFPlayList1->AddNode("R&B \"live\" <1>");
    f.SFPlayList1->AddItem(1, "a&b", "http://h/x?a=1&b=<2>");
    ASSERT_TRUE(f.SavePlayList(ProgramPath("zephskin/zephplaylist.xml").string()));
    // Unloading and then calling Get loads a new Form1, which reads the saved file.
    forms::Unload<Form1>();
  }
  Form1& f = forms::Get<Form1>();
  SFPlayList& list = *f.SFPlayList1;
  ASSERT_EQ(list.NodesCount(), 2);
  EXPECT_EQ(list.NodeText(0), "电影 目录");
  EXPECT_EQ(list.ItemsCount(0), 1);
  EXPECT_EQ(list.NodeText(1), "R&B \"live\" <1>");
  EXPECT_EQ(Items(list, 1), (std::vector<std::string>{"a&b|http://h/x?a=1&b=<2>"}));
}

TEST_F(Form1Links, CornerPopUpsComeAtThreeSecondsAndThenEveryMinute) {
  Server().Handle("/kolt/zephad/tan/", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("<title>ad " + req.get_param_value("id") + "</title>", "text/html");
  });
  Settings("[tan]\r\ntan=1\r\n");
  Form1& f = forms::Get<Form1>();
  ASSERT_TRUE(f.T6.Enabled());
  // 2900 ms and then 100 ms make the first 3000 ms, when the first pop-up appears.
  platform::AdvanceTime(2900);
  EXPECT_FALSE(forms::IsLoaded<class tan>());
  platform::AdvanceTime(100);
  ASSERT_TRUE(forms::IsLoaded<class tan>());
  EXPECT_TRUE(forms::Get<class tan>().Visible());
  EXPECT_EQ(forms::Get<class tan>().W.LocationURL(), Server().Url() + "/kolt/zephad/tan/?id=1");
  // PopupShown counts the pop-ups shown so far.
  EXPECT_EQ(f.PopupShown, 1);

  // Closed by the user, it comes back at the next turn with the later page.
  forms::Unload<class tan>();
  // 59900 ms and then 100 ms make the next full minute after the first pop-up.
  platform::AdvanceTime(59900);
  EXPECT_FALSE(forms::IsLoaded<class tan>());
  platform::AdvanceTime(100);
  ASSERT_TRUE(forms::IsLoaded<class tan>());
  // Each turn asks for the next page id, here 2.
  EXPECT_EQ(forms::Get<class tan>().W.LocationURL(), Server().Url() + "/kolt/zephad/tan/?id=2");
  EXPECT_EQ(forms::Get<class tan>().W.Document()->title(), "ad 2");
  // PopupTickCount is back at 0 once a pop-up has been shown.
  EXPECT_EQ(f.PopupTickCount, 0);
}

}  // namespace
