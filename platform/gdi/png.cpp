// Surfaces saved as PNG through libpng.
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform {

// Packs the surface into 8-bit RGB bytes, three per pixel, and drops the top byte of each
// COLORREF. It writes them with libpng's simplified API, where a row stride of 0 means rows are
// packed by width. Returns false for an empty surface or a failed write, and frees the image
// struct either way.
bool Surface::SavePng(const std::string& path) const {
  if (width_ <= 0 || height_ <= 0) return false;
  std::vector<png_byte> rgb(static_cast<std::size_t>(width_) * height_ * 3);
  png_byte* out = rgb.data();
  for (int y = 0; y < height_; ++y) {
    const COLORREF* row = Row(y);
    for (int x = 0; x < width_; ++x) {
      *out++ = GetRValue(row[x]);
      *out++ = GetGValue(row[x]);
      *out++ = GetBValue(row[x]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace platform
