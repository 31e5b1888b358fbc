/*
 * Checks the picture loader, icon extraction, icon pictures and compiled-in resource pictures on
 * the platform layer. Helpers build BMP, JPEG, PNG and ICO bytes in memory, and the fixture writes
 * them into a temporary folder made for each test. Each test then loads them through LoadPicture,
 * ExtractIconA, OleCreatePictureIndirect, Picture::FromIcon or LoadResPicture and checks the
 * types, sizes, pixels, alpha and failure results. The fixture resets the platform before each
 * test. After each test it requires the GDI object count to be back at its starting value and no
 * icon to be alive, so every test must release what it creates. ScrollBarStripTest builds on the
 * same fixture to check the rows of one compiled-in strip bitmap.
 */
#include "platform/pictures/pictures.h"

#include <gtest/gtest.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/pictures/decode.h"
#include "resources/bmp_writer.h"
#include "tests/support/fifo_guard.h"

namespace {

namespace fs = std::filesystem;
using platform::Picture;
using platform::PicturePtr;
using platform::Surface;
using Bytes = std::vector<unsigned char>;

// Appends the low 16 bits of v, low byte first: 0x1234 gives 0x34 then 0x12. The casts drop any
// higher bits.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
// Appends v as two little-endian halves, low half first, so 0x00010002 gives 02 00 01 00.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 32-bit BMP with top-down rows (negative height), which the drawers' writer never makes.
Bytes TopDownBmp32(int w, int h, COLORREF (*colour)(int, int)) {
  Bytes b{'B', 'M'};
  // File size is the 14-byte file header, the 40-byte info header and 4 bytes per pixel. 32-bit
  // rows need no padding, so 4 x 3 gives 14 + 40 + 48 = 102.
  Put32(b, static_cast<std::uint32_t>(14 + 40 + w * h * 4));
  Put32(b, 0);
  // Offset of the pixel data, right after both headers.
  Put32(b, 14 + 40);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  // A negative height marks rows stored top first; -3 goes in as its two's complement bit pattern.
  Put32(b, static_cast<std::uint32_t>(-h));
  Put16(b, 1);
  Put16(b, 32);
  // Compression, image size, both resolutions and both colour counts are all zero: uncompressed,
  // with no palette.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = colour(x, y);
      // Each pixel is stored blue, green, red, then an unused byte.
      b.insert(b.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    }
  return b;
}

// Gives a different colour for each small position. The BYTE casts wrap, so x = 7 gives 280 mod
// 256 = 24 for red.
COLORREF Pattern(int x, int y) { return RGB(static_cast<BYTE>(x * 40), static_cast<BYTE>(y * 50), 7); }

Bytes Jpeg(int w, int h, COLORREF (*colour)(int, int)) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // With the standard error manager, a fatal libjpeg error exits the process instead of returning
  // to this helper.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates and grows mem itself and stores the final length in size once
  // compression finishes.
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // The highest quality keeps decoded colours within the small tolerance that LoadsJpeg allows.
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
  // next_scanline rises by one with each jpeg_write_scanlines call, so it serves as the row index
  // passed to colour.
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < w; ++x) {
      COLORREF c = colour(x, static_cast<int>(cinfo.next_scanline));
      row[static_cast<std::size_t>(x) * 3] = GetRValue(c);
      row[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(c);
      row[static_cast<std::size_t>(x) * 3 + 2] = GetBValue(c);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out before the compressor is destroyed and mem is freed.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return out;
}

// The left eight columns are red and the rest blue. LoadsJpeg samples columns 2 and 13, away from
// the edge where compression blurs colours.
COLORREF Halves(int x, int) { return x < 8 ? RGB(220, 30, 30) : RGB(30, 30, 220); }

// An icon image as a DIB: 24-bit colour rows and a 1-bit mask, both bottom-up.
Bytes DibIcon(int side, COLORREF colour, bool (*transparent)(int, int)) {
  Bytes b;
  // An info header with no file header in front, which is how icon images are stored.
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(side));
  // The height is doubled because an icon DIB counts its colour rows and its mask rows together.
  Put32(b, static_cast<std::uint32_t>(side * 2));
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  // Colour rows pad to four bytes, so side 16 takes 48 bytes. Mask rows pad to 32-bit words, so
  // side 16 or 32 takes 4 bytes.
  const int stride = (side * 3 + 3) / 4 * 4, maskStride = (side + 31) / 32 * 4;
  // Bottom-up order: the last image row is written first, and the mask below follows the same
  // order.
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; ++x) b.insert(b.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour)});
    for (int p = side * 3; p < stride; ++p) b.push_back(0);
  }
  for (int y = side - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(maskStride), 0);
    // A set bit marks a transparent pixel, most significant bit first: x = 0 sets 0x80 of byte 0,
    // and x = 9 sets 0x40 of byte 1.
    for (int x = 0; x < side; ++x)
      if (transparent(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes PngBytes(int side, COLORREF colour, BYTE alpha) {
  png_image image;
  // libpng's simplified API needs the structure zeroed before version is set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba;
  for (int i = 0; i < side * side; ++i) rgba.insert(rgba.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour), alpha});
  png_alloc_size_t size = 0;
  // The first call, given a null buffer, only reports the needed length in size. The second call
  // writes into a buffer of that length.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  // Trims the buffer to the byte count the second call reports.
  out.resize(size);
  return out;
}

