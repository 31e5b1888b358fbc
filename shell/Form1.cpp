/*
 * Builds the main window and runs its start-up and web traffic. The constructor sets fixed
 * properties, then InitChrome and BindEvents, which route each control's events to the handlers
 * here. Form1_Form_Load runs the skin, play list, loading pages, maximise limits, tray icon,
 * settings and taskbar hook, each in its own Skip so that one failure leaves the rest to run. The
 * hidden labels dizhi, ad, tuichu, huangchong and da hold what ReadSettings takes from zeph.ini,
 * and their captions are read back wherever a server address or a switch is needed. The
 * BeforeNavigate2 handlers cancel command links and act on them through play_links: they stop
 * players, change panes through Button2_Click and start the countdown that Timer8 runs down.
 */
#include "shell/Form1.h"

#include <exception>
#include <string>
#include <string_view>

#include "common/配置信息.h"
#include "platform/base/arith.h"
#include "platform/forms/runtime.h"
#include "platform/ini/ini.h"
#include "shell/play_links.h"
#include "shell/playlist_file.h"
#include "shell/tan.h"
#include "shell/trace.h"
#include "shell/yijian.h"
#include "shell/托盘气泡_主程序.h"
#include "shell/无边框窗体最大化.h"
#include "shell/状态栏.h"
#include "shell/皮肤加载.h"

namespace {

// Size given to every profile read. ReadSettings makes its string one character shorter, because a
// std::string also keeps a terminating NUL after its characters, so 255 characters span 256 bytes.
constexpr DWORD kSettingBufferSize = 256;

// A statement that fails is reported and passed over: the next one still runs. End is no
// failure and goes through.
template <class F>
void Skip(const char* what, F&& statement) {
  try {
    statement();
  } catch (const forms::EndProgram&) {
    throw;
  } catch (const std::exception& e) {
    // Only exceptions derived from std::exception are traced and swallowed; anything else
    // propagates out of Skip.
    trace::Line(std::string("Form1: ") + what + " failed: " + e.what());
  }
}

// One buffer serves every read, as the values are taken up to their NUL.
std::string ReadSetting(std::string& buffer, const char* section, const char* key, const std::string& file) {
  // An absent key gives the empty default, so the caption becomes empty and any switch read from
  // it stays off.
  GetPrivateProfileStringA(section, key, "", buffer, kSettingBufferSize, file);
  // Cutting at the first NUL drops the buffer's unused tail and any longer earlier value left
  // behind the new one.
  return buffer.substr(0, buffer.find('\0'));
}

// The channel page, appended to dizhi's caption both by T4_Timer and when W3 closes.
constexpr const char* kChannelPath = "/kolt/pindao.asp?id=66";

// A view that has no document after navigating is traced with an empty title.
void ShowPlaceholder(forms::WebBrowser& view, const char* name, const std::string& page) {
  view.Navigate(page);
  const auto document = view.Document();
  trace::Line(std::string("Form1: ") + name + " shows \"" + (document ? document->title() : std::string()) + "\"");
}

}  // namespace

// Width and Height are in twips whatever the scale mode: 14700 by 9450 is 980 by 630 pixels at 15
// twips per pixel.
Form1::Form1() : Form("Form1") {
  ScaleMode(forms::vbPixels);
  BorderStyle(0);
  StartUpPosition(forms::vbStartUpScreen);
  Width(14700);
  Height(9450);
  BackColor(0x1F1F1F);
  ForeColor(0xFFFFFF);

  // The setting labels only carry values and are never shown; ReadSettings replaces their
  // captions.
  for (forms::Label* setting : {&dizhi, &ad, &tuichu, &huangchong, &da}) setting->Visible(false);
  dizhi.Caption("地址");
  da.Caption("Label8");

  // T4_Timer disables T4 on its first tick, so each enabling navigates the start pages once, three
  // seconds later.
  T4.Interval(3000);
  T4.Enabled(false);
  // T6 ticks every 100 ms, but only once Form1_Form_Load has found ad's caption to be exactly "1".
  T6.Interval(100);
  T6.Enabled(false);

  Picture1.ScaleMode(forms::vbPixels);
  Picture2.ScaleMode(forms::vbPixels);
  vip.BackColor(0x000000);
  vip.Visible(false);
  W2.Visible(false);
  W3.Visible(false);
  tj.Visible(false);

  Timer8.Interval(1000);
  Timer8.Enabled(false);
  // vip and vip3 measure in twips, so the 495 height and the label moves below are twips, not
  // pixels.
  vip.ScaleMode(forms::vbTwips);
  vip3.BackColor(0x404040);
  vip3.ScaleMode(forms::vbTwips);
  vip3.Height(495);
  Label5.Caption("缓冲倒计时：");
  Label5.BackStyle(0);
  Label5.ForeColor(0x808080);
  // Both labels sit in the strip's top 300 twips, the part the overlay leaves visible.
  Label5.Move(0, 45, 975, 240);
  tip.BackStyle(0);
  tip.ForeColor(0x00FFFF);
  // tip starts 900 twips to the right of Label5, the same offset that vip3_Resize keeps when it
  // recentres Label5.
  tip.Move(900, 45, 600, 240);

  // InitChrome loads the caption and tab zones that BindChromeEvents, called at the end of
  // BindEvents, gives handlers to.
  InitChrome();
  BindEvents();
}

