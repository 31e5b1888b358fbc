// The play list's paint cost against its length: a 250 x 500 view scrolled to the middle of
// 10,000 groups of 10 items, against the same view of 20 groups, both shown side by side,
// timed alternately, best of rounds. Also the cost of adding items early and late in the
// long list's build. Target: the long list paints in at most twice the short one's time.
// Exits 1 on a miss.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/controls/bench_form.h"
#include "controls/SFPlayList.h"
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15, kPaints = 40;
constexpr double kTarget = 2.0;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Build {
  double early = 0, late = 0;  // seconds per call over the first and last tenth of groups
};

Build Fill(SFPlayList& list, int groups) {
  Build b;
  const int tenth = groups / 10 > 0 ? groups / 10 : 1;
  const auto add = [&](int g) {
    list.AddNode("group " + std::to_string(g));
    for (int i = 0; i < 10; ++i) list.AddItem(g, "item " + std::to_string(i), "http://127.0.0.1/" + std::to_string(i));
  };
  for (int g = 0; g < tenth; ++g) {
    const auto start = Clock::now();
    add(g);
    b.early += Seconds(start);
  }
  {
    // The middle goes in one batch, as a load does: only the ends are timed call by call.
    const SFPlayList::Batch batch(list);
    for (int g = tenth; g < groups - tenth; ++g) add(g);
  }
  for (int g = std::max(tenth, groups - tenth); g < groups; ++g) {
    const auto start = Clock::now();
    add(g);
    b.late += Seconds(start);
  }
  b.early /= tenth * 11.0;
  b.late /= tenth * 11.0;
  return b;
}

// Seconds per paint of the view, over a run of paints.
double PaintCost(SFPlayList& list) {
  const auto start = Clock::now();
  for (int i = 0; i < kPaints; ++i) list.Refresh();
  return Seconds(start) / kPaints;
}

}  // namespace

int main() {
  BenchForm& form = ShowBenchForm();
  Fill(*form.Short, 20);
  const Build longBuild = Fill(*form.Long, 10000);
  for (SFPlayList* list : {&*form.Short, &*form.Long}) {
    list->SFVScrollBar1->ValueLong(list->SFVScrollBar1->MaxLong() / 2);
    list->Refresh();  // warm the glyph cache
  }
  const BenchForm::Best best = form.BestOfRounds(kRounds, PaintCost);
  const double shortPaint = best.shortList, longPaint = best.longList;
  forms::Unload<BenchForm>();
  const double paintRatio = longPaint / shortPaint;
  const double addRatio = longBuild.late / longBuild.early;
  std::printf("paint 20 groups:     %8.1f us\n", shortPaint * 1e6);
  std::printf("paint 10000 groups:  %8.1f us\n", longPaint * 1e6);
  std::printf("paint ratio:         %8.2f (target <= %.0f)\n", paintRatio, kTarget);
  std::printf("add, first tenth:    %8.2f us per call\n", longBuild.early * 1e6);
  std::printf("add, last tenth:     %8.2f us per call\n", longBuild.late * 1e6);
  std::printf("add ratio late/early %8.2f (constant: about 1)\n", addRatio);
  return paintRatio <= kTarget ? 0 : 1;
}
