/*
 * Turns image bytes held in memory into Surfaces: uncompressed 24- and 32-bit BMPs by hand, JPEGs
 * through libjpeg, and icons by picking one entry of an ICO directory and decoding it either as
 * PNG through libpng's simplified API or as a DIB with palette and mask. Header fields are read
 * little-endian, offsets are checked against the given size before the bytes are read, and
 * DecodableSize and kMaxIconSide bound what gets allocated. Each decoder returns null or false on
 * anything it does not support.
 */
#include "platform/pictures/decode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace platform::pictures {
namespace {

// No image of this system comes near these; they keep hostile headers from asking for
// absurd allocations.
constexpr std::int64_t kMaxSide = 16384;
// Caps a picture at 16,777,216 pixels, so 16384 x 16384 passes the side check but is refused.
constexpr std::int64_t kMaxArea = std::int64_t{4096} * 4096;
constexpr std::int64_t kMaxIconSide = 1024;

std::uint32_t U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(U32(p)); }

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0, bits = 0;
  // Finds the mask's lowest set bit and the run of set bits above it: 0x0000F800 gives shift 11,
  // bits 5.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  // A channel wider than 8 bits keeps its top 8; a narrower one is scaled so its maximum reaches
  // 255, e.g. a 5-bit 16 gives 16 * 255 / 31 = 131.
  BYTE Of(std::uint32_t px) const {
    if (!mask) return 0;
    std::uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
    return static_cast<BYTE>(v * 255 / ((1u << bits) - 1));
  }
};

// The BITMAPINFOHEADER fields the decoders use.
struct DibHeader {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0, height = 0;
  std::uint32_t bitCount = 0, compression = 0, colorsUsed = 0;
};

// The fields sit at fixed offsets in the 40-byte header; headerSize must be at least 40 and fit
// within avail, and width and height are signed.
bool ReadDibHeader(const unsigned char* p, std::size_t avail, DibHeader* h) {
  if (avail < 40) return false;
  h->headerSize = U32(p);
  if (h->headerSize < 40 || h->headerSize > avail) return false;
  h->width = I32(p + 4);
  h->height = I32(p + 8);
  h->bitCount = U16(p + 14);
  h->compression = U32(p + 16);
  h->colorsUsed = U32(p + 32);
  return true;
}

// Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
// bytes.
std::int64_t Stride(std::int64_t width, std::uint32_t bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace

bool DecodableSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxArea;
}