// One image of an icon file: its side in pixels, the bit count written into its directory entry,
// and its encoded bytes (a DIB or a PNG).
struct IconEntry {
  int side;
  int bitCount;
  Bytes image;
};

// Builds an icon file: a 6-byte header, one 16-byte directory entry per image, then the images in
// the same order.
Bytes Ico(const std::vector<IconEntry>& entries) {
  Bytes b;
  Put16(b, 0);
  // Type 1 marks an icon file; the reserved field before it is 0.
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(entries.size()));
  // The first image starts after the header and the whole directory, so two entries give 6 + 32 =
  // 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const auto& e : entries) {
    // The width and height bytes cannot hold 256, so that size is written as 0.
    b.push_back(static_cast<unsigned char>(e.side == 256 ? 0 : e.side));
    b.push_back(static_cast<unsigned char>(e.side == 256 ? 0 : e.side));
    // Colour count and reserved byte.
    b.push_back(0);
    b.push_back(0);
    // Colour planes.
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(e.bitCount));
    Put32(b, static_cast<std::uint32_t>(e.image.size()));
    Put32(b, offset);
    offset += static_cast<std::uint32_t>(e.image.size());
  }
  // The images are appended in entry order, which keeps the offsets computed above correct.
  for (const auto& e : entries) b.insert(b.end(), e.image.begin(), e.image.end());
  return b;
}

// Marks only the top-left pixel as transparent.
bool Corner(int x, int y) { return x == 0 && y == 0; }
bool Nowhere(int, int) { return false; }