void Form1::BindEvents() {
  T4.Timer = [this] { T4_Timer(); };
  T6.Timer = [this] { T6_Timer(); };
  Timer8.Timer = [this] { Timer8_Timer(); };
  vip3.Resize = [this] { vip3_Resize(); };

  // Each BeforeNavigate2 adapter passes on only the URL and Cancel, both by reference, so a
  // handler can cancel the navigation or rewrite its address.
  ListWeb.BeforeNavigate2 = [this](const platform::Dispatch&, std::string& URL, long&, std::string&, std::string&,
                                   std::string&, bool& Cancel) { ListWeb_BeforeNavigate2(URL, Cancel); };
  PlayWeb.BeforeNavigate2 = [this](const platform::Dispatch&, std::string& URL, long&, std::string&, std::string&,
                                   std::string&, bool& Cancel) { PlayWeb_BeforeNavigate2(URL, Cancel); };
  W3.BeforeNavigate2 = [this](const platform::Dispatch&, std::string& URL, long&, std::string&, std::string&,
                              std::string&, bool& Cancel) { W3_BeforeNavigate2(URL, Cancel); };
  W2.BeforeNavigate2 = [this](const platform::Dispatch&, std::string& URL, long&, std::string&, std::string&,
                              std::string&, bool& Cancel) { W2_BeforeNavigate2(URL, Cancel); };
  W2.NewWindow2 = [this](platform::Dispatch& ppDisp, bool& Cancel) { W2_NewWindow2(ppDisp, Cancel); };
  PlayWeb.DocumentComplete = [this](const platform::Dispatch& pDisp, const std::string&) {
    PlayWeb_DocumentComplete(pDisp);
  };
  // No view ever shows a script-error or other dialog.
  for (forms::WebBrowser* view : {&ListWeb, &W2, &W3, &PlayWeb}) {
    // The lambda captures the view, not this, and sets Silent again at every download start, so a
    // view need not be made silent beforehand.
    view->DownloadBegin = [view] { view->Silent(true); };
  }

  SFPlayList1->MouseDown = [this](int Button) { SFPlayList1_MouseDown(Button); };
  SFPlayList1->MouseUp = [this](int Button) { SFPlayList1_MouseUp(Button); };
  // All three list events end by resetting the form's pointer.
  SFPlayList1->MouseMove = [this](int Button, int Shift, float X, float Y) {
    SFPlayList1_MouseMove(Button, Shift, X, Y);
  };
  BindChromeEvents();
}

// The loading page's path is built once and shared by the three views.
void Form1::Form1_Form_Load() {
  const std::string loading = forms::App::Path() + "\\zephskin\\html\\Loading.html";
  Skip("skin", [] { 皮肤加载::LoadSkin(); });
  Skip("play list", [this] { LoadPlayList(forms::App::Path() + "\\zephskin\\zephplaylist.xml"); });
  Skip("ListWeb", [&] {
    ListWeb.Silent(true);
    ShowPlaceholder(ListWeb, "ListWeb", loading);
  });
  Skip("PlayWeb", [&] {
    PlayWeb.Silent(true);
    ShowPlaceholder(PlayWeb, "PlayWeb", loading);
  });
  // W2 turns silent itself on its first download.
  Skip("W2", [&] { ShowPlaceholder(W2, "W2", loading); });
  Skip("maximise limits", [this] {
    // Screen and taskbar sizes come in twips; the hook receives a position of 0, 0 and the size in
    // pixels.
    const MaxSize max = MaximisedSize(forms::Screen::Width(), forms::Screen::Height(),
                                      无边框窗体最大化::GetTaskbarHeight());
    无边框窗体最大化::HookMaxSize(hWnd(), 0, 0, max.width, max.height);
  });
  // Before the settings: the tip is the design caption, which is empty.
  Skip("tray icon", [this] { 托盘气泡::AddTrayIcon(*this, Caption(), "欢迎使用", 1, 10000); });
  Skip("settings", [this] { ReadSettings(); });
  Skip("taskbar button", [this] { 状态栏::HookTaskbarButton(hWnd()); });
  // ad's caption is checked only after ReadSettings has filled it, and the trace records whether
  // T6 was started.
  if (ad.Caption() == "1") T6.Enabled(true);
  trace::Line(std::string("Form1: loaded") + (T6.Enabled() ? ", pop-ups on" : ""));
}

