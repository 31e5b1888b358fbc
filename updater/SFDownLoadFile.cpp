#include "updater/SFDownLoadFile.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/base/files.h"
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
                                  bool bRaiseEvent, std::int32_t maxLength) {
  (void)bHidden;
  // The read loop yields to the message loop, so an event handler could ask again.
  if (busy_) return false;
  BusyGuard guard(busy_);
  cancelled_ = false;
  lastStatus_ = 0;
  const bool result = Transfer(strURLFile, strSaveFile, bRaiseEvent, maxLength);
  if (bRaiseEvent && Complete) Complete();
  return result;
}

bool SFDownLoadFile::Transfer(const std::string& url, const std::string& saveFile, bool raiseEvents,
                             std::int32_t maxLength) {
  InternetHandle root(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!root.get()) return false;
  InternetHandle request(InternetOpenUrlA(root.get(), url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0));
  if (!request.get()) return false;

  const std::optional<std::string> status = QueryHeader(request.get(), HTTP_QUERY_STATUS_CODE);
  lastStatus_ = status ? ParseStatusCode(*status) : 0;
  // An error page is no file: whatever the status, only a success is saved, and an existing
  // file of that name stays as it was.
  if (!IsSuccessStatus(lastStatus_)) return false;

  const std::optional<std::string> lengthText = QueryHeader(request.get(), HTTP_QUERY_CONTENT_LENGTH);
  const std::optional<std::int32_t> total = lengthText ? ParseContentLength(*lengthText) : std::nullopt;
  if (!total || *total == 0 || *total > maxLength) return false;

  if (raiseEvents && QueryFileInfo) QueryFileInfo(*total);

  // The body is written beside its target and renamed over it only once complete.
  platform::FileReplacement file(saveFile);
  if (!file.Open()) return false;

  char buffer[kBlockSize];
  std::int64_t received = 0;
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, kBlockSize, &read)) {
      // Nothing arrived for a while: the window answers meanwhile, then the read goes on.
      if (GetLastError() != ERROR_IO_PENDING) return false;
      platform::DoEvents();
      if (cancelled_) return false;
      continue;
    }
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
