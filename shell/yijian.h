#pragma once
// The guest-book window: a small skinned window with its own painted title bar and close
// button over a web view. Each opening shows the local placeholder page first and the
// server's guest book six seconds later. It is dragged by its title bar and margins.
#include "platform/forms/form.h"
#include "platform/web/web_control.h"

class yijian : public forms::Form {
 public:
  yijian();

  // The compiled-in pictures of the window: title-bar middle and left end, the close
  // button's three frames side by side, and the window's own cursor.
  static constexpr int kTitleMiddleId = 113;
  static constexpr int kTitleLeftId = 114;
  static constexpr int kCloseStripId = 115;
  static constexpr int kCursorId = 116;

  void Form_Load() override;
  void Form_Resize() override;
  void Form_Paint() override;
  void Form_MouseDown(int Button, int Shift, float X, float Y) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  forms::PictureBox P1{this, "P1"};
  forms::WebBrowser WebBrowser1{&P1, "WebBrowser1"};
  forms::Timer T1{this, "T1"};
  forms::Image Image1{this, "Image1"};  // title-bar middle, 1000 x 41
  forms::Image Image2{this, "Image2"};  // title-bar left end, 8 x 42
  forms::Image Image4{this, "Image4"};  // close button: normal, hover, pressed, 32 x 41 each
  forms::Line Line1{this, "Line1"};
  forms::Line Line2{this, "Line2"};
  forms::Line Line3{this, "Line3"};
  forms::Line Line4{this, "Line4"};
  forms::ControlArray<forms::Label> Button1{this, "Button1"};  // the close button's hit area

 private:
  void T1_Timer();
  void P1_Resize();
  void Button1_Click(int Index);
  void Button1_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void Button1_MouseMove(int Index, int Button, int Shift, float X, float Y);

  // Draws one frame of the close button (0 normal, 1 hover, 2 pressed) on the window.
  void DrawCloseFrame(int frame);
  // Prints the caption on the title bar in the window's font and colour.
  void PrintCaption();
};
