// Icon 1 of the updater: the window's icon, which is also its tray icon. A blue rounded
// square with a white arrow pointing down onto a white bar, drawn at 16, 24, 32, 48 and
// 64 pixels and written as one .ico file of 32-bit images.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "resources/bmp_writer.h"

namespace {

using resources::Canvas;
using resources::Rgb;

constexpr int kSides[] = {16, 24, 32, 48, 64};
constexpr Rgb kClear{255, 0, 255};  // the key drawn where the icon is transparent
constexpr Rgb kTop{0x3C, 0x8C, 0xD2};
constexpr Rgb kBottom{0x2A, 0x6F, 0xB0};
constexpr Rgb kEdge{0x1F, 0x4F, 0x8F};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Whether (u, v), in units of the side, lies in the square [m, 1 - m] with corners of radius r.
bool InRoundedSquare(double u, double v, double m, double r) {
  const double cu = std::fmin(std::fmax(u, m + r), 1 - m - r);
  const double cv = std::fmin(std::fmax(v, m + r), 1 - m - r);
  if (u < m || v < m || u > 1 - m || v > 1 - m) return false;
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

bool InArrow(double u, double v) {
  const double du = std::fabs(u - 0.5);
  if (v >= 0.18 && v <= 0.50 && du <= 0.08) return true;              // shaft
  if (v >= 0.46 && v <= 0.70) return du <= 0.26 * (0.70 - v) / 0.24;  // head
  return v >= 0.76 && v <= 0.84 && du <= 0.27;                        // the bar it points at
}

Canvas Draw(int side) {
  Canvas c(side, side, kClear);
  const double px = 1.0 / side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double u = (x + 0.5) * px, v = (y + 0.5) * px;
      if (!InRoundedSquare(u, v, 0.03, 0.2)) continue;
      if (!InRoundedSquare(u, v, 0.03 + px, 0.2 - px)) {
        c.Set(x, y, kEdge);
      } else if (InArrow(u, v)) {
        c.Set(x, y, kWhite);
      } else {
        c.Set(x, y, Mix(kTop, kBottom, v));
      }
    }
  }
  return c;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: a header of twice the height, BGRA rows, then the 1-bit mask (set where
// transparent), both bottom-up.
std::vector<std::uint8_t> IconImage(const Canvas& c) {
  const auto w = static_cast<std::uint32_t>(c.Width()), h = static_cast<std::uint32_t>(c.Height());
  const std::uint32_t maskStride = (w + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, w * 4 * h + maskStride * h);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = c.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.Width(); ++x) {
      const Rgb p = c.Get(x, y);
      const bool clear = p == kClear;
      out.insert(out.end(), {clear ? std::uint8_t{0} : p.b, clear ? std::uint8_t{0} : p.g,
                             clear ? std::uint8_t{0} : p.r, clear ? std::uint8_t{0} : std::uint8_t{255}});
    }
  }
  for (int y = c.Height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < c.Width(); ++x)
      if (c.Get(x, y) == kClear) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::uint8_t> IcoFile() {
  std::vector<std::vector<std::uint8_t>> images;
  for (int side : kSides) images.push_back(IconImage(Draw(side)));
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<std::uint32_t>(images.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<std::uint8_t>(kSides[i]));
    out.push_back(static_cast<std::uint8_t>(kSides[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
    return 2;
  }
  const std::vector<std::uint8_t> bytes = IcoFile();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
