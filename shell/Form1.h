#pragma once
// The main window: skinned, borderless, with the portal's web views, the play list and
// the settings that the downloaded zeph.ini gives for this run.
#include <string>

#include "controls/SFPlayList.h"
#include "platform/forms/form.h"
#include "platform/web/web_control.h"

class Form1 : public forms::Form {
 public:
  Form1();

  void Form_Load() override { Form1_Form_Load(); }
  void Form1_Form_Load();

  // Fills SFPlayList1 from the play-list file.
  void LoadPlayList(const std::string& path);

  // Settings of this run, as zeph.ini gave them; a switch is on only when its caption is
  // exactly "1".
  forms::Label dizhi{this, "dizhi"};  // base URL of every server page
  forms::Label ad{this, "ad"};        // corner pop-ups
  forms::Label tuichu{this, "tuichu"};  // exit page
  forms::Label huangchong{this, "huangchong"};  // pre-play countdown
  forms::Label da{this, "da"};        // countdown length in seconds

  forms::Timer T4{this, "T4"};  // the start pages, once
  forms::Timer T6{this, "T6"};  // corner pop-ups

  // Panes: Picture1 browses, Picture2 plays; vip is the countdown overlay in the player
  // pane. Declared before the views they hold.
  forms::PictureBox Picture1{this, "Picture1"};
  forms::PictureBox Picture2{this, "Picture2"};
  forms::PictureBox vip{&Picture2, "vip"};

  forms::WebBrowser ListWeb{&Picture1, "ListWeb"};  // catalogue
  forms::WebBrowser W2{&Picture1, "W2"};            // tab pages, over ListWeb
  forms::WebBrowser PlayWeb{&Picture2, "PlayWeb"};  // channel page
  forms::WebBrowser W3{&Picture2, "W3"};            // player page, over PlayWeb
  forms::WebBrowser qvod{&vip, "qvod"};             // advertisement in the countdown overlay
  forms::WebBrowser tj{this, "tj"};                 // receives the new windows of W2

  forms::UserControlHost<SFPlayList> SFPlayList1{this, "SFPlayList1"};

 private:
  void ReadSettings();
};

// The maximised size in pixels for a screen and a taskbar height given in twips, at the
// fixed 15 twips per pixel, each rounded to the nearest whole number (halves to even).
struct MaxSize {
  long width = 0;
  long height = 0;
  friend bool operator==(const MaxSize&, const MaxSize&) = default;
};
MaxSize MaximisedSize(double screenWidthTwips, double screenHeightTwips, double taskbarTwips);
