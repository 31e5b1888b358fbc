#pragma once
// The internet calls the programs make: the connection probe, the transfer control's
// one-shot download, and the handle-based download API of the updater. http and https
// only; any other scheme fails. Everything is synchronous on the calling thread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/types.h"

using DWORD_PTR = std::uint64_t;

inline constexpr DWORD FLAG_ICC_FORCE_CONNECTION = 1;
inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
inline constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
inline constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;
inline constexpr DWORD ERROR_IO_PENDING = 997;

// The error of the calling thread's last failed internet call (ERROR_IO_PENDING, or 0).
DWORD GetLastError();

// TRUE when a TCP connection to the URL's host and port can be made within a few seconds.
BOOL InternetCheckConnectionA(const char* url, DWORD flags, DWORD reserved);

// A root handle; the agent, proxy and flags are accepted and not used.
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass,
                        DWORD flags);
// Sends the request and returns once the status line and headers have arrived; NULL when
// the address cannot be fetched (bad URL, other scheme, no connection).
HINTERNET InternetOpenUrlA(HINTERNET hInternet, const char* url, const char* headers, DWORD headersLength,
                           DWORD flags, DWORD_PTR context);
// Status code (19) or Content-Length (5) as text with a terminating NUL (*bufferLength
// becomes the text length), or as a DWORD with HTTP_QUERY_FLAG_NUMBER. A missing header
// gives FALSE and leaves the buffer untouched; a buffer too small gives FALSE with
// *bufferLength set to the size needed.
BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
// Fills the buffer until it is full or the body ends, but waits no longer than the read
// interval (platform::TransferLimits): then it hands back the part of a block that has
// arrived, or, when nothing has, returns FALSE with GetLastError() == ERROR_IO_PENDING so
// that the caller can run its message loop and read again. *bytesRead 0 with TRUE means
// the end; FALSE for any other reason means the transfer broke (what arrived before is
// still handed out first).
BOOL InternetReadFile(HINTERNET hFile, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
// Closing a root handle also closes the requests opened on it.
BOOL InternetCloseHandle(HINTERNET hInternet);

// The internet transfer control: one synchronous download per OpenURL call.
class Inet {
 public:
  // Seconds for the whole request; 0 waits without limit.
  long RequestTimeout = 60;
  // Milliseconds for the whole request; when above 0 it is used instead of RequestTimeout.
  long RequestTimeoutMs = 0;
  // The largest body accepted; a longer one fails the request as a broken one does.
  std::size_t MaxBodyBytes = std::size_t{16} << 20;

  // The body bytes as they arrived ("" on failure). Any status code is an answer.
  std::string OpenURL(const std::string& url);
  // From the last OpenURL: the HTTP status (0 when no answer came) and whether it failed
  // (no answer, time-out, a body cut short, a scheme other than http/https).
  int StatusCode() const { return status_; }
  bool Failed() const { return failed_; }
  // The Content-Type of the last OpenURL's answer as the server sent it (after any
  // redirect); "" when it sent none or no answer came.
  const std::string& ContentType() const { return contentType_; }

 private:
  int status_ = 0;
  bool failed_ = false;
  std::string contentType_;
};

namespace platform {

// What every transfer obeys: one that stays below lowSpeedBytesPerSecond for lowSpeedSeconds
// is broken (a server that trickles cannot hold a program for ever), and a read waits at
// most readIntervalMs before handing back what it has. Tests make them small.
struct TransferLimits {
  long lowSpeedBytesPerSecond = 1024;
  long lowSpeedSeconds = 30;
  int readIntervalMs = 100;
};
TransferLimits CurrentTransferLimits();
void SetTransferLimits(const TransferLimits& limits);  // a reset restores the defaults

// Handles from InternetOpenA/InternetOpenUrlA not closed yet (tests prove none leak).
int OpenInternetHandles();
}  // namespace platform
