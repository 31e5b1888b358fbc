#pragma once
// The corner pop-up window: one page of the product's server in a small borderless window
// in the lower-right corner of the screen. The page sizes the window through its page-size
// comments, slides it away with a "close://" link, and closes it by asking for a new
// window. The C library's tangent has the same name: callers name the window `class tan`.
#include <string>

#include "platform/forms/form.h"
#include "platform/web/web_control.h"
#include "shell/popup_page.h"

class tan : public forms::Form {
 public:
  tan();

  void Form_Load() override;

  forms::WebBrowser W{this, "W"};
  forms::TextBox Text1{this, "Text1"};  // the outer HTML of the last completed page
  forms::Timer Timer2{this, "Timer2"};  // the slide-out

 private:
  void W_DocumentComplete(const platform::Dispatch& pDisp);
  void W_BeforeNavigate2(std::string& URL, bool& Cancel);
  void W_NewWindow2(platform::Dispatch& ppDisp, bool& Cancel);
  void Timer2_Timer();

  // Sizes the window and its browser and puts the window in the corner.
  void PlaceInCorner(const popup_page::PopupSize& size);

  // The top as last set, in twips: the window itself sits on whole pixels, and the slide
  // steps by a fraction of one.
  double top_ = 0;
};
