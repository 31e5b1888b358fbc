#pragma once
// The main window: skinned, borderless, with the portal's web views, the play list and
// the settings that the downloaded zeph.ini gives for this run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/SFPlayList.h"
#include "platform/forms/form.h"
#include "platform/web/web_control.h"
#include "shell/chrome_layout.h"

class Form1 : public forms::Form {
 public:
  Form1();

  void Form_Load() override { Form1_Form_Load(); }
  void Form1_Form_Load();

  // Fills SFPlayList1 from the play-list file; a missing or foreign file adds nothing.
  void LoadPlayList(const std::string& path);
  // Writes SFPlayList1 to the file; false, with the old file untouched, when it cannot.
  bool SavePlayList(const std::string& path);

  bool IsPlayUrl(const std::string& url) const;
  std::string GetPlayScheme(const std::string& url) const;
  // Starts the pre-play countdown overlay when the countdown is on.
  void 广告倒计时();
  // The tab strip's action: 0 player pane, 1 browse pane, 2 and 3 the tab pages.
  void Button2_Click(int Index);

  // Settings of this run, as zeph.ini gave them; a switch is on only when its caption is
  // exactly "1".
  forms::Label dizhi{this, "dizhi"};  // base URL of every server page
  forms::Label ad{this, "ad"};        // corner pop-ups
  forms::Label tuichu{this, "tuichu"};  // exit page
  forms::Label huangchong{this, "huangchong"};  // pre-play countdown
  forms::Label da{this, "da"};        // countdown length in seconds

  forms::Timer T4{this, "T4"};  // the start pages, once
  forms::Timer T6{this, "T6"};  // corner pop-ups
  forms::Timer Timer8{this, "Timer8"};  // countdown seconds

  // Ticks of T6 since the last pop-up; whether the first pop-up has been opened; seconds
  // left in the countdown.
  std::int32_t PopupTickCount = 0;
  std::int16_t PopupShown = 0;
  std::int32_t AdSecondsLeft = 0;

  // Panes: Picture1 browses, Picture2 plays; vip is the countdown overlay in the player
  // pane. Declared before the views they hold.
  forms::PictureBox Picture1{this, "Picture1"};
  forms::PictureBox Picture2{this, "Picture2"};
  forms::PictureBox vip{&Picture2, "vip"};
  // The countdown bar in the overlay, in twips: caption and seconds counter.
  forms::PictureBox vip3{&vip, "vip3"};
  forms::Label Label5{&vip3, "Label5"};
  forms::Label tip{&vip3, "tip"};

  forms::WebBrowser ListWeb{&Picture1, "ListWeb"};  // catalogue
  forms::WebBrowser W2{&Picture1, "W2"};            // tab pages, over ListWeb
  forms::WebBrowser PlayWeb{&Picture2, "PlayWeb"};  // channel page
  forms::WebBrowser W3{&Picture2, "W3"};            // player page, over PlayWeb
  forms::WebBrowser qvod{&vip, "qvod"};             // advertisement in the countdown overlay
  forms::WebBrowser tj{this, "tj"};                 // receives the new windows of W2

  // ---- chrome: skin holders, hot zones, border lines, panel and bottom bar ----

  // Skin pictures (loaded by 皮肤加载), never shown themselves: the handlers copy frames
  // of them onto the window surface.
  forms::Image Image1{this, "Image1"};    // title-bar middle
  forms::Image Image2{this, "Image2"};    // title-bar left cap
  forms::Image Image3{this, "Image3"};    // title-bar right cap
  forms::Image Image4{this, "Image4"};    // close
  forms::Image Image5{this, "Image5"};    // maximise
  forms::Image Image6{this, "Image6"};    // minimise
  forms::Image Image7{this, "Image7"};    // feedback
  forms::Image Image8{this, "Image8"};    // restore
  forms::Image Image9{this, "Image9"};    // tab 0
  forms::Image Image10{this, "Image10"};  // tab 1
  forms::Image logo{this, "logo"};
  forms::Image yy{this, "yy"};  // tab 3
  forms::Image zb{this, "zb"};  // tab 2

  // Transparent hot zones over the title bar: caption buttons 0 close, 1 maximise or
  // restore, 2 minimise, 3 feedback, 7 over the logo; tabs 0 to 3.
  forms::ControlArray<forms::Label> Button1{this, "Button1"};
  forms::ControlArray<forms::Label> Button2{this, "Button2"};

  forms::Line Line1{this, "Line1"};  // under the title bar
  forms::Line Line2{this, "Line2"};  // left
  forms::Line Line3{this, "Line3"};  // right
  forms::Line Line4{this, "Line4"};  // bottom

