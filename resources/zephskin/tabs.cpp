// The tabs: three frames of 107 px (normal, hover, selected). Tabs sit on a 100-px pitch,
// so a tab's last seven columns lie under the next tab: every frame keeps columns 100 to
// 106 as plain bar with the divider at column 100, which is what the next tab's first
// columns show too. The lit area of hover and selected is columns 1 to 99.
#include <cmath>

#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Rgb;

constexpr int kHeight = 41;
constexpr int kFrame = 107;
constexpr int kPitch = 100;
constexpr int kTextPx = 14;
constexpr int kBaseline = 25;

void Divider(Canvas& c, int x) {
  for (int y = 13; y <= 28; ++y)
    c.Set(x, y, y == 13 || y == 28 ? resources::Mix(p::kDivider, p::kBar, 0.5) : p::kDivider);
}

}  // namespace

Canvas Tab(const resources::Type& type, std::u32string_view caption) {
  Canvas c(kFrame * 3, kHeight);
  const Look looks[] = {Look::kBar, Look::kHover, Look::kSelected};
  const Rgb inks[] = {p::kText, p::kTextHot, p::kTextSelected};
  for (int f = 0; f < 3; ++f) {
    const int left = f * kFrame;
    Backdrop(c, left, kFrame, Look::kBar);
    if (f > 0) Backdrop(c, left + 1, kPitch - 1, looks[f]);
    Divider(c, left);
    Divider(c, left + kPitch);
    const double bold = f == 2 ? 0.35 : 0;
    const int width = type.Measure(caption, kTextPx, bold);
    const int x = left + (kPitch - width + 1) / 2;
    type.Draw(c, x, kBaseline, caption, kTextPx, inks[f], bold);
    if (f == 2) {
      // A warm glow rising from the underline, strongest under the caption's middle.
      const double mid = left + kPitch / 2.0;
      for (int y = 29; y < kHeight - 1; ++y)
        for (int gx = left + 1; gx < left + kPitch; ++gx) {
          const double dx = (gx + 0.5 - mid) / 38.0;
          c.Set(gx, y,
                resources::Mix(c.Get(gx, y), p::kAccent, 0.2 * std::exp(-dx * dx) * resources::Ease((y - 28) / 10.0)));
        }
      // The accent underline: a bar with rounded ends under the caption.
      const double l = x - 4, r = x + width + 4;
      resources::RoundRect(c, l, kHeight - 4, r, kHeight - 1, 1.5, [](int, int) { return p::kAccent; });
    }
  }
  return c;
}

}  // namespace zephskin
