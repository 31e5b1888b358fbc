// Raw HTTP responses from a server on 127.0.0.1: the transfer control's one-shot fetch and
// the updater's handle calls read whatever bytes the server sends. Every request, a
// redirect to any host included, goes to that server (it is the process's proxy), so
// nothing leaves this machine.
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "platform/net/net.h"
#include "updater/update_rules.h"

namespace {

// A loopback TCP server that answers every connection with the same stored bytes, whatever was
// asked; each fuzz input becomes that answer.
class RawServer {
 public:
  RawServer() {
    // The zeroed address leaves port 0, so bind picks a free port, which getsockname then reads
    // back into address.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      fuzz::Broken("no listening socket on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The serving thread is detached and uses this object, so the object has to outlive every
    // connection; it is created once with new in LLVMFuzzerInitialize.
    std::thread([this] { Serve(); }).detach();
  }

  int Port() const { return port_; }

  // Swaps the answer under the mutex; a connection that already took its copy keeps the older
  // bytes.
  void Answer(std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    answer_.assign(bytes);
  }

 private:
  // Reads the request head, sends the answer as it is, closes.
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // One-second receive and send timeouts stop a silent or stalled client from holding the
      // single serving thread.
      timeval wait{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
      std::string head;
      char buf[4096];
      // Reads until the blank line that ends a head, or past 64 KiB; the request itself is never
      // parsed.
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      std::string answer;
      {
        const std::lock_guard lock(mutex_);
        // Copied under the lock so that sending does not hold the mutex.
        answer = answer_;
      }
      for (std::size_t sent = 0; sent < answer.size();) {
        // MSG_NOSIGNAL turns a peer that already closed into an error return rather than SIGPIPE.
        const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
};

RawServer* server = nullptr;

}  // namespace

// Runs once before any input: every proxy variable names the raw server, so each request, to
// whatever host, lands there, and no_proxy is cleared so no host bypasses it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  server = new RawServer;
  const std::string proxy = "http://127.0.0.1:" + std::to_string(server->Port());
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
    ::setenv(name, proxy.c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  platform::TransferLimits limits;
  limits.lowSpeedSeconds = 1;
  limits.readIntervalMs = 20;
  platform::SetTransferLimits(limits);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The whole input is the raw response, status line and headers included.
  server->Answer(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/kolt/app/wen.txt";

  Inet inet;
  inet.RequestTimeoutMs = 3000;
  inet.MaxBodyBytes = 1 << 16;
  const std::string body = inet.OpenURL(url);
  // The one-shot fetch must keep within MaxBodyBytes and must return nothing when it reports
  // failure.
  FUZZ_CHECK(body.size() <= inet.MaxBodyBytes);
  FUZZ_CHECK(!inet.Failed() || body.empty());

  HINTERNET root = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET request = InternetOpenUrlA(root, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  if (request != nullptr) {
    char text[32] = {};
    DWORD length = sizeof text, index = 0;
    if (HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, &index)) (void)Update::ParseStatusCode(text);
    // Reset because each query writes back the length it used.
    length = sizeof text;
    if (HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &length, &index))
      (void)Update::ParseContentLength(std::string_view(text, ::strnlen(text, sizeof text)));
    // The same header asked for as a number, so the numeric conversion also meets arbitrary text.
    DWORD number = 0;
    length = sizeof number;
    (void)HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &length, &index);
    char block[8192];
    std::size_t total = 0;
    // The read count is capped so that a handle that keeps reporting pending cannot loop forever.
    for (int reads = 0; reads < 100000; ++reads) {
      DWORD got = 0;
      if (!InternetReadFile(request, block, sizeof block, &got)) {
        if (GetLastError() == ERROR_IO_PENDING) continue;
        break;
      }
      FUZZ_CHECK(got <= sizeof block);
      if (got == 0) break;
      total += got;
    }
    // The server sends exactly the input bytes, so the body read can never exceed them.
    FUZZ_CHECK(total <= size);
  }
  InternetCloseHandle(root);
  // Only root is closed, yet the count must reach zero, so closing it has to release request as
  // well.
  FUZZ_CHECK(platform::OpenInternetHandles() == 0);
  return 0;
}