  // The player pane's bottom bar with its background, show/hide button and picture strip.
  forms::PictureBox Picture5{&Picture2, "Picture5"};
  forms::Image Image14{&Picture5, "Image14"};
  forms::PictureBox Picture8{&Picture5, "Picture8"};
  forms::Image Image17{&Picture8, "Image17"};
  forms::PictureBox Picture9{&Picture5, "Picture9"};
  // The play-list panel with its header, clear-list button and the list.
  forms::PictureBox Picture6{&Picture2, "Picture6"};
  forms::Image Image15{&Picture6, "Image15"};
  forms::PictureBox Picture7{&Picture6, "Picture7"};
  forms::Image Image16{&Picture7, "Image16"};
  // The splitter left of the panel, with its background and the panel's toggle strip.
  forms::PictureBox Picture3{&Picture2, "Picture3"};
  forms::Image Image11{&Picture3, "Image11"};
  forms::PictureBox Picture4{&Picture3, "Picture4"};
  forms::Image Image12{&Picture4, "Image12"};  // toggle strip while the panel shows
  forms::Image Image13{&Picture4, "Image13"};  // toggle strip while it is hidden

  forms::UserControlHost<SFPlayList> SFPlayList1{&Picture6, "SFPlayList1"};

  // Caption buttons, tabs, double click, painting, layout, move and resize.
  void Form_Paint() override { Form1_Form_Paint(); }
  void Form_Resize() override { Form1_Form_Resize(); }
  void Form_MouseMove(int Button, int Shift, float X, float Y) override { Form1_Form_MouseMove(Button, Shift, X, Y); }
  void Form_DblClick() override { Form1_Form_DblClick(); }
  void Form1_Form_Paint();
  void Form1_Form_Resize();
  void Form1_Form_MouseMove(int Button, int Shift, float X, float Y);
  void Form1_Form_DblClick();
  // Switches to the player pane.
  void bb();
  // The edge hit-test, its cursor, and the drag that moves or sizes the window.
  void DragResize(forms::Form& window, int Button, int Shift, float X, float Y);
  // The player pane's layout; the panel's toggle runs it after showing or hiding the panel.
  void Form1_Picture2_Resize();

 private:
  void ReadSettings();
  void BindEvents();

  // ---- chrome (Form1_chrome.cpp) ----
  void InitChrome();
  void BindChromeEvents();
  forms::Image* Holder(chrome_layout::Piece piece);
  void Draw(const chrome_layout::Block& block);
  void Draw(const std::vector<chrome_layout::Block>& blocks);
  void Form1_Button1_Click(int Index);
  void Form1_Button1_MouseDown(int Index);
  void Form1_Button1_MouseMove(int Index);
  void Form1_Button2_MouseMove(int Index);
  void Form1_Picture1_Resize();
  void Form1_Picture3_Resize();
  void Form1_Picture5_Resize();
  void Form1_Picture6_Resize();
  void Form1_Picture9_MouseMove();
  void Form1_Image15_MouseMove();
  forms::Image& ToggleHolder();
  void Form1_Picture4_Paint();
  void Form1_Picture7_Paint();
  void Form1_Picture8_Paint();
  void TogglePanel();
  // A panel button's hover, held by the mouse capture while the pointer is inside.
  void PanelButtonMove(forms::PictureBox& button, forms::Image& holder, int frameWidth, int frameHeight,
                       int Button, float X, float Y);

  // The drag's record; whether a move without a button has been classified since the last
  // change of WindowState (a held move before that would start from a stale point).
  chrome_layout::DragState drag_;
  bool dragArmed_ = false;
  int lastWindowState_ = 0;

  void T4_Timer();
  void T6_Timer();
  void Timer8_Timer();
  void vip3_Resize();
  void OpenPopup(std::string_view path);

  void ListWeb_BeforeNavigate2(std::string& URL, bool& Cancel);
  void PlayWeb_BeforeNavigate2(std::string& URL, bool& Cancel);
  void W3_BeforeNavigate2(std::string& URL, bool& Cancel);
  void W2_BeforeNavigate2(std::string& URL, bool& Cancel);
  void W2_NewWindow2(platform::Dispatch& ppDisp, bool& Cancel);
  void PlayWeb_DocumentComplete(const platform::Dispatch& pDisp);

  void SFPlayList1_MouseDown(int Button);
  void SFPlayList1_MouseUp(int Button);
  void SFPlayList1_MouseMove(int Button, int Shift, float X, float Y);
};

// The maximised size in pixels for a screen and a taskbar height given in twips, at the
// fixed 15 twips per pixel, each rounded to the nearest whole number (halves to even).
struct MaxSize {
  long width = 0;
  long height = 0;
  friend bool operator==(const MaxSize&, const MaxSize&) = default;
};
MaxSize MaximisedSize(double screenWidthTwips, double screenHeightTwips, double taskbarTwips);
