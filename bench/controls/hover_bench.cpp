// The play list's answer to the pointer moving over it: a move from row to row (the hover
// band follows it and the view is repainted), at 50,000 groups of 10 items against 20
// groups, both lists shown side by side, alternating, best of rounds. Target: the long
// list at most 1.1 times the short one. Exits 1 on a miss.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/controls/bench_form.h"
#include "controls/SFPlayList.h"
#include "platform/forms/forms.h"
#include "platform/windows/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 60, kMoves = 200;
constexpr double kTarget = 1.1;

void Fill(SFPlayList& list, int groups) {
  const SFPlayList::Batch batch(list);
  for (int g = 0; g < groups; ++g) {
    list.AddNode("第" + std::to_string(g + 1) + "部");
    for (int i = 0; i < 10; ++i)
      list.AddItem(g, "第" + std::to_string(i + 1) + "集", "http://127.0.0.1/play.asp?id=" + std::to_string(i));
  }
}

// Seconds per move: the pointer goes back and forth between two group rows, so that
// every move changes which row is lit. Each move takes the pointer's road: the screen
// position, the window under it, the message and the repaint it asks for.
double MoveCost(SFPlayList& list) {
  const HWND h = list.hwnd();
  POINT rows[2] = {{40, 20}, {40, 300}};
  for (POINT& p : rows) ClientToScreen(h, &p);
  const auto start = Clock::now();
  for (int i = 0; i < kMoves; ++i) {
    const POINT& at = rows[i & 1];
    platform::InjectMouseMove(at.x, at.y);
    platform::DoEvents();
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / kMoves;
}

}  // namespace

int main() {
  BenchForm& form = ShowBenchForm();
  Fill(*form.Short, 20);
  Fill(*form.Long, 50000);
  for (SFPlayList* list : {&*form.Short, &*form.Long}) {
    list->Refresh();  // the last group added is the open one, as after a harvest
    MoveCost(*list);  // warm the glyph cache
  }
  const BenchForm::Best best = form.BestOfRounds(kRounds, MoveCost);
  const double shortMove = best.shortList, longMove = best.longList;
  forms::Unload<BenchForm>();
  const double ratio = longMove / shortMove;
  std::printf("hover move, 20 groups:     %8.1f us\n", shortMove * 1e6);
  std::printf("hover move, 50000 groups:  %8.1f us\n", longMove * 1e6);
  std::printf("hover ratio:               %8.2f (target <= %.1f)\n", ratio, kTarget);
  return ratio <= kTarget ? 0 : 1;
}
