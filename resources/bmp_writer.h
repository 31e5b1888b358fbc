#pragma once
// The canvas of the bitmap drawers: each compiled-in bitmap is drawn by a small program
// that fills a Canvas and writes it as a 24-bit bottom-up BMP to the path it is given.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace resources {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill = {}) : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Out-of-range pixels are ignored, so that shapes may overhang the canvas.
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = c;
  }
  Rgb Get(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  // A horizontal run [x1, x2] on row y.
  void Row(int y, int x1, int x2, Rgb c) { Fill(x1, y, x2 - x1 + 1, 1, c); }

  bool Save(const char* path) const {
    const std::uint32_t stride = (static_cast<std::uint32_t>(w_) * 3 + 3) & ~3u;
    const std::uint32_t image = stride * static_cast<std::uint32_t>(h_);
    std::vector<std::uint8_t> out;
    auto put16 = [&](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
      put16(v & 0xFFFF);
      put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(14 + 40 + image);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(static_cast<std::uint32_t>(w_));
    put32(static_cast<std::uint32_t>(h_));  // positive: bottom-up rows
    put16(1);
    put16(24);
    put32(0);  // BI_RGB
    put32(image);
    put32(3780);  // 96 dots per inch, in dots per metre
    put32(3780);
    put32(0);
    put32(0);
    for (int y = h_ - 1; y >= 0; --y) {
      for (int x = 0; x < w_; ++x) {
        const Rgb c = Get(x, y);
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
      }
      for (std::uint32_t pad = static_cast<std::uint32_t>(w_) * 3; pad < stride; ++pad) out.push_back(0);
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// The body of a drawer's main: writes the canvas to argv[1].
inline int SaveTo(int argc, char** argv, const Canvas& canvas) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
    return 2;
  }
  if (!canvas.Save(argv[1])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace resources
