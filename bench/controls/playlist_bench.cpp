// The play list's paint cost against its length: a 250 x 500 view scrolled to the middle of
// 10,000 groups of 10 items, against the same view of 20 groups. Also the cost of adding
// items early and late in the long list's build. Exits 1 when a target is missed.
#include <chrono>
#include <cstdio>
#include <string>

#include "controls/SFPlayList.h"
#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchForm : public forms::Form {
 public:
  BenchForm() : Form("BenchForm") {
    BorderStyle(0);
    ScaleMode(forms::vbPixels);
    Move(0, 0, 300 * 15, 560 * 15);
    List.Move(0, 0, 250, 500);
  }
  forms::UserControlHost<SFPlayList> List{this, "SFPlayList1"};
};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Build {
  double early = 0, late = 0;  // seconds per item over the first and last tenth of groups
};

Build Fill(SFPlayList& list, int groups) {
  Build b;
  const int tenth = groups / 10 > 0 ? groups / 10 : 1;
  for (int g = 0; g < groups; ++g) {
    const auto start = Clock::now();
    list.AddNode("group " + std::to_string(g));
    for (int i = 0; i < 10; ++i) list.AddItem(g, "item " + std::to_string(i), "http://127.0.0.1/" + std::to_string(i));
    const double spent = Seconds(start);
    if (g < tenth) b.early += spent;
    if (g >= groups - tenth) b.late += spent;
  }
  b.early /= tenth * 11.0;
  b.late /= tenth * 11.0;
  return b;
}

// Mean seconds per paint of the view scrolled to the middle.
double PaintCost(SFPlayList& list, int paints) {
  list.SFVScrollBar1->ValueLong(list.SFVScrollBar1->MaxLong() / 2);
  list.Refresh();  // warm the glyph cache
  const auto start = Clock::now();
  for (int i = 0; i < paints; ++i) list.Refresh();
  return Seconds(start) / paints;
}

double Measure(int groups, int paints, Build* build) {
  platform::ResetPlatform();
  platform::SetScreenSize(800, 600);
  BenchForm& form = forms::Get<BenchForm>();
  form.Show();
  SFPlayList& list = *form.List;
  *build = Fill(list, groups);
  const double cost = PaintCost(list, paints);
  forms::Unload<BenchForm>();
  return cost;
}

}  // namespace

int main() {
  platform::UseVirtualClock(0);
  constexpr int kPaints = 300;
  Build shortBuild, longBuild;
  const double shortPaint = Measure(20, kPaints, &shortBuild);
  const double longPaint = Measure(10000, kPaints, &longBuild);
  const double paintRatio = longPaint / shortPaint;
  const double addRatio = longBuild.late / longBuild.early;
  std::printf("paint 20 groups:     %8.1f us\n", shortPaint * 1e6);
  std::printf("paint 10000 groups:  %8.1f us\n", longPaint * 1e6);
  std::printf("paint ratio:         %8.2f (target <= 2)\n", paintRatio);
  std::printf("add, first tenth:    %8.2f us per call\n", longBuild.early * 1e6);
  std::printf("add, last tenth:     %8.2f us per call\n", longBuild.late * 1e6);
  std::printf("add ratio late/early %8.2f (constant: about 1)\n", addRatio);
  return paintRatio <= 2.0 ? 0 : 1;
}
