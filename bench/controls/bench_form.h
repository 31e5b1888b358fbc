#pragma once
// The form the play-list benchmarks measure on: two lists side by side, one short and one
// long, each 250 x 500 pixels.
#include "controls/SFPlayList.h"
#include "platform/forms/forms.h"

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