class PicturesTest : public ::testing::Test {
 protected:
  // Each test starts from a reset platform.
  void SetUp() override {
    platform::ResetPlatform();
    // The folder name includes the process id and the test name, so other runs and other tests use
    // other folders.
    dir_ = fs::temp_directory_path() /
           ("zeph_pictures_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The baseline for TearDown's leak check.
    gdiStart_ = platform::LiveGdiObjects();
  }
  void TearDown() override {
    // Every bitmap and icon a test made must be released by now, or these checks fail.
    EXPECT_EQ(platform::LiveGdiObjects(), gdiStart_);
    EXPECT_EQ(platform::LiveIcons(), 0);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path p = dir_ / name;
    // Binary mode writes the bytes unchanged. The stream is a temporary, so it is closed and
    // flushed before the path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  fs::path dir_;
  platform::GdiCounts gdiStart_;
};

TEST_F(PicturesTest, LoadsBottomUp24BitBmp) {
  resources::Canvas canvas(3, 2);
  canvas.Set(0, 0, {255, 0, 0});
  canvas.Set(2, 1, {0, 0, 255});
  canvas.Set(1, 1, {1, 2, 3});
  const std::string path = (dir_ / "pic.bmp").string();
  ASSERT_TRUE(canvas.Save(path.c_str()));
  PicturePtr pic = platform::LoadPicture(path);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Type(), vbPicTypeBitmap);
  ASSERT_EQ(pic->PixelWidth(), 3);
  ASSERT_EQ(pic->PixelHeight(), 2);
  auto s = pic->Pixels();
  EXPECT_EQ(s->Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(s->Pixel(2, 1), RGB(0, 0, 255));
  EXPECT_EQ(s->Pixel(1, 1), RGB(1, 2, 3));
  // A pixel that was never Set is expected to load as black.
  EXPECT_EQ(s->Pixel(1, 0), RGB(0, 0, 0));
  // The surface registered for the bitmap handle is the same object that Pixels returns.
  EXPECT_EQ(platform::SurfaceOfBitmap(pic->Handle()), s);
}

TEST_F(PicturesTest, LoadsTopDown32BitBmp) {
  PicturePtr pic = platform::LoadPicture(Write("top.bmp", TopDownBmp32(4, 3, Pattern)));
  ASSERT_TRUE(pic);
  // Every pixel is compared with Pattern, so rows read in the wrong order fail at y = 0 and y = 2.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pic->Pixels()->Pixel(x, y), Pattern(x, y)) << x << "," << y;
}

TEST_F(PicturesTest, LoadsJpeg) {
  PicturePtr pic = platform::LoadPicture(Write("skin.jpg", Jpeg(16, 8, Halves)));
  ASSERT_TRUE(pic);
  ASSERT_EQ(pic->PixelWidth(), 16);
  ASSERT_EQ(pic->PixelHeight(), 8);
  // Lossy compression shifts colours slightly, so each channel may differ by up to 8.
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 8;
  };
  EXPECT_TRUE(near(pic->Pixels()->Pixel(2, 4), RGB(220, 30, 30)));
  EXPECT_TRUE(near(pic->Pixels()->Pixel(13, 4), RGB(30, 30, 220)));
}

TEST_F(PicturesTest, DamagedOrMissingFilesGiveNoPicture) {
  Bytes jpeg = Jpeg(16, 8, Halves);
  Bytes bmp = TopDownBmp32(4, 3, Pattern);
  Bytes bmp8 = bmp;
  // The bit count sits 14 bytes into the info header, after the size, width and height (4 bytes
  // each) and the planes (2 bytes). The info header itself follows the 14-byte file header.
  bmp8[14 + 14] = 8;  // bit count
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"jpeg header only", Bytes(jpeg.begin(), jpeg.begin() + 20)},
      {"bmp cut short", Bytes(bmp.begin(), bmp.end() - 5)},
      {"bmp 8 bits", bmp8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses the same file name, overwriting the file each pass.
    EXPECT_FALSE(platform::LoadPicture(Write("bad.bin", c.bytes)));
  }
  EXPECT_FALSE(platform::LoadPicture((dir_ / "absent.jpg").string()));
  EXPECT_FALSE(platform::LoadPicture(""));
}

// Start-of-frame marker of a baseline JPEG: its height and width follow the precision byte.
void SetJpegSize(Bytes& jpeg, int width, int height) {
  // The bound i + 8 < size keeps all four written bytes inside the buffer. Only the first marker
  // found is changed.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
      jpeg[i + 6] = static_cast<unsigned char>(height);
      jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
      jpeg[i + 8] = static_cast<unsigned char>(width);
      return;
    }
  }
  // Reached only when no marker was found. It makes the calling test fail instead of passing on an
  // unchanged file.
  ADD_FAILURE() << "no start-of-frame marker";
}

TEST_F(PicturesTest, AJpegCutShortIsNoPicture) {
  const Bytes whole = Jpeg(64, 64, Pattern);
  // The whole file loads, so each failure below comes from the cut alone.
  ASSERT_TRUE(platform::LoadPicture(Write("whole.jpg", whole)));
  // Header and part of the scan: libjpeg would fill the rest with grey and warn.
  for (std::size_t keep : {whole.size() * 2 / 3, whole.size() - 2, whole.size() / 3}) {
    // Keeps two thirds of the file, all but the final two bytes (the end-of-image marker), and one
    // third.
    SCOPED_TRACE(keep);
    EXPECT_FALSE(platform::LoadPicture(Write("cut.jpg", Bytes(whole.begin(), whole.begin() + keep))));
  }
}

