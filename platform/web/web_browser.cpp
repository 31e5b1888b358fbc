#include "platform/web/web_browser.h"

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <deque>
#include <optional>
#include <unordered_map>

#include "platform/base/files.h"
#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/net/net.h"
#include "platform/web/url.h"
#include "platform/windows/windows.h"

namespace platform {
namespace {

const char* const kErrorTitle = "无法显示该网页";
// The largest page or frame a view takes in; a larger one shows the error page.
constexpr std::size_t kMaxPageBytes = std::size_t{32} << 20;
constexpr std::chrono::milliseconds kDefaultFramesTimeout{60000};

struct Registry {
  WebEngineFactory engines = nullptr;
  std::uint64_t lastId = 0;
  std::unordered_map<std::uint64_t, WebBrowser*> views;
  std::deque<std::string> openedWindows;  // the last kNewWindowsKept
  std::chrono::milliseconds framesTimeout = kDefaultFramesTimeout;
};

Registry& State() {
  static Registry* registry = [] {
    auto* r = new Registry;
    AddResetHook([r] {
      r->openedWindows.clear();
      r->framesTimeout = kDefaultFramesTimeout;
    });
    return r;
  }();
  return *registry;
}

// Appends to a log that keeps only its last `limit` entries, so that a long run or a page
// that asks again and again costs nothing that grows.
template <class Log>
void AppendKept(Log& log, std::size_t limit, const std::string& entry) {
  if (log.size() >= limit) log.erase(log.begin());
  log.push_back(entry);
}

// Headless nothing is shown; the address is kept for a look.
void RecordNewWindow(const std::string& address) { AppendKept(State().openedWindows, kNewWindowsKept, address); }

// A local path becomes a file URL; anything else is an address already.
std::string Address(const std::string& url) {
  if (!url.empty() && (url.front() == '/' || url.front() == '\\')) return FileUrlFromPath(url);
  return url;
}

enum class Source { None, Http, File };

Source SourceOf(const std::string& address) {
  const std::string scheme = UrlScheme(address);
  if (scheme == "http" || scheme == "https") return Source::Http;
  if (scheme == "file" && PathFromFileUrl(address)) return Source::File;
  return Source::None;
}

// A page from the web never reaches into the local disk: its file: frames and links are
// refused before anything is raised for them, as the engine on a display refuses them.
bool RefusedFrom(const HtmlDocument& page, const std::string& address) {
  return SourceOf(page.url()) == Source::Http && UrlScheme(address) == "file";
}

struct Fetched {
  std::string bytes;
  std::string contentType;  // "" for a local file or an answer without one
};

// The page; nullopt when nothing answered in time. timeoutMs 0 keeps the transfer
// control's own time-out.
std::optional<Fetched> Fetch(const std::string& address, long timeoutMs = 0) {
  if (SourceOf(address) == Source::Http) {
    Inet inet;
    inet.MaxBodyBytes = kMaxPageBytes;
    inet.RequestTimeoutMs = timeoutMs;
    std::string body = inet.OpenURL(address);
    if (inet.StatusCode() == 0 || inet.Failed()) return std::nullopt;
    return Fetched{std::move(body), inet.ContentType()};
  }
  const auto path = PathFromFileUrl(address);
  std::string bytes;
  if (!path || !ReadRegularFile(*path, bytes, kMaxPageBytes)) return std::nullopt;
  return Fetched{std::move(bytes), {}};
}

HtmlDocumentPtr MakeDocument(const std::string& address, const std::optional<Fetched>& page) {
  if (!page) return HtmlDocument::Parse(ErrorPageHtml(address), address);
  const bool html = IsHtmlContent(page->contentType, page->bytes);
  // A page that is not text (an image, an archive) still gives a document, with nothing in it.
  if (page->bytes.find('\0') != std::string::npos) return HtmlDocument::Empty(address, html);
  return HtmlDocument::Parse(DecodeHtml(page->bytes), address, html);
}

std::string TargetOf(const HtmlElement& anchor) {
  if (auto target = anchor.getAttribute("target")) return *target;
  for (const auto& base : anchor.ownerDocument()->getElementsByTagName("base")) {
    if (auto target = base->getAttribute("target")) return *target;
  }
  return {};
}

HtmlElementPtr LinkAt(HtmlElementPtr element) {
  for (; element; element = element->parentElement()) {
    const std::string tag = element->tagName();
    if ((tag == "A" || tag == "AREA") && element->getAttribute("href")) return element;
  }
  return nullptr;
}

}  // namespace

std::string ErrorPageHtml(const std::string& address) {
  return std::string("<html><head><title>") + kErrorTitle + "</title></head><body><h1>" + kErrorTitle + "</h1><p>" +
         EscapeHtml(address) + "</p></body></html>";
}

void SetWebEngineFactory(WebEngineFactory factory) { State().engines = factory; }

WebBrowser::WebBrowser() : object_(++State().lastId), alive_(std::make_shared<bool>(true)) {
  State().views[object_.id_] = this;
}

WebBrowser::~WebBrowser() {
  *alive_ = false;
  State().views.erase(object_.id_);
}

void WebBrowser::ShowIn(HWND window) {
  if (WebEngineFactory make = State().engines) engine_ = make(*this, window);
  // The view draws itself there, not the window's own pixels.
  if (engine_) SetWebViewWindow(window, true);
}

bool WebBrowser::EngineBeforeNavigate(const std::string& address, bool topLevel, const std::string& frameName) {
  const std::uint64_t serial = topLevel ? ++serial_ : serial_;
  if (topLevel) LogNavigation(address);
  auto before = BeforeNavigate2;
  if (!before) return true;
  bool cancel = false;
  std::string url = address, frame = frameName, post, headers;
  long flags = 0;
  const Dispatch object = topLevel ? object_ : Dispatch(++State().lastId);
  if (!Raise([&] { before(object, url, flags, frame, post, headers, cancel); }, serial)) return false;
  return !cancel;
}

void WebBrowser::EngineDownloadBegin() {
  if (auto begin = DownloadBegin) begin();
}

void WebBrowser::EngineDocumentComplete(const std::string& html, const std::string& address) {
  document_ = HtmlDocument::Parse(html, address, true);
  if (historyIndex_ < 0 || history_[static_cast<std::size_t>(historyIndex_)] != address) AddToHistory(address);
  if (auto complete = DocumentComplete) {
    const Dispatch self = object_;
    complete(self, address);
  }
}

bool WebBrowser::EngineNewWindow(const std::string& address) {
  Dispatch handed;
  bool cancel = false;
  if (auto request = NewWindow2) request(handed, cancel);
  if (cancel) return true;
  if (handed) {
    const auto it = State().views.find(handed.id_);
    if (it != State().views.end()) {
      it->second->Navigate(address);
      return true;
    }
  }
  RecordNewWindow(address);
  return false;
}

// Runs an event handler and tells whether the navigation that raised it may go on: the
// view still exists and no other navigation started meanwhile. Callers pass a copy of
// the handler: it may destroy the view, and with it the member that holds it.
bool WebBrowser::Raise(const std::function<void()>& call, std::uint64_t serial) {
  const std::shared_ptr<bool> alive = alive_;
  call();
  return *alive && serial_ == serial;
}

void WebBrowser::LogNavigation(const std::string& address) { AppendKept(navigations_, kWebViewLogLimit, address); }

// A new address drops whatever lay ahead of the current one, and the oldest past the limit.
void WebBrowser::AddToHistory(const std::string& address) {
  history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
  AppendKept(history_, kWebViewLogLimit, address);
  historyIndex_ = static_cast<int>(history_.size()) - 1;
}

bool WebBrowser::Navigate(const std::string& url) {
  if (url.empty()) return false;
  if (engine_) {
    engine_->Navigate(Address(url));
    return true;
  }
  return Load(Address(url), false, 0);
}

bool WebBrowser::Load(std::string address, bool fromHistory, int historyIndex) {
  LogNavigation(address);
  const std::uint64_t serial = ++serial_;
  bool cancel = false;
  auto before = BeforeNavigate2;
  if (before) {
    std::string url = address, frame, post, headers;
    long flags = 0;
    const Dispatch self = object_;
    if (!Raise([&] { before(self, url, flags, frame, post, headers, cancel); }, serial) || cancel) return false;
  }
  if (SourceOf(address) == Source::None) return false;
  if (auto begin = DownloadBegin; begin && !Raise(begin, serial)) return false;

  document_ = MakeDocument(address, Fetch(address));
  if (fromHistory) {
    historyIndex_ = historyIndex;
  } else {
    AddToHistory(address);
  }

  if (!LoadFrames(serial)) return false;
  if (auto complete = DocumentComplete) {
    const Dispatch self = object_;
    const std::shared_ptr<bool> alive = alive_;
    complete(self, address);
    return *alive;
  }
  return true;
}

bool WebBrowser::LoadFrames(std::uint64_t serial) {
  const HtmlDocumentPtr document = document_;
  // One deadline for all the frames: N frames that never answer cost it once, not N times.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + State().framesTimeout;
  for (const auto& frame : document->getElementsByTagName("*")) {
    const std::string tag = frame->tagName();
    if (tag != "FRAME" && tag != "IFRAME") continue;
    const std::string src = frame->getAttribute("src").value_or("");
    if (TrimAscii(src, kSpaceTabCrLf).empty()) continue;
    const std::string address = ResolveUrl(document->baseUrl(), src);
    if (RefusedFrom(*document, address)) continue;
    const Dispatch object(++State().lastId);

    bool cancel = false;
    if (auto before = BeforeNavigate2) {
      std::string url = address, name = frame->getAttribute("name").value_or(""), post, headers;
      long flags = 0;
      if (!Raise([&] { before(object, url, flags, name, post, headers, cancel); }, serial)) return false;
    }
    if (cancel || SourceOf(address) == Source::None) continue;
    if (auto begin = DownloadBegin; begin && !Raise(begin, serial)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left > 0) Fetch(address, static_cast<long>(left));
    if (auto complete = DocumentComplete; complete && !Raise([&] { complete(object, address); }, serial)) return false;
  }
  return true;
}

bool WebBrowser::Refresh() {
  if (!document_) return false;
  if (engine_) {
    engine_->Refresh();
    return true;
  }
  const std::uint64_t serial = ++serial_;
  const std::string address = document_->url();
  if (auto begin = DownloadBegin; begin && !Raise(begin, serial)) return false;
  document_ = MakeDocument(address, Fetch(address));
  return true;
}

bool WebBrowser::GoBack() {
  if (historyIndex_ <= 0) return false;
  if (engine_) {
    engine_->GoBack();
    return true;
  }
  return Load(history_[static_cast<std::size_t>(historyIndex_ - 1)], true, historyIndex_ - 1);
}

bool WebBrowser::GoForward() {
  if (historyIndex_ + 1 >= static_cast<int>(history_.size())) return false;
  if (engine_) {
    engine_->GoForward();
    return true;
  }
  return Load(history_[static_cast<std::size_t>(historyIndex_ + 1)], true, historyIndex_ + 1);
}

bool WebBrowser::Click(const HtmlElementPtr& element, bool newWindow) {
  if (!element || !document_ || element->ownerDocument() != document_) return false;
  const HtmlElementPtr link = LinkAt(element);
  if (!link) return false;
  const std::string address = link->href();
  if (RefusedFrom(*document_, address)) return false;
  if (newWindow || EqualsNoCase(TargetOf(*link), "_blank")) return OpenNewWindow(address);
  return Load(address, false, 0);
}

// May run after this view was destroyed by the handler: touches no member after it.
bool WebBrowser::OpenNewWindow(const std::string& url) {
  Dispatch handed;
  bool cancel = false;
  if (auto request = NewWindow2) request(handed, cancel);
  if (cancel) return false;
  if (handed) {
    const auto it = State().views.find(handed.id_);
    if (it != State().views.end()) return it->second->Navigate(url);
  }
  RecordNewWindow(url);
  return true;
}

std::vector<std::string> OpenedNewWindows() {
  return std::vector<std::string>(State().openedWindows.begin(), State().openedWindows.end());
}

void SetFramesTimeout(std::chrono::milliseconds timeout) { State().framesTimeout = timeout; }

}  // namespace platform
