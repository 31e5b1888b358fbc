#include "updater/SFDownLoadFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/net/net.h"
#include "platform/windows/windows.h"
#include "updater/update_rules.h"

namespace Update {
namespace {

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET h) : h_(h) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (h_) InternetCloseHandle(h_);
  }
  HINTERNET get() const { return h_; }

 private:
  HINTERNET h_;
};

// The body is written beside its target and renamed over it only once it is complete.
class ScratchFile {
 public:
  explicit ScratchFile(std::string target) : target_(std::move(target)) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  bool Create() {
    const std::size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
      const std::string path = dir + (slash == std::string::npos ? "/" : "") + ".download-" +
                               std::to_string(::getpid()) + "-" + std::to_string(++serial);
      fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        path_ = path;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  bool Write(const char* data, std::size_t n) {
    while (n > 0) {
      const ssize_t written = ::write(fd_, data, n);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      data += written;
      n -= static_cast<std::size_t>(written);
    }
    return true;
  }

  bool Commit() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return false;
    if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
};

// A header as text, up to its first NUL; nothing when the response lacks it.
std::optional<std::string> QueryHeader(HINTERNET request, DWORD infoLevel) {
  char buffer[32] = {};
  DWORD length = sizeof buffer;
  DWORD index = 0;
  if (!HttpQueryInfoA(request, infoLevel, buffer, &length, &index)) return std::nullopt;
  return std::string(buffer, ::strnlen(buffer, sizeof buffer));
}

class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  ~BusyGuard() { busy_ = false; }

 private:
  bool& busy_;
};

}  // namespace

bool SFDownLoadFile::DownLoadFile(std::string strURLFile, std::string strSaveFile, bool bHidden,
                                  bool bRaiseEvent) {
  (void)bHidden;
  // The read loop yields to the message loop, so an event handler could ask again.
  if (busy_) return false;
  BusyGuard guard(busy_);
  cancelled_ = false;
  lastStatus_ = 0;
  const bool result = Transfer(strURLFile, strSaveFile, bRaiseEvent);
  if (bRaiseEvent && Complete) Complete();
  return result;
}

bool SFDownLoadFile::Transfer(const std::string& url, const std::string& saveFile, bool raiseEvents) {
  InternetHandle root(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!root.get()) return false;
  InternetHandle request(InternetOpenUrlA(root.get(), url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0));
  if (!request.get()) return false;

  const std::optional<std::string> status = QueryHeader(request.get(), HTTP_QUERY_STATUS_CODE);
  lastStatus_ = status ? ParseStatusCode(*status) : 0;
  if (lastStatus_ == 0 || lastStatus_ == 404) return false;

  const std::optional<std::string> lengthText = QueryHeader(request.get(), HTTP_QUERY_CONTENT_LENGTH);
  const std::optional<std::int32_t> total = lengthText ? ParseContentLength(*lengthText) : std::nullopt;
  if (!total || *total == 0) return false;

  if (raiseEvents && QueryFileInfo) QueryFileInfo(*total);

  ScratchFile file(saveFile);
  if (!file.Create()) return false;

  char buffer[kBlockSize];
  std::int64_t received = 0;
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, kBlockSize, &read)) return false;
    if (read == 0) break;
    received += read;
    if (received > *total) return false;
    if (!file.Write(buffer, read)) return false;
    if (raiseEvents && Loading) Loading(static_cast<std::int32_t>(received));
    platform::DoEvents();
    if (cancelled_) return false;
  }
  if (received != *total) return false;
  return file.Commit();
}

}  // namespace Update
