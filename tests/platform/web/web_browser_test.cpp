/*
 * Drives WebBrowser end to end against the fixture's HTTP server and program folder. Navigate,
 * Click, Refresh, GoBack and GoForward are each checked through the events raised, the resulting
 * document and the requests the server saw. EventLog turns the view's events into lines and can
 * veto addresses. ClosedPort gives an address that refuses connections, and OpenWatch counts opens
 * of a local file. The tests fix the event order for pages and frames, new-window handing,
 * local-file rules, error pages, content detection, history, and the limits on logs, frame waits
 * and page size.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/web/web_browser.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/watchdog.h"

namespace {

using platform::Dispatch;
using platform::WebBrowser;

// Writes every event of a view as one line; dispatch objects are named "view" for the
// view's own Object and "frame1", "frame2"... in order of first appearance.
class EventLog {
 public:
  // Handlers are replaced, not chained, so a test that needs its own handler must wrap the one
  // stored here. The lambdas capture this, so the log must outlive the view's navigations.
  explicit EventLog(WebBrowser& view, std::string prefix = "") : view_(view), prefix_(std::move(prefix)) {
    view.BeforeNavigate2 = [this](const Dispatch& d, std::string& url, long&, std::string& frame, std::string&,
                                  std::string&, bool& cancel) {
      // A frame's target name is appended when present. cancel is set only when a test has
      // supplied cancelIf and it matches the address.
      lines.push_back(prefix_ + "before " + Name(d) + " " + url + (frame.empty() ? "" : " in " + frame));
      cancel = cancelIf && cancelIf(url);
    };
    view.DownloadBegin = [this] { lines.push_back(prefix_ + "download"); };
    view.DocumentComplete = [this](const Dispatch& d, const std::string& url) {
      lines.push_back(prefix_ + "complete " + Name(d) + " " + url);
    };
  }

  // Names are given on first sight, so frame numbers follow the order in which frames first raise
  // an event, and a Dispatch keeps its name for later events.
  std::string Name(const Dispatch& d) {
    if (d == view_.Object()) return "view";
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i] == d) return "frame" + std::to_string(i + 1);
    }
    frames.push_back(d);
    return "frame" + std::to_string(frames.size());
  }

  std::vector<std::string> lines;
  std::vector<Dispatch> frames;
  std::function<bool(const std::string&)> cancelIf;

 private:
  WebBrowser& view_;
  std::string prefix_;
};

// A port on 127.0.0.1 where nothing listens: bound, never listening, so connects are refused.
class ClosedPort {
 public:
  // The value-initialized address leaves the port at zero, so bind takes any free loopback port
  // and getsockname reads back which one. The socket holds that port but never listens, so
  // connections to it are refused.
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class WebBrowserTest : public testsupport::PlatformFixture {
 protected:
  // Page stores a file under the request path minus its leading slash. Requests counts how often
  // the server was asked for exactly that path.
  std::string Url(const std::string& path) { return Server().Url() + path; }
  void Page(const std::string& path, const std::string& html) { Server().WriteFile(path.substr(1), html); }
  int Requests(const std::string& path) {
    int count = 0;
    for (const auto& requested : Server().RequestedPaths()) count += requested == path;
    return count;
  }
  // at throws when the document has too few anchors, which fails the test instead of reading past
  // the list.
  platform::HtmlElementPtr Anchor(const WebBrowser& view, std::size_t index) {
    return view.Document()->getElementsByTagName("a").at(index);
  }
};

TEST_F(WebBrowserTest, NavigationRaisesItsEventsInOrderWithFrameObjects) {
  Page("/kolt/index.html",
       "<title>Index</title><iframe src='ad.html' name='ad'></iframe><p>x</p>"
       "<iframe src=''></iframe><iframe src='/kolt/ad2.html'></iframe>");
  Page("/kolt/ad.html", "ad");
  Page("/kolt/ad2.html", "ad2");
  WebBrowser view;
  EventLog log(view);
  // No document exists before the first navigation.
  EXPECT_FALSE(view.Document());

  ASSERT_TRUE(view.Navigate(Url("/kolt/index.html")));

  const std::string top = Url("/kolt/index.html");
  // Each frame finishes before the view does, and one frame's events are not interleaved with
  // another's. The iframe with an empty src raises nothing, and only a named frame adds ' in
  // <name>'.
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "before view " + top,
                           "download",
                           "before frame1 " + Url("/kolt/ad.html") + " in ad",
                           "download",
                           "complete frame1 " + Url("/kolt/ad.html"),
                           "before frame2 " + Url("/kolt/ad2.html"),
                           "download",
                           "complete frame2 " + Url("/kolt/ad2.html"),
                           "complete view " + top,
                       }));
  ASSERT_EQ(log.frames.size(), 2u);
  EXPECT_TRUE(log.frames[0]);
  // Each frame has a Dispatch of its own, distinct from the other frame's and from the view's.
  EXPECT_FALSE(log.frames[0] == log.frames[1]);
  EXPECT_EQ(view.Document()->title(), "Index");
  EXPECT_EQ(view.LocationURL(), top);
  EXPECT_EQ(Requests("/kolt/ad.html"), 1);
  EXPECT_EQ(Requests("/kolt/ad2.html"), 1);
}

TEST_F(WebBrowserTest, CancelledNavigationKeepsTheOldPage) {
  Page("/a.html", "<title>A</title>");
  Page("/b.html", "<title>B</title><iframe src='f.html'></iframe>");
  WebBrowser view;
  EventLog log(view);
  ASSERT_TRUE(view.Navigate(Url("/a.html")));
  const auto pageA = view.Document();

  log.lines.clear();
  log.cancelIf = [](const std::string& url) { return url.find("b.html") != std::string::npos; };
  // Cancelling the top navigation makes Navigate return false after only the before event. No
  // request is made and the old document stays.
  EXPECT_FALSE(view.Navigate(Url("/b.html")));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"before view " + Url("/b.html")}));
  EXPECT_EQ(view.Document(), pageA);
  EXPECT_EQ(Requests("/b.html"), 0);

  // A cancelled frame is skipped; the page itself still completes.
  log.lines.clear();
  log.cancelIf = [](const std::string& url) { return url.find("f.html") != std::string::npos; };
  ASSERT_TRUE(view.Navigate(Url("/b.html")));
  // A cancelled frame gets neither a download nor a complete event and is never requested. The
  // page still completes and Navigate succeeds.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"before view " + Url("/b.html"), "download",
                                                 "before frame1 " + Url("/f.html"), "complete view " + Url("/b.html")}));
  EXPECT_EQ(Requests("/f.html"), 0);
}

TEST_F(WebBrowserTest, ClickingAPlayerLinkOffersItAndGoesNowhere) {
  Page("/list.html", "<title>Films</title><a href='QVODPLAY://Film/1.asp'><b>One</b></a>");
  WebBrowser view;
  EventLog log(view);
  ASSERT_TRUE(view.Navigate(Url("/list.html")));
  const auto page = view.Document();
  log.lines.clear();

  // Clicking the bold text inside the anchor follows the anchor.
  EXPECT_FALSE(view.Click(page->getElementsByTagName("b").front()));
  // The player address raises only the before event, with the scheme's case kept, and the document
  // stays.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"before view QVODPLAY://Film/1.asp"}));
  EXPECT_EQ(view.Document(), page);
  EXPECT_FALSE(view.Navigate("gbook://x"));
  EXPECT_EQ(log.lines.back(), "before view gbook://x");
  EXPECT_FALSE(view.Click(page->body())) << "not a link";
  EXPECT_EQ(log.lines.size(), 2u);
  // The navigation log lists every address asked for, including those that went nowhere, but not
  // the click on something that is not a link.
  EXPECT_EQ(view.NavigationLog(),
            (std::vector<std::string>{Url("/list.html"), "QVODPLAY://Film/1.asp", "gbook://x"}));
}

TEST_F(WebBrowserTest, LinksFollowTheirResolvedAddress) {
  Page("/kolt/list.html", "<a href='../b.html?x=1'>b</a><a href='list.html'>me</a>");
  Page("/b.html", "<title>B</title>");
  WebBrowser view;
  ASSERT_TRUE(view.Navigate(Url("/kolt/list.html")));
  // Taken before the click, so that after the page changes it belongs to a document no longer
  // shown.
  const auto stale = Anchor(view, 1);
  ASSERT_TRUE(view.Click(Anchor(view, 0)));
  EXPECT_EQ(view.LocationURL(), Url("/b.html?x=1"));
  EXPECT_EQ(view.Document()->title(), "B");
  EXPECT_FALSE(view.Click(stale)) << "an element of a page no longer shown";
  EXPECT_FALSE(view.Click(nullptr));
}

TEST_F(WebBrowserTest, NewWindowHandedToAnotherViewLoadsThere) {
  Page("/tabs.html",
       "<a href='pop.html' target='_BLANK'>pop</a><a href='same.html'>same</a>");
  Page("/pop.html", "<title>Pop</title>");
  Page("/same.html", "<title>Same</title>");
  WebBrowser w2, tj;
  EventLog w2Log(w2, "w2 "), tjLog(tj, "tj ");
  ASSERT_TRUE(w2.Navigate(Url("/tabs.html")));
  const auto page = w2.Document();
  w2Log.lines.clear();
  int requests = 0;
  // Setting ppDisp to another view's Object hands the navigation to that view. tj raises the
  // events and loads the page, while w2 raises none and keeps its document.
  w2.NewWindow2 = [&](Dispatch& ppDisp, bool&) {
    ++requests;
    ppDisp = tj.Object();
  };

  ASSERT_TRUE(w2.Click(Anchor(w2, 0)));
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(w2Log.lines.empty());
  EXPECT_EQ(w2.Document(), page);
  EXPECT_EQ(tjLog.lines, (std::vector<std::string>{"tj before view " + Url("/pop.html"), "tj download",
                                                   "tj complete view " + Url("/pop.html")}));
  EXPECT_EQ(tj.Document()->title(), "Pop");

  // A click with new-window intent on an ordinary link goes the same way.
  ASSERT_TRUE(w2.Click(Anchor(w2, 1), true));
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(tj.Document()->title(), "Same");
  // Windows that were handed to another view are not recorded as opened on their own.
  EXPECT_TRUE(platform::OpenedNewWindows().empty());
}

TEST_F(WebBrowserTest, NewWindowNotHandedOpensOnItsOwnUnlessCancelled) {
  Page("/p.html", "<base target=_blank><a href='ad.html'>ad</a>");
  WebBrowser view;
  ASSERT_TRUE(view.Navigate(Url("/p.html")));
  // Made after the first navigation, so only events caused by the clicks would appear.
  EventLog log(view);
  bool cancel = true;
  view.NewWindow2 = [&](Dispatch&, bool& Cancel) { Cancel = cancel; };

  // Cancelling in NewWindow2 makes Click return false and records nothing.
  EXPECT_FALSE(view.Click(Anchor(view, 0)));
  EXPECT_TRUE(platform::OpenedNewWindows().empty());
  cancel = false;
  EXPECT_TRUE(view.Click(Anchor(view, 0)));
  // Left unhandled and uncancelled, the window's address is recorded in OpenedNewWindows and the
  // click succeeds, yet nothing is fetched.
  EXPECT_EQ(platform::OpenedNewWindows(), std::vector<std::string>{Url("/ad.html")});
  EXPECT_TRUE(log.lines.empty()) << "the page itself does not navigate";
  EXPECT_EQ(Requests("/ad.html"), 0);
}

// A page asking for new windows without end keeps only the last few of their addresses.
TEST_F(WebBrowserTest, NewWindowsOpenedOnTheirOwnAreKeptOnlyTheLastFew) {
  // With a limit of N, clicking w0 through w(3N-1) leaves w2N through w(3N-1), oldest first.
  constexpr std::size_t kAsked = 3 * platform::kNewWindowsKept;
  std::string links;
  for (std::size_t i = 0; i < kAsked; ++i) links += "<a href='w" + std::to_string(i) + ".html' target=_blank>w</a>";
  Page("/many.html", links);
  WebBrowser view;
  ASSERT_TRUE(view.Navigate(Url("/many.html")));
  for (std::size_t i = 0; i < kAsked; ++i) ASSERT_TRUE(view.Click(Anchor(view, i)));

  std::vector<std::string> last;
  for (std::size_t i = kAsked - platform::kNewWindowsKept; i < kAsked; ++i)
    last.push_back(Url("/w" + std::to_string(i) + ".html"));
  EXPECT_EQ(platform::OpenedNewWindows(), last);
}

TEST_F(WebBrowserTest, ViewMayBeDestroyedByItsOwnHandlers) {
  Page("/p.html", "<a href='x.html' target=_blank>x</a><a href='p.html'>again</a><iframe src='f.html'></iframe>");
  auto view = std::make_unique<WebBrowser>();
  ASSERT_TRUE(view->Navigate(Url("/p.html")));
  // The handler destroys the view while Click is still running. Click returns true and the address
  // is still recorded.
  view->NewWindow2 = [&](Dispatch&, bool&) { view.reset(); };
  EXPECT_TRUE(view->Click(Anchor(*view, 0)));
  EXPECT_FALSE(view);
  EXPECT_EQ(platform::OpenedNewWindows(), std::vector<std::string>{Url("/x.html")});

  // Each handler of a navigation unloads the view the first time it runs.
  using Arm = std::function<void(std::unique_ptr<WebBrowser>&)>;
  // Each case arms one handler to reset the unique_ptr, destroying the view in the middle of
  // Navigate, which then returns false. The frame-complete case compares against the Object
  // captured beforehand, so it fires on the iframe's completion, not the page's.
  const std::pair<const char*, Arm> cases[] = {
      {"before", [](auto& v) { v->BeforeNavigate2 = [&v](auto&&...) { v.reset(); }; }},
      {"download", [](auto& v) { v->DownloadBegin = [&v] { v.reset(); }; }},
      {"frame complete",
       [](auto& v) {
         v->DocumentComplete = [&v, self = v->Object()](const Dispatch& d, const std::string&) {
           if (!(d == self)) v.reset();
         };
       }},
      {"complete", [](auto& v) { v->DocumentComplete = [&v](const Dispatch&, const std::string&) { v.reset(); }; }},
  };
  for (const auto& [name, arm] : cases) {
    view = std::make_unique<WebBrowser>();
    arm(view);
    EXPECT_FALSE(view->Navigate(Url("/p.html"))) << name;
    EXPECT_FALSE(view) << name;
  }
}

TEST_F(WebBrowserTest, NavigatingFromAHandlerSupersedesTheNavigationInProgress) {
  Page("/a.html", "<title>A</title><iframe src='f.html'></iframe>");
  Page("/b.html", "<title>B</title>");
  WebBrowser view;
  EventLog log(view);
  auto record = view.DocumentComplete;
  // The copied handler keeps EventLog recording. When the frame completes, a nested Navigate to
  // b.html takes over, so the outer call returns false and a.html never raises its own complete
  // event.
  view.DocumentComplete = [&](const Dispatch& d, const std::string& url) {
    record(d, url);
    if (url.find("f.html") != std::string::npos) view.Navigate(Url("/b.html"));
  };

  EXPECT_FALSE(view.Navigate(Url("/a.html")));
  EXPECT_EQ(view.Document()->title(), "B");
  EXPECT_EQ(log.lines.back(), "complete view " + Url("/b.html"));
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "complete view " + Url("/a.html")), 0);
}

TEST_F(WebBrowserTest, LocalPagesLoadFromDisk) {
  WriteProgramFile("zephskin/html/Loading.html",
                   "<title>载入中</title><a href='next.html'>next</a><iframe src='frame.html'></iframe>");
  WriteProgramFile("zephskin/html/next.html", "<title>Next</title>");
  WriteProgramFile("zephskin/html/frame.html", "frame");
  WebBrowser view;
  EventLog log(view);
  // A local path with backslashes is accepted, and its events carry the file URL with forward
  // slashes.
  const std::string path = programFolder.string() + "\\zephskin\\html\\Loading.html";
  const std::string url = "file://" + programFolder.string() + "/zephskin/html/Loading.html";

  ASSERT_TRUE(view.Navigate(path));
  EXPECT_EQ(log.lines.front(), "before view " + url);
  EXPECT_EQ(log.lines.back(), "complete view " + url);
  // The six lines are the view's before and download, the frame's before, download and complete,
  // then the view's complete.
  EXPECT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(view.Document()->title(), "载入中");
  EXPECT_EQ(Anchor(view, 0)->href(), "file://" + programFolder.string() + "/zephskin/html/next.html");
  ASSERT_TRUE(view.Click(Anchor(view, 0)));
  EXPECT_EQ(view.Document()->title(), "Next");
  EXPECT_EQ(view.NavigationLog().front(), url);

  // Only an absolute path names a local page. A relative path and an empty address both fail.
  EXPECT_FALSE(view.Navigate("zephskin/html/Loading.html")) << "a relative path names no page";
  EXPECT_FALSE(view.Navigate(""));
}

// Counts the opens of one file while it lives.
class OpenWatch {
 public:
  // IN_NONBLOCK lets Opens drain the queued events without waiting when none are pending.
  explicit OpenWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~OpenWatch() { ::close(fd_); }
  // One read can return several events, each a header followed by len bytes of name, so the cursor
  // moves past both. The count adds up across calls.
  int Opens() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        opens_ += (event->mask & IN_OPEN) != 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens_;
  }

 private:
  int fd_;
  int opens_ = 0;
};

TEST_F(WebBrowserTest, WebPagesNeverOpenLocalFiles) {
  WriteProgramFile("secret.txt", "local");
  const std::string file = "file://" + programFolder.string() + "/secret.txt";
  // Two spellings of a file: address appear as frames, plus a file: link. Only the http frame,
  // ad.html, should load.
  Page("/p.html", "<iframe src='" + file + "'></iframe><iframe src='FILE:" + programFolder.string() +
                      "/secret.txt'></iframe><iframe src='ad.html'></iframe><a href='" + file + "'>local</a>");
  Page("/ad.html", "ad");
  OpenWatch watch(ProgramPath("secret.txt").string());
  ASSERT_EQ(watch.Opens(), 0);
  WebBrowser view;
  EventLog log(view);

  ASSERT_TRUE(view.Navigate(Url("/p.html")));
  // Neither file: frame raises any event, so the http frame is the first frame the log sees.
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "before view " + Url("/p.html"), "download", "before frame1 " + Url("/ad.html"), "download",
                           "complete frame1 " + Url("/ad.html"), "complete view " + Url("/p.html")}));
  const auto page = view.Document();
  log.lines.clear();
  // Clicking the file: link on a web page fails without even a before event, and the inotify count
  // confirms the file was not opened.
  EXPECT_FALSE(view.Click(Anchor(view, 0)));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(view.Document(), page);
  EXPECT_EQ(watch.Opens(), 0) << "the view opened the local file";

  // The program's own file: page, and a file: link on it, still load.
  WriteProgramFile("local.html", "<title>Local</title><a href='secret.txt'>next</a>");
  // A page loaded from the program folder may follow a relative link to a local file. That link
  // resolves to the same file: URL the web page was refused.
  ASSERT_TRUE(view.Navigate(programFolder.string() + "/local.html"));
  EXPECT_EQ(view.Document()->title(), "Local");
  ASSERT_TRUE(view.Click(Anchor(view, 0)));
  EXPECT_EQ(view.LocationURL(), file);
  EXPECT_GT(watch.Opens(), 0);
}

TEST_F(WebBrowserTest, UnreachablePagesCompleteWithAnErrorPage) {
  ClosedPort closed;
  WriteProgramFile("x.html", "x");
  WebBrowser view;
  EventLog log(view);
  ASSERT_TRUE(view.Navigate(programFolder.string() + "/x.html"));

  // A refused connection, a missing file and a directory each still give a successful navigation
  // with the usual three events. Each ends on the view's error page, at the address asked for and
  // with no links.
  for (const std::string& url : {closed.Url() + "/kolt/", "file://" + programFolder.string() + "/missing.html",
                                 "file://" + programFolder.string()}) {
    log.lines.clear();
    ASSERT_TRUE(view.Navigate(url)) << url;
    EXPECT_EQ(log.lines, (std::vector<std::string>{"before view " + url, "download", "complete view " + url}));
    EXPECT_EQ(view.Document()->title(), "无法显示该网页");
    EXPECT_EQ(view.LocationURL(), url);
    EXPECT_TRUE(view.Document()->getElementsByTagName("a").empty());
  }
}

TEST_F(WebBrowserTest, WhatTheServerSendsIsTheDocument) {
  // The status code does not matter: a 404 body is shown as the page. The image bytes contain
  // anchor markup yet yield no anchors, and the gb2312 title is decoded to UTF-8.
  Server().ServeStatus("/gone.html", 404, "<title>Not here</title>");
  Server().ServeStatus("/poster.jpg", 200, std::string("\xFF\xD8\xFF\xE0\0\x10JFIF<a href=x>", 16));
  Page("/gbk.html", "<meta charset=gb2312><title>" + platform::Utf8ToAnsi("电影") + "</title>");
  WebBrowser view;
  ASSERT_TRUE(view.Navigate(Url("/gone.html")));
  EXPECT_EQ(view.Document()->title(), "Not here");
  ASSERT_TRUE(view.Navigate(Url("/poster.jpg")));
  ASSERT_TRUE(view.Document());
  EXPECT_TRUE(view.Document()->getElementsByTagName("a").empty());
  ASSERT_TRUE(view.Navigate(Url("/gbk.html")));
  EXPECT_EQ(view.Document()->title(), "电影");
}

TEST_F(WebBrowserTest, DocumentTellsWhetherItCameFromAnHtmlPage) {
  // Registers a handler that sends the body with an exact Content-Type, unlike Page.
  const auto serve = [this](const std::string& path, std::string body, std::string type) {
    Server().Handle(path, [body, type](const httplib::Request&, httplib::Response& res) { res.set_content(body, type); });
  };
  serve("/list.asp", "<title>目录</title><a href='qvodplay://x'>x</a>", "text/html; charset=utf-8");
  serve("/notes.txt", "<title>not a page</title>", "text/plain");
  serve("/poster.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF<a href=x>", 16), "image/jpeg");
  Page("/saved.html", "<title>saved</title>");  // served as application/octet-stream
  WriteProgramFile("zephskin/html/Loading.html", "<title>载入中</title>");
  WriteProgramFile("zephskin/skin/top.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10", 6));
  ClosedPort closed;
  // The expected results follow IsHtmlContent. text/html is HTML, text/plain and image/jpeg are
  // not, and octet-stream and local files are judged by their bytes. The view's error page counts
  // as HTML.
  const struct {
    std::string address;
    bool html;
  } cases[] = {
      {Url("/list.asp"), true},
      {Url("/notes.txt"), false},
      {Url("/poster.jpg"), false},
      {Url("/saved.html"), true},
      {programFolder.string() + "/zephskin/html/Loading.html", true},
      {programFolder.string() + "/zephskin/skin/top.jpg", false},
      {closed.Url() + "/list.asp", true},  // the view's own error page
  };
  WebBrowser view;
  for (const auto& c : cases) {
    ASSERT_TRUE(view.Navigate(c.address)) << c.address;
    EXPECT_EQ(view.Document()->IsHtml(), c.html) << c.address;
  }
  EXPECT_EQ(view.Document()->title(), "无法显示该网页");

  ASSERT_TRUE(view.Navigate(Url("/notes.txt")));
  EXPECT_EQ(view.Document()->title(), "not a page") << "other text still shows as a document";
  // Registering the path again changes its content type. Refresh fetches anew, so the new type
  // decides IsHtml.
  serve("/notes.txt", "<title>now a page</title>", "text/html");
  ASSERT_TRUE(view.Refresh());
  EXPECT_TRUE(view.Document()->IsHtml());
}

TEST_F(WebBrowserTest, HistoryAndRefresh) {
  int version = 0;
  Server().Handle("/live.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("<title>v" + std::to_string(++version) + "</title>", "text/html");
  });
  Page("/a.html", "<title>A</title>");
  WebBrowser view;
  EventLog log(view);
  // With no page yet, Refresh and GoBack have nothing to act on and return false.
  EXPECT_FALSE(view.Refresh());
  EXPECT_FALSE(view.GoBack());
  ASSERT_TRUE(view.Navigate(Url("/a.html")));
  ASSERT_TRUE(view.Navigate(Url("/live.html")));
  EXPECT_EQ(view.Document()->title(), "v1");
  EXPECT_FALSE(view.GoForward());

  log.lines.clear();
  // Refresh fetches anew, so the counter gives v2. It raises only DownloadBegin, with no before or
  // complete event.
  ASSERT_TRUE(view.Refresh());
  EXPECT_EQ(view.Document()->title(), "v2");
  EXPECT_EQ(log.lines, std::vector<std::string>{"download"});

  log.lines.clear();
  // Going back raises a before event and fetches the page again.
  ASSERT_TRUE(view.GoBack());
  EXPECT_EQ(view.Document()->title(), "A");
  EXPECT_EQ(log.lines.front(), "before view " + Url("/a.html"));
  EXPECT_FALSE(view.GoBack());
  // Going forward fetches live.html once more, so the title reaches v3.
  ASSERT_TRUE(view.GoForward());
  EXPECT_EQ(view.Document()->title(), "v3");

  // A new navigation from the middle of the history drops what lay ahead.
  ASSERT_TRUE(view.GoBack());
  // History here is a.html then live.html, with the cursor on a.html. Navigating drops live.html
  // and appends a.html again, leaving one step back and none forward.
  ASSERT_TRUE(view.Navigate(Url("/a.html")));
  EXPECT_FALSE(view.GoForward());
  ASSERT_TRUE(view.GoBack());
  EXPECT_EQ(view.LocationURL(), Url("/a.html"));
  EXPECT_FALSE(view.GoBack());
}

// A view left running (a page that reloads itself, a user browsing for days) keeps only
// the latest addresses in its navigation log and its history, through both of its roads:
// the headless fetch and a display's engine.
TEST_F(WebBrowserTest, LongRunsKeepTheLatestAddressesOnly) {
  Page("/p.html", "<title>P</title>");
  // With a limit of N, 3N navigations keep the addresses from n=2N to n=3N-1, and N-1 steps back
  // reach the oldest one kept.
  const std::size_t runs = 3 * platform::kWebViewLogLimit;
  const auto at = [&](std::size_t i) { return Url("/p.html?n=" + std::to_string(i)); };
  WebBrowser view;
  for (std::size_t i = 0; i < runs; ++i) ASSERT_TRUE(view.Navigate(at(i)));
  ASSERT_EQ(view.NavigationLog().size(), platform::kWebViewLogLimit);
  EXPECT_EQ(view.NavigationLog().front(), at(runs - platform::kWebViewLogLimit));
  EXPECT_EQ(view.NavigationLog().back(), at(runs - 1));
  std::size_t back = 0;
  while (view.GoBack()) ++back;
  EXPECT_EQ(back, platform::kWebViewLogLimit - 1);
  EXPECT_EQ(view.LocationURL(), at(runs - platform::kWebViewLogLimit));
  ASSERT_TRUE(view.GoForward());
  EXPECT_EQ(view.LocationURL(), at(runs - platform::kWebViewLogLimit + 1));

  WebBrowser shown;
  for (std::size_t i = 0; i < runs; ++i) {
    // The engine hooks record addresses the same way as the headless fetch, under the same limit.
    ASSERT_TRUE(shown.EngineBeforeNavigate(at(i), true, ""));
    shown.EngineDocumentComplete("<title>P</title>", at(i));
  }
  ASSERT_EQ(shown.NavigationLog().size(), platform::kWebViewLogLimit);
  EXPECT_EQ(shown.NavigationLog().back(), at(runs - 1));
  back = 0;
  while (shown.GoBack()) ++back;  // without an engine the view fetches the pages itself
  EXPECT_EQ(back, platform::kWebViewLogLimit - 1);
}

TEST_F(WebBrowserTest, SilentAndVisibleAreKept) {
  WebBrowser view;
  // A setting changed from a handler during navigation is still in force afterwards.
  view.DownloadBegin = [&] { view.Silent(true); };
  EXPECT_FALSE(view.Silent());
  EXPECT_TRUE(view.Visible());
  Page("/a.html", "a");
  ASSERT_TRUE(view.Navigate(Url("/a.html")));
  EXPECT_TRUE(view.Silent());
  view.Visible(false);
  EXPECT_FALSE(view.Visible());
  // Each view has its own Object.
  EXPECT_FALSE(view.Object() == WebBrowser().Object());
}

TEST_F(WebBrowserTest, FramesThatNeverAnswerShareOneDeadline) {
  Page("/kolt/index.html",
       "<title>Index</title><iframe src='/f1'></iframe><iframe src='/f2'></iframe><iframe src='/f3'></iframe>");
  // ServeGated holds each response until ReleaseGates. The watchdog releases the gates after 30
  // seconds, so a stuck test ends instead of hanging.
  for (const char* path : {"/f1", "/f2", "/f3"}) Server().ServeGated(path, "", "<p>late</p>");
  // All frames of one page share this 300 ms deadline, so three frames that never answer still end
  // well within 10 seconds.
  platform::SetFramesTimeout(std::chrono::milliseconds(300));
  testsupport::Watchdog watchdog(std::chrono::seconds(30), [this] { Server().ReleaseGates(); });
  WebBrowser view;
  EventLog log(view);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(view.Navigate(Url("/kolt/index.html")));
  // Each frame alone may take a minute; together they took the page's one deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(watchdog.Fired());
  // Each frame is requested once, with no retry after the deadline.
  EXPECT_EQ(Requests("/f1"), 1);
  // Every frame still completes, so the page does.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "complete frame3 " + Url("/f3")), 1);
  EXPECT_EQ(log.lines.back(), "complete view " + Url("/kolt/index.html"));
}

TEST_F(WebBrowserTest, APageLargerThanAViewTakesShowsTheErrorPage) {
  // 32u << 20 is 32 MiB. One byte more, plus the title, puts the page past what a view takes, so
  // the view ends on its error page.
  Page("/huge.html", "<title>Huge</title>" + std::string((32u << 20) + 1, 'x'));
  WebBrowser view;
  ASSERT_TRUE(view.Navigate(Url("/huge.html")));
  EXPECT_EQ(view.Document()->title(), "无法显示该网页");
}

}  // namespace
