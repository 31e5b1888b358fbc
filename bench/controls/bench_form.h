#pragma once
// The form the play-list benchmarks measure on: two lists side by side, one short and one
// long, each 250 x 500 pixels.
#include "controls/SFPlayList.h"
#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

class BenchForm : public forms::Form {
 public:
  BenchForm() : Form("BenchForm") {
    BorderStyle(0);
    ScaleMode(forms::vbPixels);
    Move(0, 0, 600 * 15, 560 * 15);
    Short.Move(0, 0, 250, 500);
    Long.Move(300, 0, 250, 500);
  }
  forms::UserControlHost<SFPlayList> Short{this, "Short"};
  forms::UserControlHost<SFPlayList> Long{this, "Long"};
};

// A fresh platform on the virtual clock and a 1024 x 768 screen, with the form shown.
inline BenchForm& ShowBenchForm() {
  platform::UseVirtualClock(0);
  platform::ResetPlatform();
  platform::SetScreenSize(1024, 768);
  BenchForm& form = forms::Get<BenchForm>();
  form.Show();
  return form;
}
