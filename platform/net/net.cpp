/*
 * Implements the internet calls on libcurl and POSIX sockets. The probe parses the URL with curl's
 * URL API and makes a bare non-blocking TCP connect to each resolved address. The handle API keeps
 * every root and request in one locked registry: InternetOpenUrlA drives a curl multi handle on
 * the calling thread until the final headers arrive, OnHeader and OnBody fill the request's fields
 * and buffer, and InternetReadFile pumps further and hands out buffered bytes. Inet::OpenURL is a
 * separate blocking easy transfer into a capped string. All transfers take their options from
 * SetCommonOptions and the locked TransferLimits, which a reset hook restores.
 */
#include "platform/net/net.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/base/reset.h"
#include "platform/base/text.h"

namespace {

// The probe gives each resolved address its own 3000 ms, so a host with several addresses can take
// longer; a transfer's connect phase is capped at 30 s, and a chain of more than 20 redirects
// fails.
constexpr int kProbeTimeoutMs = 3000;
constexpr long kConnectTimeoutS = 30;
constexpr long kMaxRedirects = 20;

// Shared by all threads and touched only under mutex; CurrentTransferLimits hands out a copy, so a
// transfer keeps the values it started with.
struct LimitsState {
  std::mutex mutex;
  platform::TransferLimits limits;
};

LimitsState& Limits() {
  // Created on first use and never deleted, so it stays usable during static destruction; the
  // reset hook is registered once, here, and restores the defaults under the lock.
  static LimitsState* state = [] {
    auto* s = new LimitsState;
    platform::AddResetHook([s] {
      const std::lock_guard lock(s->mutex);
      s->limits = platform::TransferLimits{};
    });
    return s;
  }();
  return *state;
}

// Per thread, so a read on one thread does not change what GetLastError reports on another.
thread_local DWORD lastError = 0;

// call_once runs the global setup exactly once, even when several threads enter at the same time.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpUrl(std::string_view url) {
  return platform::StartsWithNoCase(url, "http://") || platform::StartsWithNoCase(url, "https://");
}

struct CurlUrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
// Closes the socket on every return path of ConnectWithin; a negative fd from a failed socket() is
// left alone.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

// What every transfer shares: http and https only, redirects followed a bounded number of
// times (a redirect loop fails instead of running on), no signals.
void SetCommonOptions(CURL* e, const char* url) {
  curl_easy_setopt(e, CURLOPT_URL, url);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  const platform::TransferLimits limits = platform::CurrentTransferLimits();
  // curl treats 0 as "no low-speed check", so each value is raised to at least 1; a trickling
  // transfer is then still broken off even when the limits are set to 0.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, limits.lowSpeedBytesPerSecond));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, limits.lowSpeedSeconds));
}

