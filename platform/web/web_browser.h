#pragma once
// The web-browser view, headless. It fetches pages (http and https through the internet
// layer, local files from disk), parses them into an HtmlDocument and raises the
// navigation events in the platform's order; nothing is drawn and no script runs.
//
// A navigation:
//   BeforeNavigate2(view's Object)  - cancelling it ends the navigation; the old page stays
//   DownloadBegin
//   the fetch; the new document replaces the old one
//   for each <frame>/<iframe> with a src, in document order:
//     BeforeNavigate2(frame's object), DownloadBegin, DocumentComplete(frame's object)
//   DocumentComplete(view's Object)
// A server that cannot be reached, or a local file that cannot be read, completes with an
// error page of our own (title "无法显示该网页") in place of the page. An address that is
// neither http(s) nor a local file raises BeforeNavigate2 and then goes nowhere.
// A navigation started from inside one of these events supersedes the one in progress,
// which raises nothing more.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/web/html.h"

namespace platform {

// Identity of a view's top-level document or of one of its frames, as the navigation
// events hand it out. Equal objects are the same browser; a null one is Nothing.
class Dispatch {
 public:
  Dispatch() = default;
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(const Dispatch&, const Dispatch&) = default;

 private:
  friend class WebBrowser;
  explicit Dispatch(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

class WebBrowser;

// A display renders a view's pages in a real browser engine shown in the view's window.
// The engine fetches, runs scripts and draws; it hands its events back through the
// browser's Engine* calls, which raise the same events, in the same order, as the
// headless view does.
class WebEngineView {
 public:
  virtual ~WebEngineView() = default;
  virtual void Navigate(const std::string& address) = 0;
  virtual void Refresh() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
};
// Makes the engine view for a browser shown in window; null keeps the view headless.
using WebEngineFactory = std::unique_ptr<WebEngineView> (*)(WebBrowser& browser, HWND window);
void SetWebEngineFactory(WebEngineFactory factory);  // null: headless views

// The page shown when an address cannot be reached: its HTML.
std::string ErrorPageHtml(const std::string& address);

// How many addresses a view keeps in its navigation log and in its history: the most
// recent ones, so that a view left running for days holds no more.
inline constexpr std::size_t kWebViewLogLimit = 100;

class WebBrowser {
 public:
  WebBrowser();
  ~WebBrowser();
  WebBrowser(const WebBrowser&) = delete;
  WebBrowser& operator=(const WebBrowser&) = delete;

  // Kept as set; headless, there are no dialogs to suppress and nothing to show.
  bool Silent() const { return silent_; }
  void Silent(bool on) { silent_ = on; }
  bool Visible() const { return visible_; }
  void Visible(bool on) { visible_ = on; }

  // An absolute local path (backslashes are folder separators) or a file:, http: or
  // https: address. True when a document (the page or the error page) completed.
  bool Navigate(const std::string& url);
  // Fetches the current address again and replaces the document. As on the platform, a
  // refresh raises DownloadBegin only: no BeforeNavigate2, no DocumentComplete. False
  // when nothing was loaded yet.
  bool Refresh();
  // Navigate to the previous or next address of this view's history; false when there
  // is none or the navigation did not complete.
  bool GoBack();
  bool GoForward();

  // The current document; null before the first page completes.
  HtmlDocumentPtr Document() const { return document_; }
  // The address of the current document ("" before the first).
  std::string LocationURL() const { return document_ ? document_->url() : std::string(); }
  // This view's top-level object, compared with the events' pDisp and handed out through
  // NewWindow2's ppDisp.
  Dispatch Object() const { return object_; }
  // The top-level addresses this view was last asked to go to (up to kWebViewLogLimit), in
  // order, whether or not the navigation was cancelled or could go anywhere.
  const std::vector<std::string>& NavigationLog() const { return navigations_; }

  // A user's click on element, which must belong to the current document: the nearest
  // anchor with an href at or above it is followed. With target "_blank" (on the anchor,
  // or from the page's <base>) or a new-window click, NewWindow2 is raised instead of
  // navigating: a handler may hand it another view's Object, which then navigates to the
  // link. False when nothing was followed.
  bool Click(const HtmlElementPtr& element, bool newWindow = false);

  // The window the view shows in: with a display, the view's pages are rendered there by
  // a real engine and navigations complete later, from the display's loop (Navigate then
  // tells only whether one started).
  void ShowIn(HWND window);

  // ---- from the engine of a display ----
  // A navigation the engine is about to make: raises BeforeNavigate2 with this view's
  // Object (a frame's own object when !topLevel). True when it may go on.
  bool EngineBeforeNavigate(const std::string& address, bool topLevel, const std::string& frameName);
  // The engine began loading the top-level page: DownloadBegin.
  void EngineDownloadBegin();
  // The top-level page finished: its HTML as rendered becomes Document, then
  // DocumentComplete. A view destroyed by a handler is not touched again.
  void EngineDocumentComplete(const std::string& html, const std::string& address);
  // A page asked for a new window: NewWindow2. True when a view took the address or the
  // request was cancelled.
  bool EngineNewWindow(const std::string& address);

  std::function<void(const Dispatch& pDisp, std::string& URL, long& Flags, std::string& TargetFrameName,
                     std::string& PostData, std::string& Headers, bool& Cancel)>
      BeforeNavigate2;
  std::function<void()> DownloadBegin;
  std::function<void(const Dispatch& pDisp, const std::string& URL)> DocumentComplete;
  std::function<void(Dispatch& ppDisp, bool& Cancel)> NewWindow2;

 private:
  struct Page;
  bool Load(std::string address, bool fromHistory, int historyIndex);
  bool LoadFrames(std::uint64_t serial);
  bool OpenNewWindow(const std::string& url);
  bool Raise(const std::function<void()>& call, std::uint64_t serial);
  void LogNavigation(const std::string& address);
  void AddToHistory(const std::string& address);

  Dispatch object_;
  bool silent_ = false;
  bool visible_ = true;
  HtmlDocumentPtr document_;
  std::vector<std::string> navigations_;
  std::vector<std::string> history_;
  int historyIndex_ = -1;
  std::uint64_t serial_ = 0;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<WebEngineView> engine_;
};

// New windows the platform opened on its own: the addresses of the last kNewWindowsKept
// NewWindow2 requests that were neither cancelled nor handed to a view, oldest first.
// Headless nothing is shown; a display also opens each in the user's browser.
inline constexpr std::size_t kNewWindowsKept = 16;
std::vector<std::string> OpenedNewWindows();

// How long all the frames of one page may take together; frames left when it has passed
// show the error page without being fetched. A reset restores the default of 60 s.
void SetFramesTimeout(std::chrono::milliseconds timeout);

}  // namespace platform