std::shared_ptr<Surface> DecodeBmp(const unsigned char* data, std::size_t size) {
  constexpr std::uint32_t kRgb = 0, kBitFields = 3;
  // A 14-byte file header starting with "BM", then at least 40 bytes of DIB header; offBits at
  // offset 10 is where the pixel rows begin.
  if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return nullptr;
  const std::uint32_t offBits = U32(data + 10);
  DibHeader h;
  if (!ReadDibHeader(data + 14, size - 14, &h)) return nullptr;
  // A negative height means the rows are stored top-down; otherwise file row 0 goes to the
  // surface's last row.
  const bool topDown = h.height < 0;
  const std::int64_t width = h.width, height = topDown ? -h.height : h.height;
  if (!DecodableSize(width, height)) return nullptr;
  if (h.bitCount != 24 && h.bitCount != 32) return nullptr;
  // Only uncompressed 24- or 32-bit data, or 32-bit bit fields; in plain 32-bit data, the fourth
  // byte is ignored.
  if (h.compression != kRgb && !(h.compression == kBitFields && h.bitCount == 32)) return nullptr;
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (h.compression == kBitFields) {
    // The masks follow a 40-byte header, or sit inside a larger one.
    if (14 + 40 + 12 > size) return nullptr;
    for (int i = 0; i < 3; ++i) masks[i] = U32(data + 14 + 40 + 4 * i);
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const std::int64_t stride = Stride(width, h.bitCount);
  // offBits is checked first, so size - offBits cannot wrap; the side limits keep stride * height
  // in range.
  if (offBits > size || stride * height > static_cast<std::int64_t>(size - offBits)) return nullptr;
  auto surface = std::make_shared<Surface>(static_cast<int>(width), static_cast<int>(height));
  const int bytes = static_cast<int>(h.bitCount / 8);
  for (std::int64_t row = 0; row < height; ++row) {
    const unsigned char* in = data + offBits + row * stride;
    COLORREF* out = surface->Row(static_cast<int>(topDown ? row : height - 1 - row));
    for (std::int64_t x = 0; x < width; ++x, in += bytes) {
      if (h.compression == kBitFields) {
        const std::uint32_t px = U32(in);
        out[x] = RGB(red.Of(px), green.Of(px), blue.Of(px));
      } else {
        out[x] = RGB(in[2], in[1], in[0]);
      }
    }
  }
  return surface;
}

namespace {

// mgr is the first member, so the pointer libjpeg keeps in cinfo->err is also the JpegError's
// address, and OnJpegError reaches the jump buffer through it.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}
// A warning (level -1) means damaged data, above all a file cut short, which libjpeg would
// otherwise finish with grey rows: the picture is refused as a whole.
void OnJpegEmit(j_common_ptr cinfo, int level) {
  if (level < 0) OnJpegError(cinfo);
}

// Plain C style on purpose: libjpeg reports errors by longjmp, so nothing with a destructor
// may live in this frame across the jump. The surface is a raw pointer until it is whole.
Surface* DecodeJpegRaw(const unsigned char* data, std::size_t size) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  // volatile, so the value assigned after setjmp is still valid when a longjmp lands.
  Surface* volatile surface = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = OnJpegMessage;
  err.mgr.emit_message = OnJpegEmit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete surface;
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // RGB output gives three samples per pixel whatever the file's colour space, which the row loop
  // relies on.
  cinfo.out_color_space = JCS_RGB;
  // Checked after the header and before start_decompress, so a huge declared size is refused
  // before any buffer is allocated.
  if (!DecodableSize(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  jpeg_start_decompress(&cinfo);
  surface = new Surface(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, line, 1);
    COLORREF* out = surface->Row(y);
    const JSAMPLE* in = line[0];
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, in += 3) out[x] = RGB(in[0], in[1], in[2]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return surface;
}

}  // namespace

std::shared_ptr<Surface> DecodeJpeg(const unsigned char* data, std::size_t size) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return nullptr;
  return std::shared_ptr<Surface>(DecodeJpegRaw(data, size));
}

namespace {

bool DecodePngIcon(const unsigned char* data, std::size_t size, IconImage* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // The sides are checked before the RGBA buffer is sized.
  if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide || image.height > kMaxIconSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // Four bytes per pixel, red first; a row stride of 0 means tightly packed rows.
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  out->pixels = std::make_shared<Surface>(w, h);
  out->alpha.assign(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const png_byte* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      out->pixels->SetPixel(x, y, RGB(p[0], p[1], p[2]));
      out->alpha[static_cast<std::size_t>(y) * w + x] = p[3];
    }
  return true;
}

// A DIB icon image: the colour rows, then a 1-bit mask (set = transparent), both bottom-up.
bool DecodeDibIcon(const unsigned char* data, std::size_t size, IconImage* out) {
  DibHeader h;
  if (!ReadDibHeader(data, size, &h) || h.compression != 0) return false;
  // The height counts colour rows and mask rows together, so a 32 x 32 icon declares 64.
  const std::int64_t w = h.width, hh = h.height / 2;
  if (w <= 0 || hh <= 0 || w > kMaxIconSide || hh > kMaxIconSide) return false;
  const std::uint32_t bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  // A palette image without colorsUsed has 1 << bits entries, e.g. 16 for 4 bits.
  const std::int64_t colours = bits <= 8 ? (h.colorsUsed ? h.colorsUsed : (1u << bits)) : 0;
  if (colours > 256) return false;
  // The palette follows the header at four bytes per entry (blue, green, red, unused); the colour
  // rows follow the palette, and the mask rows follow them.
  const std::int64_t palette = h.headerSize, pixels = palette + colours * 4;
  const std::int64_t stride = Stride(w, bits), maskStride = Stride(w, 1);
  const std::int64_t maskAt = pixels + stride * hh;
  // The whole layout, up to the last mask row, must fit in the image's bytes; the palette lies
  // inside it.
  if (maskAt + maskStride * hh > static_cast<std::int64_t>(size)) return false;

  out->pixels = std::make_shared<Surface>(static_cast<int>(w), static_cast<int>(hh));
  out->alpha.assign(static_cast<std::size_t>(w * hh), 255);
  bool anyAlpha = false;
  for (std::int64_t row = 0; row < hh; ++row) {
    const unsigned char* in = data + pixels + row * stride;
    const int y = static_cast<int>(hh - 1 - row);
    for (std::int64_t x = 0; x < w; ++x) {
      COLORREF c;
      if (bits <= 8) {
        // The leftmost pixel sits in the highest bits: with 4 bits, x = 2 reads byte 1 shifted
        // right by 4, and x = 3 reads byte 1 unshifted.
        const std::uint32_t index = (in[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
        // An index beyond the palette refuses the icon.
        if (index >= colours) return false;
        const unsigned char* q = data + palette + index * 4;
        c = RGB(q[2], q[1], q[0]);
      } else {
        const unsigned char* q = in + x * (bits / 8);
        c = RGB(q[2], q[1], q[0]);
        if (bits == 32) {
          out->alpha[static_cast<std::size_t>(y * w + x)] = q[3];
          anyAlpha = anyAlpha || q[3] != 0;
        }
      }
      out->pixels->SetPixel(static_cast<int>(x), y, c);
    }
  }
  // Without an alpha channel (or with an empty one) the mask says what is transparent.
  if (bits != 32 || !anyAlpha) {
    for (std::int64_t row = 0; row < hh; ++row) {
      const unsigned char* in = data + maskAt + row * maskStride;
      const std::int64_t y = hh - 1 - row;
      // A set bit makes the pixel transparent: x = 10 tests byte 1 against 0x20.
      for (std::int64_t x = 0; x < w; ++x)
        out->alpha[static_cast<std::size_t>(y * w + x)] = (in[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
    }
  }
  return true;
}

}  // namespace

bool DecodeIco(const unsigned char* data, std::size_t size, IconImage* out) {
  // An icon directory: a reserved word of 0, type 1, the entry count, then the 16-byte entries.
  if (size < 6 || U16(data) != 0 || U16(data + 2) != 1) return false;
  const std::size_t count = U16(data + 4);
  if (count == 0 || 6 + 16 * count > size) return false;
  // The platform's large icon is 32 x 32: take the nearest size, then the most colours.
  std::size_t best = 0;
  std::int64_t bestScore = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* e = data + 6 + 16 * i;
    // A width byte of 0 stands for 256.
    const int side = e[0] ? e[0] : 256;
    // Closeness to 32 dominates, and the bit count at entry offset 6 breaks ties: a 32-pixel 8-bit
    // entry scores 1,000,008 and a 48-pixel 32-bit one 984,032; on equal scores, the first entry
    // wins.
    const std::int64_t score = (1000 - std::abs(side - 32)) * 1000 + U16(e + 6);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  const unsigned char* e = data + 6 + 16 * best;
  const std::uint32_t length = U32(e + 8), offset = U32(e + 12);
  // offset is bounded first, so the length check against size - offset cannot wrap.
  if (offset > size || length > size - offset) return false;
  const unsigned char* image = data + offset;
  // An image that starts with the PNG signature goes to libpng; any other is read as a DIB.
  if (length >= 8 && std::memcmp(image, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePngIcon(image, length, out);
  return DecodeDibIcon(image, length, out);
}

}  // namespace platform::pictures
