#pragma once
// The form the play-list benchmarks measure on: two lists side by side, one short and one
// long, each 250 x 500 pixels.
#include <algorithm>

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

  // The least seconds cost(list) took on each list over rounds, the lists taken in turn so
  // that both see the machine alike.
  struct Best {
    double shortList = 1e300, longList = 1e300;
  };
  template <class Cost>
  Best BestOfRounds(int rounds, Cost cost) {
    Best best;
    for (int r = 0; r < rounds; ++r) {
      best.shortList = std::min(best.shortList, cost(*Short));
      best.longList = std::min(best.longList, cost(*Long));
    }
    return best;
  }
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