TEST_F(PicturesTest, DecodedAreaIsCheckedFromTheHeader) {
  // The cases put the area limit at 4096 x 4096 = 16,777,216 pixels: 16384 x 1024 has the same
  // area, and one more row or column fails. They also limit each side to 16384, since 16385 x 1
  // fails. Zero and negative sides fail too.
  const struct {
    std::int64_t w, h;
    bool ok;
  } cases[] = {
      {1, 1, true},         {4096, 4096, true},   {16384, 1024, true}, {3840, 2160, true},
      {4097, 4096, false},  {15677, 15677, false}, {16384, 1025, false}, {16385, 1, false},
      {0, 5, false},        {5, -1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::pictures::DecodableSize(c.w, c.h), c.ok) << c.w << "x" << c.h;

  // A few hundred bytes that claim 15677 x 15677 pixels (almost a gigabyte) are refused.
  Bytes huge = Jpeg(8, 8, Halves);
  // Only the header is patched and the data stays that of an 8 x 8 image, so the claimed size is
  // all that differs.
  SetJpegSize(huge, 15677, 15677);
  EXPECT_FALSE(platform::LoadPicture(Write("huge.jpg", huge)));
  // The decoder entry point refuses the same bytes directly, not only through the file loader.
  EXPECT_FALSE(platform::pictures::DecodeJpeg(huge.data(), huge.size()));
}

TEST_F(PicturesTest, AFifoOrDeviceIsNoPicture) {
  const std::string fifo = (dir_ / "skin.jpg").string();
  // Opening a FIFO for reading waits for a writer, so both calls run inside
  // ReturnsWithoutBlockingOn, which must report that they returned.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_TRUE(testsupport::ReturnsWithoutBlockingOn(fifo, [&] {
    EXPECT_FALSE(platform::LoadPicture(fifo));
    EXPECT_EQ(ExtractIconA(nullptr, fifo.c_str(), 0), nullptr);
  }));
  // A device that reads endlessly also gives no picture.
  EXPECT_FALSE(platform::LoadPicture("/dev/zero"));
}

TEST_F(PicturesTest, BackslashesInAPathAreSeparators) {
  fs::create_directories(dir_ / "skin");
  Write("skin/z.jpg", Jpeg(4, 4, Halves));
  // Backslashes after the folder must still lead to skin/z.jpg.
  EXPECT_TRUE(platform::LoadPicture(dir_.string() + "\\skin\\z.jpg"));
}

TEST_F(PicturesTest, SizeInHimetricAndBitmapFreedWithTheLastReference) {
  PicturePtr pic = platform::LoadPicture(Write("p.bmp", TopDownBmp32(16, 3, Pattern)));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Width(), 423);  // 16 px at 96 per inch
  // Height in himetric: 3 / 96 * 2540 = 79.375, giving 79.
  EXPECT_EQ(pic->Height(), 79);
  PicturePtr shared = pic;
  // The raw handle is kept so that, after each reset, the test can ask whether a surface is still
  // registered for it.
  HBITMAP bmp = pic->Handle();
  pic.reset();
  // shared still holds one reference, so the bitmap survives.
  EXPECT_TRUE(platform::SurfaceOfBitmap(bmp));
  shared.reset();
  EXPECT_FALSE(platform::SurfaceOfBitmap(bmp));
}

