#pragma once
// Writes .ico files: one or more square 32-bit images, each with straight (not
// premultiplied) alpha and the 1-bit mask that older readers use, or stored as PNG.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "resources/bmp_writer.h"

namespace resources {

struct IconBitmap {
  Canvas colour;
  std::vector<std::uint8_t> alpha;  // one per pixel, row-major: 0 transparent .. 255 opaque
  // When set, the image's bytes as stored (a PNG file of the same side, as large icons are).
  std::vector<std::uint8_t> encoded;
};

namespace ico_detail {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: a header of twice the height, BGRA rows, then the mask (set where fully
// transparent), both bottom-up.
inline std::vector<std::uint8_t> Image(const IconBitmap& icon) {
  const Canvas& c = icon.colour;
  const auto w = static_cast<std::uint32_t>(c.Width()), h = static_cast<std::uint32_t>(c.Height());
  const std::uint32_t maskStride = (w + 31) / 32 * 4;
  auto alphaAt = [&](int x, int y) {
    return icon.alpha[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
  };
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
      const std::uint8_t a = alphaAt(x, y);
      if (a == 0)
        out.insert(out.end(), {0, 0, 0, 0});
      else
        out.insert(out.end(), {p.b, p.g, p.r, a});
    }
  }
  for (int y = c.Height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < c.Width(); ++x)
      if (alphaAt(x, y) == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace ico_detail

// The bytes of an .ico file holding the images in the order given (sides up to 256).
inline std::vector<std::uint8_t> IcoFile(const std::vector<IconBitmap>& icons) {
  using ico_detail::Put16;
  using ico_detail::Put32;
  std::vector<std::vector<std::uint8_t>> images;
  for (const IconBitmap& icon : icons) images.push_back(icon.encoded.empty() ? ico_detail::Image(icon) : icon.encoded);
  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<std::uint32_t>(images.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // A side of 256 is written as 0.
    out.push_back(static_cast<std::uint8_t>(icons[i].colour.Width() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(icons[i].colour.Height() & 0xFF));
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

inline bool WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace resources