// The socket is non-blocking, so connect returns at once; EINPROGRESS means the handshake is still
// running, poll waits up to timeoutMs for it to become writable, and SO_ERROR then tells whether
// it succeeded.
bool ConnectWithin(const addrinfo& ai, int timeoutMs) {
  FdCloser sock{socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol)};
  if (sock.fd < 0) return false;
  if (connect(sock.fd, ai.ai_addr, ai.ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{sock.fd, POLLOUT, 0};
  if (poll(&p, 1, timeoutMs) != 1) return false;
  int err = 0;
  socklen_t len = sizeof err;
  return getsockopt(sock.fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The connection probe: a plain TCP connect, no request.

BOOL InternetCheckConnectionA(const char* url, DWORD /*flags*/, DWORD /*reserved*/) {
  // flags and reserved are ignored; a null or non-http(s) URL fails without touching the network.
  if (url == nullptr || !IsHttpUrl(url)) return FALSE;
  GlobalInit();
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return FALSE;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return FALSE;
  std::string hostText(host);
  curl_free(host);
  if (curl_url_get(parsed.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK) return FALSE;
  std::string portText(port);
  curl_free(port);
  // An IPv6 literal comes back in brackets.
  if (hostText.size() > 2 && hostText.front() == '[') hostText = hostText.substr(1, hostText.size() - 2);

  // Only the socket type is set, so both IPv4 and IPv6 addresses may come back; they are tried in
  // order, and the first that connects ends the loop.
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(hostText.c_str(), portText.c_str(), &hints, &list) != 0) return FALSE;
  bool ok = false;
  for (addrinfo* ai = list; ai != nullptr && !ok; ai = ai->ai_next) ok = ConnectWithin(*ai, kProbeTimeoutMs);
  freeaddrinfo(list);
  return ok ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// Handles. A root handle owns its requests; a request streams its body through curl's
// multi interface on the calling thread and never holds more than a few blocks.

struct HINTERNET__ {
  // The virtual destructor lets the registry delete any handle through this base, and lets
  // dynamic_cast tell a Root from a Request.
  virtual ~HINTERNET__() = default;
};

namespace {

struct Root;

// One download: while Pump runs, curl's callbacks fill status, the Content-Length text and
// pending, and InternetReadFile takes bytes out of pending starting at pendingPos.
struct Request : HINTERNET__ {
  Root* root = nullptr;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  // True once easy has been added to multi, so the destructor removes only what was added, and
  // does so before either handle is cleaned up.
  bool attached = false;
  int status = 0;
  // Whether the current response carried a Location header; together with the status, it decides
  // whether the response's blank line ends the wait.
  bool sawLocation = false;
  bool headersDone = false;
  std::string contentLength;
  bool hasContentLength = false;
  // The bytes received but not yet handed out are pending[pendingPos, size).
  std::string pending;
  std::size_t pendingPos = 0;
  bool done = false;
  // Meaningful only once done is set.
  CURLcode result = CURLE_OK;

  ~Request() override {
    if (attached) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }
  std::size_t Available() const { return pending.size() - pendingPos; }
};

struct Root : HINTERNET__ {
  // Requests opened on this root and not yet closed; they are deleted along with the root.
  std::set<Request*> requests;
};

// Every handle given out and not yet closed; IsLive checks against it, so a closed or unknown
// pointer is refused before any cast.
struct Registry {
  std::mutex mutex;
  std::set<HINTERNET__*> live;
};

Registry& Handles() {
  static Registry* registry = [] {
    auto* r = new Registry;
    // The set is swapped out under the lock, and the handles are deleted after the lock is
    // released; each handle is in the set once, so roots and requests alike are deleted exactly
    // once.
    platform::AddResetHook([] {
      std::set<HINTERNET__*> all;
      {
        std::lock_guard lock(Handles().mutex);
        all.swap(Handles().live);
      }
      for (HINTERNET__* h : all) delete h;
    });
    return r;
  }();
  return *registry;
}

void Register(HINTERNET__* h) {
  std::lock_guard lock(Handles().mutex);
  Handles().live.insert(h);
}

// Takes the handle out of the registry; false when it was not a live handle.
bool Unregister(HINTERNET__* h) {
  std::lock_guard lock(Handles().mutex);
  return Handles().live.erase(h) == 1;
}

bool IsLive(HINTERNET__* h) {
  std::lock_guard lock(Handles().mutex);
  return Handles().live.count(h) == 1;
}

// curl calls this for each header line, including the status line and the blank line that ends a
// block, and again for each response in a redirect chain or after an interim answer; returning n
// lets the transfer go on.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new response (after an interim answer or a redirect) starts afresh.
    r->status = 0;
    r->sawLocation = false;
    r->hasContentLength = false;
    r->contentLength.clear();
    const auto sp = line.find(' ');
    if (sp != std::string_view::npos) {
      // Takes the three characters after the first space: "HTTP/1.1 404 Not Found" gives "404". If
      // they are not digits, the status stays 0, and InternetOpenUrlA refuses the request.
      const std::string_view code = line.substr(sp + 1, 3);
      std::from_chars(code.data(), code.data() + code.size(), r->status);
    }
    return n;
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    const std::string name = platform::LCase(line.substr(0, colon));
    if (name == "content-length") {
      r->contentLength = platform::TrimAscii(line.substr(colon + 1), platform::kSpaceTabCrLf);
      r->hasContentLength = true;
    } else if (name == "location") {
      r->sawLocation = true;
    }
    return n;
  }
  // A blank line ends a header block. A 1xx answer, or a 3xx with Location, is followed by another
  // response that curl fetches itself, so only a final block releases InternetOpenUrlA; a 302
  // without Location counts as final.
  if (platform::TrimAscii(line, platform::kSpaceTabCrLf).empty()) {
    const bool interim = r->status >= 100 && r->status < 200;
    const bool redirected = r->status >= 300 && r->status < 400 && r->sawLocation;
    if (!interim && !redirected) r->headersDone = true;
  }
  return n;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<Request*>(user);
  const std::size_t n = size * count;
  // Keeps the string from growing with the whole body: with 8000 bytes pending and pendingPos
  // 4000, the consumed 4000 are erased before the new data is appended.
  if (r->pendingPos > 0 && r->pendingPos >= r->pending.size() / 2) {
    r->pending.erase(0, r->pendingPos);
    r->pendingPos = 0;
  }
  r->pending.append(data, n);
  // Body data can only follow the headers, so it also ends InternetOpenUrlA's wait.
  r->headersDone = true;
  return n;
}

// Lets curl move the transfer on once, waiting at most waitMs for the socket.
void Pump(Request& r, int waitMs) {
  if (r.done) return;
  int running = 0;
  // A failure of the multi interface itself ends the request as a receive error.
  if (curl_multi_perform(r.multi, &running) != CURLM_OK) {
    r.done = true;
    r.result = CURLE_RECV_ERROR;
    return;
  }
  if (running == 0) {
    int left = 0;
    // Stays CURLE_RECV_ERROR unless curl reports the finished transfer's own result.
    r.result = CURLE_RECV_ERROR;
    while (CURLMsg* msg = curl_multi_info_read(r.multi, &left))
      if (msg->msg == CURLMSG_DONE) r.result = msg->data.result;
    r.done = true;
    return;
  }
  // Sleeps until the socket is active or waitMs passes, so the callers' loops do not spin.
  curl_multi_poll(r.multi, nullptr, 0, waitMs, nullptr);
}

// On a false return, the half-made handles stay in the Request, and its destructor frees them.
bool SetupEasy(Request& r, const char* url) {
  r.easy = curl_easy_init();
  r.multi = curl_multi_init();
  if (!r.easy || !r.multi) return false;
  CURL* e = r.easy;
  SetCommonOptions(e, url);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  if (curl_multi_add_handle(r.multi, e) != CURLM_OK) return false;
  r.attached = true;
  return true;
}

// Taking the request out of its root's set keeps that set from ever holding a deleted request.
void DestroyRequest(Request* r) {
  if (r->root) r->root->requests.erase(r);
  delete r;
}

}  // namespace

// Every argument is ignored; registering the root lets it later be checked, counted and closed.
HINTERNET InternetOpenA(const char*, DWORD, const char*, const char*, DWORD) {
  GlobalInit();
  auto* root = new Root;
  Register(root);
  return root;
}

HINTERNET InternetOpenUrlA(HINTERNET hInternet, const char* url, const char*, DWORD, DWORD, DWORD_PTR) {
  // A request handle passed here is refused by the dynamic_cast below.
  if (hInternet == nullptr || !IsLive(hInternet) || url == nullptr || !IsHttpUrl(url)) return nullptr;
  auto* root = dynamic_cast<Root*>(hInternet);
  if (root == nullptr) return nullptr;
  auto request = std::make_unique<Request>();
  // Until registration, the unique_ptr owns the request, so every failed return deletes it; the
  // loop below pumps in 100 ms waits until the final headers arrive or the transfer ends.
  if (!SetupEasy(*request, url)) return nullptr;
  while (!request->headersDone && !request->done) Pump(*request, 100);
  // A body cut short after the headers is reported by InternetReadFile, not here.
  if (!request->headersDone || request->status == 0) return nullptr;
  // Only a request with headers and a parsed status is tied to its root and registered.
  request->root = root;
  root->requests.insert(request.get());
  Register(request.get());
  return request.release();
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* /*index*/) {
  if (hRequest == nullptr || !IsLive(hRequest) || bufferLength == nullptr) return FALSE;
  auto* r = dynamic_cast<Request*>(hRequest);
  if (r == nullptr) return FALSE;
  // The low 16 bits choose the item, and HTTP_QUERY_FLAG_NUMBER asks for a DWORD: 19 | 0x20000000
  // gives the status as a number, while 19 alone gives it as text.
  const bool asNumber = (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
  std::string text;
  switch (infoLevel & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE:
      text = std::to_string(r->status);
      break;
    case HTTP_QUERY_CONTENT_LENGTH:
      if (!r->hasContentLength) return FALSE;
      text = r->contentLength;
      break;
    default:
      return FALSE;
  }
  if (asNumber) {
    DWORD value = 0;
    // The whole text must be a number that fits a DWORD; "12a" or a negative length gives FALSE.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return FALSE;
    if (*bufferLength < sizeof value || buffer == nullptr) {
      *bufferLength = sizeof value;
      return FALSE;
    }
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof value;
    return TRUE;
  }
  // The text needs room for its NUL: status 200 needs 4 bytes, so a length of 3 gives FALSE with
  // *bufferLength set to 4, while success leaves it at 3.
  if (buffer == nullptr || *bufferLength < text.size() + 1) {
    *bufferLength = static_cast<DWORD>(text.size() + 1);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *bufferLength = static_cast<DWORD>(text.size());
  return TRUE;
}

DWORD GetLastError() { return lastError; }

BOOL InternetReadFile(HINTERNET hFile, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  // Cleared first so GetLastError shows only this call's outcome; *bytesRead is 0 on every
  // failure.
  lastError = 0;
  if (bytesRead != nullptr) *bytesRead = 0;
  if (hFile == nullptr || !IsLive(hFile) || bytesRead == nullptr || (buffer == nullptr && bytesToRead > 0))
    return FALSE;
  auto* r = dynamic_cast<Request*>(hFile);
  if (r == nullptr) return FALSE;
  using Clock = std::chrono::steady_clock;
  // The interval starts now and is at least 1 ms. With readIntervalMs 100, the loop pumps until
  // bytesToRead bytes are buffered, the transfer ends or 100 ms pass, and no single pump waits
  // past the deadline.
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(std::max(1, platform::CurrentTransferLimits().readIntervalMs));
  while (r->Available() < bytesToRead && !r->done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    Pump(*r, static_cast<int>(std::min<long long>(left, 100)));
  }
  // Buffered bytes are handed out before any end or error is reported, so data that came before a
  // break still reaches the caller.
  const std::size_t n = std::min<std::size_t>(bytesToRead, r->Available());
  if (n > 0) {
    std::memcpy(buffer, r->pending.data() + r->pendingPos, n);
    r->pendingPos += n;
    *bytesRead = static_cast<DWORD>(n);
    return TRUE;
  }
  // Nothing is buffered and the transfer is still running: the caller is told to come back, not
  // given a false end.
  if (!r->done) {
    lastError = ERROR_IO_PENDING;
    return FALSE;
  }
  // Done and drained: TRUE with 0 bytes is the end of a good transfer, and FALSE is a broken one.
  return r->result == CURLE_OK ? TRUE : FALSE;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  // Unregistering first makes a second close of the same pointer, or of an unknown one, return
  // FALSE instead of deleting again.
  if (hInternet == nullptr || !Unregister(hInternet)) return FALSE;
  if (auto* root = dynamic_cast<Root*>(hInternet)) {
    // Each of the root's requests leaves the registry and is deleted before the root, so no live
    // request is left pointing at a deleted root.
    for (Request* r : std::set<Request*>(root->requests)) {
      Unregister(r);
      r->root = nullptr;
      delete r;
    }
    delete root;
    return TRUE;
  }
  // Register is only ever called with a Root or a Request, so a live handle that is not a Root is
  // a Request.
  DestroyRequest(static_cast<Request*>(hInternet));
  return TRUE;
}

namespace platform {
TransferLimits CurrentTransferLimits() {
  const std::lock_guard lock(Limits().mutex);
  return Limits().limits;
}

void SetTransferLimits(const TransferLimits& limits) {
  const std::lock_guard lock(Limits().mutex);
  Limits().limits = limits;
}

int OpenInternetHandles() {
  std::lock_guard lock(Handles().mutex);
  return static_cast<int>(Handles().live.size());
}
}  // namespace platform

// ---------------------------------------------------------------------------------------
// The transfer control.

namespace {

struct Body {
  std::string bytes;
  std::size_t max = 0;
};

// Past the caller's limit the transfer stops: curl fails it as a write error.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  // bytes.size() never exceeds max, so the subtraction cannot wrap: with max 100 and 90 stored, a
  // 20-byte block returns 0, curl ends with a write error, and OpenURL returns "".
  if (n > body->max - body->bytes.size()) return 0;
  body->bytes.append(data, n);
  return n;
}

struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};

}  // namespace

std::string Inet::OpenURL(const std::string& url) {
  // Reset first, with failed_ true, so every early return reports a failed call with no status and
  // no content type.
  status_ = 0;
  failed_ = true;
  contentType_.clear();
  if (!IsHttpUrl(url)) return {};
  GlobalInit();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return {};
  Body body{{}, MaxBodyBytes};
  CURL* e = easy.get();
  SetCommonOptions(e, url.c_str());
  // RequestTimeoutMs wins when positive; with both at 0, no overall timeout is set, and only the
  // connect timeout and the low-speed limits apply.
  if (RequestTimeoutMs > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, RequestTimeoutMs);
  } else if (RequestTimeout > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT, RequestTimeout);
  }
  // An announced length past the limit fails before any of the body is read.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::size_t>(MaxBodyBytes, std::size_t{1} << 62)));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(e);
  long code = 0;
  // Read even when the transfer failed, so a time-out after the headers still reports the status
  // that came.
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
  status_ = static_cast<int>(code);
  const char* type = nullptr;
  if (code != 0 && curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) contentType_ = type;
  // Any status, 404 included, with a complete body is a success; only a curl error fails the call.
  if (rc != CURLE_OK) return {};
  failed_ = false;
  return std::move(body.bytes);
}