void Form1::ReadSettings() {
  const std::string file = forms::App::Path() + "\\zeph.ini";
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

void Form1::LoadPlayList(const std::string& path) {
  // The Batch guard spans the whole load and is destroyed when the function returns, also when the
  // load throws.
  const SFPlayList::Batch batch(*SFPlayList1);
  playlist_file::LoadPlayList(*SFPlayList1, path);
}

bool Form1::SavePlayList(const std::string& path) { return playlist_file::SavePlayList(*SFPlayList1, path); }

// ---- start pages, pop-ups and the countdown ----

void Form1::T4_Timer() {
  T4.Enabled(false);
  const std::string base = dizhi.Caption();
  ListWeb.Navigate(base + "/kolt/");
  qvod.Navigate(base + "/kolt/js/ads/qvodad.html");
  PlayWeb.Navigate(base + kChannelPath);
}

void Form1::T6_Timer() {
  // The counters move before the opening, so a pop-up that cannot open still starts the
  // next wait.
  if (const auto page = play_links::PopupTick(PopupTickCount, PopupShown)) OpenPopup(*page);
}

void Form1::OpenPopup(std::string_view path) {
  // Separate Skips let a failed navigation still show the form. The elaborated class tan names the
  // form type even where a function called tan is also visible.
  Skip("pop-up page", [&] { forms::Get<class tan>().W.Navigate(dizhi.Caption() + std::string(path)); });
  Skip("pop-up", [&] { forms::Get<class tan>().Show(0, this); });
}

void Form1::广告倒计时() {
  // Only a huangchong caption of exactly "1" starts it; any other value, the empty one included,
  // leaves the overlay hidden.
  if (huangchong.Caption() != "1") return;
  // A length that is no positive number would leave the overlay over the player for good.
  const auto seconds = play_links::CountdownSeconds(da.Caption());
  if (!seconds) return;
  AdSecondsLeft = *seconds;
  // The interval is set again at each start, so a later play restarts the one-second ticks from
  // the fresh count in AdSecondsLeft.
  Timer8.Interval(1000);
  Timer8.Enabled(true);
  vip.Visible(true);
}

void Form1::Timer8_Timer() {
  // CountdownTick takes the seconds left and gives tip's caption and whether the countdown has
  // ended. Only then are the overlay hidden and Timer8 stopped, so a new countdown needs 广告倒计时
  // again.
  const play_links::CountdownStep step = play_links::CountdownTick(AdSecondsLeft);
  tip.Caption(step.caption);
  if (step.finished) {
    vip.Visible(false);
    Timer8.Enabled(false);
  }
}

void Form1::vip3_Resize() {
  // For example, a ScaleWidth of 2975 puts Label5 at (2975 − 975) / 2 = 1000 and tip at 1900.
  Label5.Left((vip3.ScaleWidth() - Label5.Width()) / 2);
  tip.Left(Label5.Left() + 900);
}

// ---- links of the web views ----

bool Form1::IsPlayUrl(const std::string& url) const { return play_links::IsPlayUrl(url); }

std::string Form1::GetPlayScheme(const std::string& url) const { return play_links::GetPlayScheme(url); }

void Form1::ListWeb_BeforeNavigate2(std::string& URL, bool& Cancel) {
  // The guest-book and play commands are tested independently, and each one cancels the
  // navigation.
  const auto commands = play_links::CommandsOf(play_links::View::ListWeb, URL);
  if (commands.guestBook) {
    Cancel = true;
    forms::Get<yijian>().Show(0, this);
  }
  if (commands.play) {
    Cancel = true;
    const std::string address = play_links::RewritePlayUrl(URL, dizhi.Caption());
    // Players are stopped before the countdown starts and before W3 navigates. Button2_Click(0)
    // then hides Picture1, so the player pane behind it shows.
    配置信息::KillPlayers();
    广告倒计时();
    trace::Line("Form1: plays " + address);
    W3.Navigate(address);
    W3.Visible(true);
    Button2_Click(0);
  }
  // The navigation was cancelled, so the view still holds the page the link was on.
  const SFPlayList::Batch batch(*SFPlayList1);
  // Harvesting runs on every ListWeb navigation, whatever the commands were, with the Batch guard
  // spanning it.
  play_links::HarvestInto(*SFPlayList1, ListWeb.Document().get(), URL, dizhi.Caption());
}

void Form1::PlayWeb_BeforeNavigate2(std::string& URL, bool& Cancel) {
  const auto commands = play_links::CommandsOf(play_links::View::PlayWeb, URL);
  if (commands.close) {
    Cancel = true;
    W3.Visible(false);
    配置信息::KillPlayers();
  }
  if (commands.switchList) {
    Cancel = true;
    // The rewritten address is written into URL itself; ListWeb is sent to it after
    // Button2_Click(1) has brought the browse pane forward.
    URL = play_links::RewriteCommandPlay(URL, dizhi.Caption());
    Button2_Click(1);
    ListWeb.Navigate(URL);
  }
}

void Form1::W3_BeforeNavigate2(std::string& URL, bool& Cancel) {
  if (!play_links::CommandsOf(play_links::View::W3, URL).close) return;
  Cancel = true;
  配置信息::KillPlayers();
  W3.Visible(false);
  // Closing the player sends PlayWeb back to the channel page and refreshes ListWeb.
  PlayWeb.Navigate(dizhi.Caption() + kChannelPath);
  ListWeb.Refresh();
}

void Form1::W2_BeforeNavigate2(std::string& URL, bool& Cancel) {
  const auto commands = play_links::CommandsOf(play_links::View::W2, URL);
  if (commands.close) {
    Cancel = true;
    W3.Visible(false);
    配置信息::KillPlayers();
  }
  if (commands.hideTabs) {
    Cancel = true;
    W2.Visible(false);
  }
}

// The tab pages' pop-ups load, unseen, in tj.
void Form1::W2_NewWindow2(platform::Dispatch& ppDisp, bool& /*Cancel*/) {
  // Handing back tj's object as ppDisp makes the new window open inside tj; Cancel is left as it
  // came.
  ppDisp = tj.Object();
  tj.Visible(false);
}

// The channel page sits flush in its pane: no scroll bar, no border.
void Form1::PlayWeb_DocumentComplete(const platform::Dispatch& pDisp) {
  // DocumentComplete also fires for frames inside the page; only the one whose dispatch is
  // PlayWeb's own object, the top document, is restyled.
  if (!(pDisp == PlayWeb.Object())) return;
  const auto document = PlayWeb.Document();
  const auto body = document ? document->body() : nullptr;
  // With no document or no body there is nothing to restyle.
  if (!body) return;
  body->setScroll("no");
  body->style().setBorder("0px");
}

void Form1::Button2_Click(int Index) {
  switch (Index) {
    // Picture1 and Picture2 share one rectangle with Picture1 in front, so hiding Picture1
    // uncovers the player pane.
    case 0: Picture1.Visible(false); break;
    case 1:
      Picture1.Visible(true);
      W2.Visible(false);
      // Going to the browse pane stops the players only while W3 is not showing.
      if (!W3.Visible()) 配置信息::KillPlayers();
      break;
    case 2:
    case 3:
      Picture1.Visible(true);
      W2.Visible(true);
      W2.ZOrder(0);
      // Index 2 loads /kolt/tv/ and index 3 loads /kolt/tj/, in W2 brought in front of ListWeb.
      W2.Navigate(dizhi.Caption() + (Index == 2 ? "/kolt/tv/" : "/kolt/tj/"));
      break;
    // Other indices change no pane but still have their tab state drawn below.
    default: break;
  }
  // After the switch: a tab strip that cannot be drawn must not keep the pane from changing.
  Draw(chrome_layout::TabClick(Index));
}

// ---- the play list ----

void Form1::SFPlayList1_MouseDown(int /*Button*/) {
  // Same order as a play link in ListWeb: stop the players, start the countdown if it is on, then
  // load W3.
  配置信息::KillPlayers();
  广告倒计时();
  // Harvested items are stored rewritten: the address plays as it is.
  const std::string address = SFPlayList1->ItemURL(SFPlayList1->SelNodeIndex(), SFPlayList1->SelItemIndex());
  trace::Line("Form1: plays " + address);
  W3.Navigate(address);
  W3.Visible(true);
  // Each list event sets the form's pointer back to 0, so a cursor set by the edge hit-test does
  // not stay while the mouse is over the list.
  MousePointer(0);
}

void Form1::SFPlayList1_MouseUp(int /*Button*/) { MousePointer(0); }

void Form1::SFPlayList1_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) { MousePointer(0); }

MaxSize MaximisedSize(double screenWidthTwips, double screenHeightTwips, double taskbarTwips) {
  // For example, a 28800-twip screen width gives 1920 pixels, and a 16200-twip height with a
  // 600-twip taskbar gives (16200 − 600) / 15 = 1040 pixels.
  return {platform::CLng(screenWidthTwips / platform::kTwipsPerPixel),
          platform::CLng((screenHeightTwips - taskbarTwips) / platform::kTwipsPerPixel)};
}
