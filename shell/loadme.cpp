/*
 * Runs the start-up sequence through chained timers. The form load makes the window fully
 * transparent, ends the program when the connection probe fails, and starts nolink. nolink
 * downloads wen.txt, keeps it as zeph.ini and starts TmrLoad. TmrLoad offers the update, then
 * starts update.exe or shows Form1 and unloads this window. The hidden Text1 and Text2 carry the
 * local and remote versions from one timer to the next, and the startup functions hold the parsing
 * and comparison without any window.
 */
#include "shell/loadme.h"

#include "common/配置信息.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/net/endpoints.h"
#include "platform/process/process.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/trace.h"
#include "shell/托盘气泡_主程序.h"

namespace {

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const platform::Utf8Char c = platform::DecodeUtf8(utf8, i);
    char32_t cp = c.cp;
    i += c.length;
    // Code points above U+FFFF become surrogate pairs: U+1F600 gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// Any status outside 200 to 299, such as 304 or 404, counts as no answer.
bool Answered(const Inet& inet) { return !inet.Failed() && inet.StatusCode() >= 200 && inet.StatusCode() < 300; }

}  // namespace

namespace startup {

std::optional<std::string> RemoteVersion(std::string_view text) {
  const std::size_t at = platform::InStr(text, kVersionMarker);
  // The position is taken as 1-based, with 0 meaning absent: "x== 2.1" finds 2, and Mid from 5
  // returns "2.1".
  if (at == 0) return std::nullopt;
  return platform::Mid(text, at + kVersionMarker.size(), 3);
}

// The comparison is not numeric: "1.10" sorts before "1.9" and is offered the update. An empty
// remote never sorts after anything, so it offers nothing.
bool OffersUpdate(std::string_view local, std::string_view remote) { return ToUtf16(local) < ToUtf16(remote); }

std::string OfferText(std::string_view remote) {
  return "是否立即升级新版本" "新版版本号：" + std::string(remote);
}

}  // namespace startup

loadme::loadme() : Form("loadme") {
  BorderStyle(0);
  Width(210);
  Height(210);
  ShowInTaskbar(false);
  StartUpPosition(forms::vbStartUpWindowsDefault);

  Text1.Visible(false);
  Text1.Text("1.0");
  Text2.Visible(false);

  nolink.Interval(100);
  nolink.Enabled(false);
  nolink.Timer = [this] { loadme_nolink_Timer(); };
  TmrLoad.Interval(300);
  // Both timers start disabled. Form_Load enables nolink, which enables TmrLoad, so each runs once
  // and in that order.
  TmrLoad.Enabled(false);
  TmrLoad.Timer = [this] { loadme_TmrLoad_Timer(); };

  Inet1.RequestTimeout = 60;
  // wen.txt is a short profile; a larger answer is treated as a failed download.
  Inet1.MaxBodyBytes = std::size_t{4} << 20;
}

void loadme::loadme_Form_Load() {
  SetWindowLongA(hWnd(), GWL_EXSTYLE, GetWindowLongA(hWnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
  // Alpha 0 keeps the window loaded but invisible.
  SetLayeredWindowAttributes(hWnd(), 0, 0, LWA_ALPHA);
  if (!InternetCheckConnectionA(platform::ProbeUrl().c_str(), FLAG_ICC_FORCE_CONNECTION, 0)) {
    trace::Line("loadme: offline");
    托盘气泡::ShowTrayBalloon(forms::Get<Form1>(), "网络没有连接", "请连接网络重试", 1, 10000);
    forms::End();
  }
  trace::Line("loadme: online");
  nolink.Enabled(true);
}

void loadme::loadme_nolink_Timer() {
  // The timer is disabled first, so the blocking download runs only once.
  nolink.Enabled(false);
  const std::string body = Inet1.OpenURL(platform::ServerUrl() + "/kolt/app/wen.txt");
  // A failed or refused download, or a text without the version, leaves the last good
  // zeph.ini in place and offers nothing.
  std::optional<std::string> remote;
  if (Answered(Inet1)) remote = startup::RemoteVersion(platform::AnsiToUtf8(body));
  Text2.Text(remote.value_or(""));
  Text1.Text(配置信息::GetConfigValue("Version", "Version", ""));
  trace::Line("loadme: remote version " + remote.value_or("absent") + ", local " + Text1.Text());
  // zeph.ini is replaced only when the text carried a version.
  if (remote && !platform::ReplaceFileContents(forms::LocalPath(forms::App::Path() + "\\zeph.ini"), body)) {
    trace::Line("loadme: zeph.ini could not be written, no update offered");
    Text2.Text("");  // as if the user had declined
  }
  TmrLoad.Enabled(true);
}

void loadme::loadme_TmrLoad_Timer() {
  TmrLoad.Enabled(false);
  // An update.exe that does not start falls through to the main window, just as a declined offer
  // does.
  if (startup::OffersUpdate(Text1.Text(), Text2.Text()) && UpdateAccepted(Text2.Text())) {
    if (Shell(forms::App::Path() + "\\update.exe", platform::vbNormalFocus) != 0) {
      trace::Line("loadme: update.exe started");
      forms::End();
    }
    trace::Line("loadme: update.exe could not be started");
  }
  forms::Get<Form1>().Show();
  trace::Line("loadme: Form1 shown");
  forms::Unload(*this);
}

bool loadme::UpdateAccepted(const std::string& remote) {
  // Any answer but Yes declines.
  return forms::MsgBox(startup::OfferText(remote), forms::vbYesNo + forms::vbInformation, "检测到更新") ==
         forms::vbYes;
}