TEST_F(PicturesTest, ExtractIconTakesTheLargeIcon) {
  // An icon with 16- and 32-pixel images. Index 0 should give the 32-pixel one, whose top-left
  // pixel is transparent in the mask.
  const std::string path =
      Write("icon.ico", Ico({{16, 24, DibIcon(16, RGB(0, 255, 0), Nowhere)}, {32, 24, DibIcon(32, RGB(9, 8, 7), Corner)}}));
  HICON icon = ExtractIconA(nullptr, path.c_str(), 0);
  ASSERT_NE(icon, nullptr);
  const platform::IconImage* image = platform::GetIconImage(icon);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->pixels->Width(), 32);
  EXPECT_EQ(image->pixels->Pixel(5, 5), RGB(9, 8, 7));
  EXPECT_EQ(image->alpha[0], 0);  // the mask's corner
  // An opaque mask bit becomes alpha 255.
  EXPECT_EQ(image->alpha[1], 255);
  // The two images are sizes of one icon, so index 1 finds nothing.
  EXPECT_EQ(ExtractIconA(nullptr, path.c_str(), 1), nullptr);
  EXPECT_TRUE(DestroyIcon(icon));
  // A second DestroyIcon on the same handle fails because the icon is already gone.
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(PicturesTest, ExtractIconReadsPngImagesAndAnsiPaths) {
  // A non-ASCII file name tests path conversion. The only image is a 32-bit PNG with alpha 128.
  const std::string path = Write("图标.ico", Ico({{32, 32, PngBytes(32, RGB(1, 2, 3), 128)}}));
  const std::string ansi = platform::Utf8ToAnsi(path);
  // The ANSI form must differ from the UTF-8 path, or the conversion would go untested.
  ASSERT_NE(ansi, path);
  HICON icon = ExtractIconA(nullptr, ansi.c_str(), 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(platform::GetIconImage(icon)->pixels->Pixel(3, 3), RGB(1, 2, 3));
  // Partial alpha from the PNG is kept as it is.
  EXPECT_EQ(platform::GetIconImage(icon)->alpha[0], 128);
  // Released so that TearDown finds no live icon.
  DestroyIcon(icon);
}

TEST_F(PicturesTest, ExtractIconGivesZeroForAFileWithoutIconsAndOneForNoIconFile) {
  // A valid icon-file header with a count of zero images.
  Bytes none{0, 0, 1, 0, 0, 0};
  Bytes cut = Ico({{32, 24, DibIcon(32, RGB(9, 8, 7), Corner)}});
  // The 32-pixel image takes 40 + 96 * 32 + 4 * 32 = 3240 bytes. Dropping 40 leaves it shorter
  // than its directory entry claims.
  cut.resize(cut.size() - 40);
  EXPECT_EQ(ExtractIconA(nullptr, Write("none.ico", none).c_str(), 0), nullptr);
  EXPECT_EQ(ExtractIconA(nullptr, Write("cut.ico", cut).c_str(), 0), nullptr);
  // As on the real platform: a readable file that is no icon file gives 1, no handle.
  HICON notIcon = ExtractIconA(nullptr, Write("pic.ico", Jpeg(4, 4, Halves)).c_str(), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(notIcon), 1u);
  // Value 1 has no icon image behind it, and DestroyIcon refuses it.
  EXPECT_EQ(platform::GetIconImage(notIcon), nullptr);
  EXPECT_EQ(DestroyIcon(notIcon), FALSE);
  EXPECT_EQ(ExtractIconA(nullptr, (dir_ / "absent.ico").string().c_str(), 0), nullptr);
  // A null path gives no handle either.
  EXPECT_EQ(ExtractIconA(nullptr, nullptr, 0), nullptr);
}

TEST_F(PicturesTest, OleCreatePictureIndirectMakesAnIconPicture) {
  const std::string path = Write("o.ico", Ico({{32, 24, DibIcon(32, RGB(9, 8, 7), Nowhere)}}));
  HICON icon = ExtractIconA(nullptr, path.c_str(), 0);
  ASSERT_NE(icon, nullptr);
  PICTDESC desc{16, PICTYPE_ICON, icon, 0};
  PicturePtr picture;
  // Passing TRUE hands the icon to the picture, so resetting the picture destroys the icon.
  ASSERT_EQ(OleCreatePictureIndirect(&desc, TRUE, &picture), S_OK);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Type(), vbPicTypeIcon);
  // Icon returns the exact handle that was given.
  EXPECT_EQ(picture->Icon(), icon);
  picture.reset();  // owned: the icon goes with it
  EXPECT_EQ(platform::GetIconImage(icon), nullptr);

  // The handle is not looked at: 1, ExtractIconA's answer for no icon file, makes a
  // picture without pixels.
  PICTDESC bogus{16, PICTYPE_ICON, reinterpret_cast<HICON>(std::uintptr_t{1}), 0};
  PicturePtr odd;
  ASSERT_EQ(OleCreatePictureIndirect(&bogus, TRUE, &odd), S_OK);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->Pixels(), nullptr);
  EXPECT_EQ(odd->PixelWidth(), 0);
  odd.reset();
  PicturePtr none;
  PICTDESC null{16, PICTYPE_ICON, nullptr, 0};
  // A null icon handle is refused with E_INVALIDARG, and the output stays null.
  EXPECT_EQ(OleCreatePictureIndirect(&null, TRUE, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  PICTDESC bitmap{16, vbPicTypeBitmap, icon, 0};
  // The bitmap type is refused as well, with the same error.
  EXPECT_EQ(OleCreatePictureIndirect(&bitmap, TRUE, &none), E_INVALIDARG);
}

TEST_F(PicturesTest, IconPictureOwnsItsIconWhenAsked) {
  const std::string path = Write("i.ico", Ico({{32, 24, DibIcon(32, RGB(9, 8, 7), Nowhere)}}));
  // Two extractions from one file give two separate icons: one to be owned by a picture, one kept
  // by the test.
  HICON owned = ExtractIconA(nullptr, path.c_str(), 0);
  HICON kept = ExtractIconA(nullptr, path.c_str(), 0);
  {
    PicturePtr a = Picture::FromIcon(owned, true);
    PicturePtr b = Picture::FromIcon(kept, false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Type(), vbPicTypeIcon);
    EXPECT_EQ(a->Icon(), owned);
    // An icon picture has no bitmap handle.
    EXPECT_EQ(a->Handle(), nullptr);
    EXPECT_EQ(a->PixelWidth(), 32);
    // 32 / 96 * 2540 = 846.67 becomes 847, and 16 pixels gave 423 from 423.33, so himetric sizes
    // round to nearest.
    EXPECT_EQ(a->Width(), 847);
  }
  // Leaving the scope released both pictures. Only the owned icon went with its picture.
  EXPECT_FALSE(platform::GetIconImage(owned));
  // The kept icon survives its picture and must be destroyed here, or TearDown's live-icon check
  // fails.
  EXPECT_TRUE(DestroyIcon(kept));
  // A null icon gives no picture.
  EXPECT_FALSE(Picture::FromIcon(nullptr, true));
}

// The scroll bar's strip, compiled into zephplayer.
class ScrollBarStripTest : public PicturesTest {
 protected:
  // The base SetUp runs first, so the reset and the GDI baseline come before the resource is
  // loaded.
  void SetUp() override {
    PicturesTest::SetUp();
    platform::SetResourceProgram("zephplayer");
    // Bitmap resource 103 of the program selected on the line above.
    pic_ = platform::LoadResPicture(103);
    ASSERT_TRUE(pic_);
    s_ = pic_->Pixels();
  }
  void TearDown() override {
    // The surface and the picture hold the bitmap, so they are released before the base TearDown
    // counts GDI objects.
    s_.reset();
    pic_.reset();
    PicturesTest::TearDown();
  }
  // Sum of all channels over rows [top, top + rows).
  long Light(int top, int rows) const {
    // Every row is read across 16 columns, so one row sums to at most 16 * 3 * 255 = 12240.
    long sum = 0;
    for (int y = top; y < top + rows; ++y)
      for (int x = 0; x < 16; ++x) sum += GetRValue(s_->Pixel(x, y)) + GetGValue(s_->Pixel(x, y)) + GetBValue(s_->Pixel(x, y));
    return sum;
  }
  std::vector<COLORREF> Rows(int top, int rows) const {
    std::vector<COLORREF> v;
    for (int y = top; y < top + rows; ++y)
      for (int x = 0; x < 16; ++x) v.push_back(s_->Pixel(x, y));
    return v;
  }
  // Pixels of row y brighter than the arrow body at its left edge.
  int Marked(int y) const {
    // Column 2 stands for the arrow body. Only red is compared: a pixel counts when its red is
    // higher than the body's.
    const COLORREF body = s_->Pixel(2, y);
    int n = 0;
    for (int x = 0; x < 16; ++x) n += GetRValue(s_->Pixel(x, y)) > GetRValue(body);
    return n;
  }
  PicturePtr pic_;
  std::shared_ptr<Surface> s_;
};

TEST_F(ScrollBarStripTest, SizeAndNoKeyColour) {
  EXPECT_EQ(pic_->PixelWidth(), 16);
  // 130 rows: three 16-row up-arrow states (0 to 47), two 2-row track states (48 to 51), three
  // 10-row thumb states (52 to 81) and three 16-row down-arrow states (82 to 129).
  EXPECT_EQ(pic_->PixelHeight(), 130);
  // Magenta, used as the key colour, must appear nowhere in the strip.
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_NE(s_->Pixel(x, y), RGB(255, 0, 255)) << x << "," << y;
}

TEST_F(ScrollBarStripTest, HoverIsLighterAndPressedDarker) {
  struct Part {
    const char* name;
    int normal, hover, pressed, rows;
  };
  // The first row of each state of each part. The track has no hover state, marked -1, and spans 2
  // rows.
  const Part parts[] = {
      {"up arrow", 0, 16, 32, 16},
      {"thumb", 52, 62, 72, 10},
      {"down arrow", 82, 98, 114, 16},
      {"track", 48, -1, 50, 2},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.name);
    EXPECT_GT(Light(p.normal, p.rows), Light(p.pressed, p.rows));
    EXPECT_GT(Light(p.normal, p.rows), 0);
    if (p.hover >= 0) {
      EXPECT_GT(Light(p.hover, p.rows), Light(p.normal, p.rows));
    }
  }
}

