/*
 * Packs the canvas and a separate alpha plane into one RGBA buffer for libpng's simplified write
 * API. The API is called twice: first to learn the size, then to fill the buffer.
 */
#pragma once
// Encodes a Canvas with an alpha channel as a PNG file in memory (libpng).
#include <cstdint>
#include <vector>

#include <png.h>

#include "resources/bmp_writer.h"

namespace resources {

// Empty when libpng fails.
inline std::vector<std::uint8_t> EncodePng(const Canvas& c, const std::vector<std::uint8_t>& alpha) {
  std::vector<png_byte> rgba(static_cast<std::size_t>(c.Width()) * c.Height() * 4);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * c.Width() + x;
      const Rgb p = c.Get(x, y);
      rgba[i * 4] = p.r;
      rgba[i * 4 + 1] = p.g;
      rgba[i * 4 + 2] = p.b;
      // alpha must hold width × height bytes, indexed row-major exactly like i.
      rgba[i * 4 + 3] = alpha[i];
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(c.Width());
  image.height = static_cast<png_uint_32>(c.Height());
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // A null buffer makes libpng report only the size it needs.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  // Trims the buffer to the size actually written.
  out.resize(size);
  return out;
}

}  // namespace resources
