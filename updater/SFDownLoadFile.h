#pragma once
// Fetches one http address into one local file, block by block, yielding to the message
// loop after every block, and whenever the server keeps it waiting, so that the window
// stays responsive.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

namespace Update {

class SFDownLoadFile {
 public:
  static constexpr std::uint32_t kBlockSize = 8192;

  // Raised only when the call asks for events, in this order within one call.
  std::function<void(std::int32_t dwFileTotalLen)> QueryFileInfo;
  std::function<void(std::int32_t dwRecivedLen)> Loading;
  std::function<void()> Complete;

  // True only when the server answered with a success (2xx) and the whole announced body
  // arrived and is in strSaveFile; an error page is never saved. The body goes
  // to a scratch file beside it first, so a failed transfer leaves strSaveFile as it was.
  // Linux keeps no hidden attribute: bHidden is accepted for the callers' sake. A body
  // announced longer than maxLength is refused before anything is written.
  bool DownLoadFile(std::string strURLFile, std::string strSaveFile, bool bHidden, bool bRaiseEvent,
                    std::int32_t maxLength = INT32_MAX);

  // The status code of the last response (0 when none came), whatever the result.
  int LastStatus() const { return lastStatus_; }

  // The owner is going away: a running transfer stops after its current block.
  void Cancel() { cancelled_ = true; }

 private:
  bool Transfer(const std::string& url, const std::string& saveFile, bool raiseEvents, std::int32_t maxLength);

  bool busy_ = false;
  bool cancelled_ = false;
  int lastStatus_ = 0;
};

}  // namespace Update