TEST_F(ScrollBarStripTest, ArrowsPointTheirWayOnARoundedSquare) {
  // The tops of the three up-arrow states.
  for (int top : {0, 16, 32}) {
    SCOPED_TRACE(top);
    EXPECT_GT(Marked(top + 9), Marked(top + 6));  // widest at the bottom: points up
    EXPECT_GT(Marked(top + 6), 0);
    EXPECT_EQ(s_->Pixel(0, top), RGB(0, 0, 0));  // black around the square
    EXPECT_EQ(s_->Pixel(1, top + 1), RGB(0, 0, 0));  // a rounded corner
    // Column 1 at row 7 lies inside the square, not on the black edge.
    EXPECT_NE(s_->Pixel(1, top + 7), RGB(0, 0, 0));
  }
  for (int top : {82, 98, 114}) {
    SCOPED_TRACE(top);
    EXPECT_GT(Marked(top + 6), Marked(top + 9));  // points down
    EXPECT_GT(Marked(top + 9), 0);
  }
}

TEST_F(ScrollBarStripTest, ThumbHasCapsAndAnEvenMiddle) {
  // Each thumb state spans 10 rows from its top, with caps at rows 0 and 9.
  for (int top : {52, 62, 72}) {
    SCOPED_TRACE(top);
    EXPECT_EQ(Rows(top + 4, 1), Rows(top + 5, 1));  // the stretched rows
    EXPECT_NE(Rows(top, 1), Rows(top + 4, 1));      // rounded caps
    EXPECT_NE(Rows(top + 9, 1), Rows(top + 4, 1));
  }
  // Each 2-row track state is the same from top to bottom.
  EXPECT_EQ(Rows(48, 1), Rows(49, 1));
  EXPECT_EQ(Rows(50, 1), Rows(51, 1));
}

