#include "shell/Form1.h"

#include <exception>

#include "platform/base/arith.h"
#include "platform/forms/runtime.h"
#include "platform/ini/ini.h"
#include "shell/trace.h"
#include "shell/托盘气泡_主程序.h"
#include "shell/无边框窗体最大化.h"
#include "shell/状态栏.h"
#include "shell/皮肤加载.h"

namespace {

constexpr DWORD kSettingBufferSize = 256;

// A step of the load that fails is reported and passed over: the later steps still run.
template <class F>
void Step(const char* what, F&& step) {
  try {
    step();
  } catch (const forms::EndProgram&) {
    throw;
  } catch (const std::exception& e) {
    trace::Line(std::string("Form1: ") + what + " failed: " + e.what());
  }
}

// One buffer serves every read, as the values are taken up to their NUL.
std::string ReadSetting(std::string& buffer, const char* section, const char* key, const std::string& file) {
  GetPrivateProfileStringA(section, key, "", buffer, kSettingBufferSize, file);
  return buffer.substr(0, buffer.find('\0'));
}

void ShowPlaceholder(forms::WebBrowser& view, const char* name, const std::string& page) {
  view.Navigate(page);
  const auto document = view.Document();
  trace::Line(std::string("Form1: ") + name + " shows \"" + (document ? document->title() : std::string()) + "\"");
}

}  // namespace

Form1::Form1() : Form("Form1") {
  ScaleMode(forms::vbPixels);
  BorderStyle(0);
  StartUpPosition(forms::vbStartUpScreen);
  Width(14700);
  Height(9450);
  BackColor(0x1F1F1F);
  ForeColor(0xFFFFFF);

  for (forms::Label* setting : {&dizhi, &ad, &tuichu, &huangchong, &da}) setting->Visible(false);
  dizhi.Caption("地址");
  da.Caption("Label8");

  T4.Interval(3000);
  T4.Enabled(false);
  T6.Interval(100);
  T6.Enabled(false);

  Picture1.ScaleMode(forms::vbPixels);
  Picture2.ScaleMode(forms::vbPixels);
  vip.BackColor(0x000000);
  vip.Visible(false);
  W2.Visible(false);
  W3.Visible(false);
  tj.Visible(false);
}

void Form1::Form1_Form_Load() {
  const std::string loading = forms::App::Path() + "\\zephskin\\html\\Loading.html";
  Step("skin", [] { 皮肤加载::LoadSkin(); });
  Step("play list", [this] { LoadPlayList(forms::App::Path() + "\\zephskin\\zephplaylist.xml"); });
  Step("ListWeb", [&] {
    ListWeb.Silent(true);
    ShowPlaceholder(ListWeb, "ListWeb", loading);
  });
  Step("PlayWeb", [&] {
    PlayWeb.Silent(true);
    ShowPlaceholder(PlayWeb, "PlayWeb", loading);
  });
  // W2 turns silent itself on its first download.
  Step("W2", [&] { ShowPlaceholder(W2, "W2", loading); });
  Step("maximise limits", [this] {
    const MaxSize max = MaximisedSize(forms::Screen::Width(), forms::Screen::Height(),
                                      无边框窗体最大化::GetTaskbarHeight());
    无边框窗体最大化::HookMaxSize(hWnd(), 0, 0, max.width, max.height);
  });
  // Before the settings: the tip is the design caption, which is empty.
  Step("tray icon", [this] { 托盘气泡::AddTrayIcon(*this, Caption(), "欢迎使用", 1, 10000); });
  Step("settings", [this] { ReadSettings(); });
  Step("taskbar button", [this] { 状态栏::HookTaskbarButton(hWnd()); });
  if (ad.Caption() == "1") T6.Enabled(true);
  trace::Line(std::string("Form1: loaded") + (T6.Enabled() ? ", pop-ups on" : ""));
}

void Form1::ReadSettings() {
  const std::string file = forms::App::Path() + "/zeph.ini";
  std::string buffer(kSettingBufferSize - 1, '\0');
  dizhi.Caption(ReadSetting(buffer, "CONFIG", "url", file));
  Caption(ReadSetting(buffer, "CONFIG", "name", file));
  ad.Caption(ReadSetting(buffer, "tan", "tan", file));
  tuichu.Caption(ReadSetting(buffer, "tui", "tui", file));
  huangchong.Caption(ReadSetting(buffer, "huangchong", "huangchong", file));
  da.Caption(ReadSetting(buffer, "da", "da", file));
  trace::Line("Form1: url=" + dizhi.Caption() + " name=" + Caption() + " tan=" + ad.Caption() +
              " tui=" + tuichu.Caption() + " huangchong=" + huangchong.Caption() + " da=" + da.Caption());
}

void Form1::LoadPlayList(const std::string& /*path*/) {
  // The play-list file is read here by a later change; until then the list starts empty.
}

MaxSize MaximisedSize(double screenWidthTwips, double screenHeightTwips, double taskbarTwips) {
  return {platform::CLng(screenWidthTwips / platform::kTwipsPerPixel),
          platform::CLng((screenHeightTwips - taskbarTwips) / platform::kTwipsPerPixel)};
}
