// Icon 116: the guest-book window's own mouse pointer, which it shows once it has been
// dragged: a four-way move arrow, white with a dark rim, 32 x 32 pixels, written as an
// .ico file with straight alpha.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "resources/ico_writer.h"
#include "resources/paint.h"

namespace {

constexpr int kSide = 32;
constexpr double kCentre = 15.5;
constexpr resources::Rgb kInk{0xFF, 0xFF, 0xFF};
constexpr resources::Rgb kRim{0x1F, 0x1F, 0x1F};

// Distance to the arrow: two crossing shafts with a head at each of their four ends.
double ArrowSdf(double x, double y) {
  const double u = x - kCentre, v = y - kCentre;
  double d =
      std::min(resources::RoundRectSdf(u, v, -9, -1.5, 9, 1.5, 0), resources::RoundRectSdf(u, v, -1.5, -9, 1.5, 9, 0));
  const double heads[4][3][2] = {{{0, -14}, {-5, -8}, {5, -8}},
                                 {{0, 14}, {5, 8}, {-5, 8}},
                                 {{-14, 0}, {-8, 5}, {-8, -5}},
                                 {{14, 0}, {8, -5}, {8, 5}}};
  for (const auto& head : heads) d = std::min(d, resources::TriangleSdf(u, v, head));
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  resources::IconBitmap cursor{resources::Canvas(kSide, kSide, kRim), std::vector<std::uint8_t>(kSide * kSide, 0), {}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double d = ArrowSdf(x + 0.5, y + 0.5);
      const double rim = resources::Coverage(d - 1.2), ink = resources::Coverage(d);
      cursor.alpha[static_cast<std::size_t>(y) * kSide + x] = static_cast<std::uint8_t>(std::lround(rim * 255));
      cursor.colour.Set(x, y, resources::Mix(kRim, kInk, rim > 0 ? ink / rim : 0));
    }
  return resources::WriteBytes(argv[1], resources::IcoFile({cursor})) ? 0 : 1;
}
