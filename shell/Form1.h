#pragma once
// The main window: skinned, borderless, with the portal's web views, the play list and
// the settings that the downloaded zeph.ini gives for this run.
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/SFPlayList.h"
#include "platform/forms/form.h"
#include "platform/web/web_control.h"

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

  forms::UserControlHost<SFPlayList> SFPlayList1{this, "SFPlayList1"};

 private:
  void ReadSettings();
  void BindEvents();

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