TEST_F(PicturesTest, CompiledInIconsAndBitmapsHaveIdsOfTheirOwn) {
  // Static, because the table points into these vectors, which must outlive the registration. The
  // registration runs once per process even if the test repeats.
  static const Bytes icon =
      Ico({{16, 24, DibIcon(16, RGB(0, 255, 0), Nowhere)}, {32, 24, DibIcon(32, RGB(9, 8, 7), Corner)}});
  static const Bytes bitmap = TopDownBmp32(4, 3, Pattern);
  // Both entries use id 7; the type asked for decides which one is found.
  static const platform::ResourceBitmap table[] = {{7, icon.data(), icon.size()}, {7, bitmap.data(), bitmap.size()}};
  static const bool registered = platform::RegisterProgramBitmaps("IconTest", table, 2);
  ASSERT_TRUE(registered);
  platform::SetResourceProgram("IconTest");

  // vbResIcon selects the icon entry, and the 32-pixel image is expected, as with ExtractIconA.
  PicturePtr i = platform::LoadResPicture(7, vbResIcon);
  ASSERT_TRUE(i);
  EXPECT_EQ(i->Type(), vbPicTypeIcon);
  const platform::IconImage* image = platform::GetIconImage(i->Icon());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels->Width(), 32) << "the large icon";
  EXPECT_EQ(image->pixels->Pixel(5, 5), RGB(9, 8, 7));
  EXPECT_EQ(image->alpha[0], 0);
  EXPECT_EQ(image->alpha[1], 255);

  // Without a type argument, the bitmap with the same id is found.
  PicturePtr b = platform::LoadResPicture(7);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Type(), vbPicTypeBitmap);
  EXPECT_EQ(b->PixelWidth(), 4);

  // There is no entry with id 8.
  EXPECT_FALSE(platform::LoadResPicture(8, vbResIcon));
  EXPECT_FALSE(platform::LoadResPicture(7, 2));  // no cursors
  const HICON handle = i->Icon();
  i.reset();
  EXPECT_FALSE(platform::GetIconImage(handle)) << "the picture owned its icon";
}

TEST_F(PicturesTest, ResourceLookup) {
  platform::SetResourceProgram("zephplayer");
  // 103 exists as a bitmap; asked for as type 1, it finds nothing.
  EXPECT_TRUE(platform::LoadResPicture(103));
  EXPECT_FALSE(platform::LoadResPicture(9999));
  EXPECT_FALSE(platform::LoadResPicture(103, 1));  // an icon resource
  platform::SetResourceProgram("no such program");
  // Once the program name is one with no registered resources, the same id finds nothing.
  EXPECT_FALSE(platform::LoadResPicture(103));
}

}  // namespace
