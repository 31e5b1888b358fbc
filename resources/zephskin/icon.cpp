// The window's icon: the product's mark at every side the platform may ask for, with soft
// (alpha) edges. The largest is stored as PNG, as large icons are.
#include <cmath>
#include <utility>

#include "resources/png_writer.h"
#include "resources/zephskin/drawers.h"
#include "resources/zephskin/mark.h"
#include "resources/zephskin/skin.h"

namespace zephskin {

std::vector<resources::IconBitmap> Icon() {
  std::vector<resources::IconBitmap> icons;
  for (int side : kIconSides) {
    Canvas colour(side, side);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(side) * side, 0);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const MarkSample m = SampleMark(x + 0.5, y + 0.5, side);
        if (m.alpha <= 0) continue;
        colour.Set(x, y, m.colour);
        alpha[static_cast<std::size_t>(y) * side + x] = static_cast<std::uint8_t>(std::lround(m.alpha * 255));
      }
    std::vector<std::uint8_t> png;
    if (side >= 256) png = resources::EncodePng(colour, alpha);
    icons.push_back({std::move(colour), std::move(alpha), std::move(png)});
  }
  return icons;
}

}  // namespace zephskin
