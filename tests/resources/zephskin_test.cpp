// The skin the build draws into the program folder, read back through the platform's
// picture loader and icon extraction as the main window reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/pictures/pictures.h"
#include "resources/palette.h"
#include "resources/zephskin/skin.h"

namespace {

namespace fs = std::filesystem;
namespace p = resources::palette;
using platform::Surface;
using resources::Rgb;
using zephskin::kPictures;
using zephskin::kProbeTolerance;
using zephskin::SkinPicture;

// parent_path drops the last component of the build-defined ZEPH_SKIN_FOLDER path. Load appends
// zephskin::kSkinFolder back onto it, while the icon is looked up in this folder itself.
const fs::path kFolder = fs::path(ZEPH_SKIN_FOLDER).parent_path();  // the program folder

// Returns the decoded pixels of one skin file, or nullptr when the platform loader gives no
// picture, so callers assert on the result before reading pixels.
std::shared_ptr<Surface> Load(const char* file) {
  platform::PicturePtr pic = platform::LoadPicture((kFolder / zephskin::kSkinFolder / file).string());
  return pic ? pic->Pixels() : nullptr;
}

// Chebyshev distance: the largest of the three per-channel differences. For example, RGB(10,20,30)
// against {13,15,30} gives max(3,5,0) = 5. Every tolerance in these tests is compared against this
// value.
int Distance(COLORREF c, Rgb want) {
  return std::max({std::abs(GetRValue(c) - want.r), std::abs(GetGValue(c) - want.g), std::abs(GetBValue(c) - want.b)});
}
// The same measure between two table colours, used to check that the probe colours of different
// frames are far apart.
int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

class SkinTest : public ::testing::Test {
 protected:
  // Resetting before and after each test keeps platform state from carrying over between tests,
  // such as the count of live icons checked at the end of the icon test.
  void SetUp() override { platform::ResetPlatform(); }
  void TearDown() override { platform::ResetPlatform(); }
};

TEST_F(SkinTest, TheFolderHoldsExactlyTheTablesFilesInTheirLetterCase) {
  // std::set compares names byte for byte, so an extra file in the skin folder or a name whose
  // letter case differs from the table makes the sets differ. The icon sits beside the skin
  // folder, not in it, so it is checked on its own.
  std::set<std::string> found, want;
  for (const auto& entry : fs::directory_iterator(kFolder / zephskin::kSkinFolder))
    found.insert(entry.path().filename());
  for (const SkinPicture& pic : kPictures) want.insert(pic.file);
  EXPECT_EQ(found, want);
  // Pins the table's own size: a row lost from both the table and the folder would still let the
  // set comparison pass.
  EXPECT_EQ(want.size(), 14u);
  EXPECT_TRUE(fs::is_regular_file(kFolder / zephskin::kIconFile));
}

TEST_F(SkinTest, EveryPictureLoadsAtItsSizeAsWholeFrames) {
  for (const SkinPicture& pic : kPictures) {
    SCOPED_TRACE(pic.file);
    const auto s = Load(pic.file);
    ASSERT_TRUE(s);
    // The row's Width() is the whole strip with all frames side by side, and every picture is
    // exactly one bar high.
    EXPECT_EQ(s->Width(), pic.Width());
    EXPECT_EQ(s->Height(), zephskin::kBarHeight);
    EXPECT_TRUE(pic.frames == 1 || pic.frames == 3);
  }
}

TEST_F(SkinTest, EveryPictureKeepsFullColourResolution) {
  // The frame header of each JPEG: three components, each sampled 1 x 1 (4:4:4), so thin
  // coloured lines and flat probes keep their colour.
  for (const SkinPicture& pic : kPictures) {
    SCOPED_TRACE(pic.file);
    std::ifstream in(kFolder / zephskin::kSkinFolder / pic.file, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(b.size(), 4u);
    ASSERT_EQ(b[0], 0xFF);
    ASSERT_EQ(b[1], 0xD8);
    // Segment walk: each segment is 0xFF, a marker byte, then a big-endian length that counts its
    // own two bytes but not the marker, so the next segment starts at at + 2 + length. The loop
    // stops at a byte that is not 0xFF, at the end of the buffer, or once a frame header is read.
    std::size_t at = 2;
    bool found = false;
    while (at + 4 <= b.size() && b[at] == 0xFF && !found) {
      const int marker = b[at + 1];
      const std::size_t length = static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
      // Baseline, extended and progressive frame headers share one layout after the length:
      // precision, height, width and component count, then three bytes per component. The middle
      // byte of each component's three holds its sampling factors, hence sof[6 + 3c + 1].
      if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
        ASSERT_LE(at + 2 + length, b.size());
        const unsigned char* sof = b.data() + at + 4;
        EXPECT_EQ(sof[1] << 8 | sof[2], 41) << "height";
        EXPECT_EQ(sof[3] << 8 | sof[4], pic.Width()) << "width";
        ASSERT_EQ(sof[5], 3) << "components";
        for (int c = 0; c < 3; ++c) EXPECT_EQ(sof[6 + 3 * c + 1], 0x11) << "component " << c;
        found = true;
      }
      at += 2 + length;
    }
    EXPECT_TRUE(found) << "no frame header";
  }
}

TEST_F(SkinTest, TheSizesTheWindowCopiesFrom) {
  struct Case {
    const char* file;
    int frameWidth, frames;
  };
  // Each strip is its frame width times its frame count, e.g. Close.jpg is 32 × 3 = 96 px. These
  // widths are checked here independently of the table.
  for (const Case c : {Case{"Z.jpg", 8, 1}, Case{"Y.jpg", 8, 1}, Case{"Close.jpg", 32, 3}, Case{"max-1.jpg", 30, 3},
                       Case{"max-2.jpg", 30, 3}, Case{"min.jpg", 32, 3}, Case{"hp.jpg", 34, 3},
                       Case{"logo.jpg", 150, 1}, Case{"bf.jpg", 107, 3}, Case{"pk.jpg", 107, 3}, Case{"zb.jpg", 107, 3},
                       Case{"jp.jpg", 107, 3}, Case{"lbl.jpg", 455, 1}}) {
    SCOPED_TRACE(c.file);
    const auto s = Load(c.file);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Width(), c.frameWidth * c.frames);
    EXPECT_EQ(s->Height(), 41);
  }
  // The middle is copied 1:1 for the window's width less the caps, up to a 3840-px screen.
  const auto middle = Load("biaotilan.jpg");
  ASSERT_TRUE(middle);
  // 3840 − 16 = 3824 px, the screen width less the two 8-px caps.
  EXPECT_GE(middle->Width(), 3840 - 16);
}

TEST_F(SkinTest, EachFrameShowsItsColourAroundItsProbe) {
  for (const SkinPicture& pic : kPictures) {
    const auto s = Load(pic.file);
    ASSERT_TRUE(s) << pic.file;
    for (int f = 0; f < pic.frames; ++f) {
      SCOPED_TRACE(std::string(pic.file) + " frame " + std::to_string(f));
      const zephskin::Probe& probe = pic.probe[f];
      const int r = zephskin::kProbeRadius;
      int worst = 0;
      // A square of side 2 × kProbeRadius + 1 around the probe is clipped to rows 0–40 and to the
      // frame's own columns, so a probe near a frame edge never reads the neighbouring frame.
      // Frame f starts at f × frameWidth, e.g. column 64 for frame 2 of a 32-px strip. Only the
      // worst pixel in the square is held to the tolerance.
      for (int y = std::max(0, probe.y - r); y <= std::min(40, probe.y + r); ++y)
        for (int x = std::max(0, probe.x - r); x <= std::min(pic.frameWidth - 1, probe.x + r); ++x)
          worst = std::max(worst, Distance(s->Pixel(f * pic.frameWidth + x, y), probe.colour));
      EXPECT_LE(worst, kProbeTolerance);
    }
  }
}

TEST_F(SkinTest, TheFramesOfAStripAreToldApartByTheirProbes) {
  for (const SkinPicture& pic : kPictures) {
    const auto s = Load(pic.file);
    ASSERT_TRUE(s) << pic.file;
    for (int a = 0; a < pic.frames; ++a)
      for (int b = a + 1; b < pic.frames; ++b) {
        SCOPED_TRACE(std::string(pic.file) + " frames " + std::to_string(a) + " and " + std::to_string(b));
        // Colours more than twice the tolerance apart mean no pixel can lie within tolerance of
        // both, so a probe read can match only one frame.
        EXPECT_GT(Distance(pic.probe[a].colour, pic.probe[b].colour), 2 * kProbeTolerance);
        const zephskin::Probe& pa = pic.probe[a];
        const zephskin::Probe& pb = pic.probe[b];
        // This checks the pixels as well as the table: a strip with two identical frames fails
        // here even if its table colours differ.
        EXPECT_GT(Distance(s->Pixel(a * pic.frameWidth + pa.x, pa.y), pb.colour), kProbeTolerance);
        EXPECT_GT(Distance(s->Pixel(b * pic.frameWidth + pb.x, pb.y), pa.colour), kProbeTolerance);
      }
  }
}

TEST_F(SkinTest, AtRestEveryPieceMeetsTheBarWithoutASeam) {
  // Where a piece's normal frame meets the middle (or a neighbour), each row matches the
  // middle's row: the bar's profile runs through every join.
  const auto middle = Load("biaotilan.jpg");
  ASSERT_TRUE(middle);
  struct Edge {
    const char* file;
    int x;  // a column of the normal frame that borders another piece
  };
  // Columns are in strip coordinates. 106 + 107 = 213 and 106 + 214 = 320 are the last columns of
  // frames 1 and 2 of a 107-px tab strip, so those edges are checked in the hover and selected
  // states too.
  for (const Edge e :
       {Edge{"Z.jpg", 7},     Edge{"Y.jpg", 0},          Edge{"logo.jpg", 0},       Edge{"logo.jpg", 149},
        Edge{"Close.jpg", 0}, Edge{"Close.jpg", 31},     Edge{"max-1.jpg", 0},      Edge{"max-1.jpg", 29},
        Edge{"max-2.jpg", 0}, Edge{"max-2.jpg", 29},     Edge{"min.jpg", 0},        Edge{"min.jpg", 31},
        Edge{"hp.jpg", 0},    Edge{"hp.jpg", 33},        Edge{"bf.jpg", 1},         Edge{"bf.jpg", 106},
        Edge{"jp.jpg", 106},  Edge{"bf.jpg", 106 + 107}, Edge{"bf.jpg", 106 + 214}, Edge{"zb.jpg", 106 + 214}}) {
    SCOPED_TRACE(std::string(e.file) + " column " + std::to_string(e.x));
    const auto s = Load(e.file);
    ASSERT_TRUE(s);
    for (int y = 0; y < 41; ++y) {
      // Column 100 of the middle strip gives the bar's reference profile row by row, and each
      // listed column must match it within tolerance on all 41 rows.
      const COLORREF want = middle->Pixel(100, y);
      EXPECT_LE(Distance(s->Pixel(e.x, y), Rgb{GetRValue(want), GetGValue(want), GetBValue(want)}), kProbeTolerance)
          << "row " << y;
    }
  }
}

// The title bar at rest, painted from the skin in the window's order: caps, middle, caption
// buttons, logo, then the tabs with tab 0 or tab 1 selected.
class TitleBar {
 public:
  // Copies run in order and later ones overwrite earlier ones. The middle spans 8 to w − 9, then
  // buttons, logo and tabs paint over it. The logo covers the left cap's columns 6 and 7, and each
  // 107-px tab overlaps the next 100-px slot by 7 columns, which the later tab wins. At w = 980: Y
  // at 972, Close at 948, maximise at 918, minimise at 886, hp at 852.
  TitleBar(int width, bool maximised, bool browse) : bar_(width, 41) {
    const int w = width;
    Copy("Z.jpg", 0, 8, 0);
    Copy("Y.jpg", w - 8, 8, 0);
    Copy("biaotilan.jpg", 8, w - 16, 0);
    Copy("Close.jpg", w - 32, 32, 0);
    Copy(maximised ? "max-2.jpg" : "max-1.jpg", w - 62, 30, 0);
    Copy("min.jpg", w - 94, 32, 0);
    Copy("hp.jpg", w - 128, 34, 0);
    Copy("logo.jpg", 6, 150, 0);
    // Source x 214 is frame 2 (2 × 107), the selected frame. Tab 0 (bf) is selected in player
    // mode, tab 1 (pk) in browse mode.
    Copy("bf.jpg", 180, 107, browse ? 0 : 214);
    Copy("pk.jpg", 280, 107, browse ? 214 : 0);
    Copy("zb.jpg", 380, 107, 0);
    Copy("jp.jpg", 480, 107, 0);
  }
  const Surface& Pixels() const { return bar_; }
  // Set false by Copy when a file fails to load or is narrower than the requested span, e.g. a
  // middle strip under w − 16 px. Tests assert it before reading pixels.
  bool ok = true;

 private:
  void Copy(const char* file, int dx, int w, int sx) {
    const auto s = Load(file);
    // Nothing of a short or missing piece is drawn; the failure shows only through ok.
    if (!s || sx + w > s->Width()) {
      ok = false;
      return;
    }
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < w; ++x) bar_.SetPixel(dx + x, y, s->Pixel(sx + x, y));
  }
  Surface bar_;
};

TEST_F(SkinTest, TheRestingTitleBarShowsEachPiecesProbeAndJoinsWithoutSeams) {
  struct Case {
    int width;
    bool maximised, browse;
  };
  for (const Case c :
       {Case{980, false, false}, Case{980, false, true}, Case{1920, true, false}, Case{3840, true, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + (c.maximised ? " maximised" : "") + (c.browse ? " browse" : " player"));
    const TitleBar bar(c.width, c.maximised, c.browse);
    ASSERT_TRUE(bar.ok);
    const Surface& s = bar.Pixels();
    const int w = c.width;
    // For one piece placed at dx, reads the bar at dx plus that frame's table probe. Frame 2 for
    // the selected tab matches the source x 214 the constructor used.
    auto probe = [&](const char* file, int dx, int frame) {
      const SkinPicture* pic = zephskin::FindPicture(file);
      ASSERT_TRUE(pic) << file;
      const zephskin::Probe& pr = pic->probe[frame];
      EXPECT_LE(Distance(s.Pixel(dx + pr.x, pr.y), pr.colour), kProbeTolerance) << file;
    };
    probe("Z.jpg", 0, 0);
    probe("Y.jpg", w - 8, 0);
    probe("biaotilan.jpg", 8, 0);
    probe("Close.jpg", w - 32, 0);
    probe(c.maximised ? "max-2.jpg" : "max-1.jpg", w - 62, 0);
    probe("min.jpg", w - 94, 0);
    probe("hp.jpg", w - 128, 0);
    probe("logo.jpg", 6, 0);
    probe("bf.jpg", 180, c.browse ? 0 : 2);
    probe("pk.jpg", 280, c.browse ? 2 : 0);
    probe("zb.jpg", 380, 0);
    probe("jp.jpg", 480, 0);
    // Every join of two pieces: the columns either side agree on every row.
    for (int x : {6, 8, 156, 587, w - 128, w - 94, w - 62, w - 32, w - 8}) {
      for (int y = 0; y < 41; ++y) {
        const COLORREF a = s.Pixel(x - 1, y);
        EXPECT_LE(Distance(s.Pixel(x, y), Rgb{GetRValue(a), GetGValue(a), GetBValue(a)}), kProbeTolerance)
            << "join at x " << x << ", row " << y;
      }
    }
    // Only the 980-wide bars are written as PNGs to the test temp folder, and no assertion reads
    // them back.
    if (c.width == 980) s.SavePng(::testing::TempDir() + "/title_bar_" + (c.browse ? "browse" : "player") + ".png");
  }
}

// The number of pixels in a box that stand out from a colour by more than 60 on a channel.
int Inked(const Surface& s, int x0, int y0, int x1, int y1, Rgb ground) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += Distance(s.Pixel(x, y), ground) > 60;
  return n;
}

TEST_F(SkinTest, CaptionButtonsAndTabsCarryTheirGlyphsAndCaptionsInEveryFrame) {
  for (const SkinPicture& pic : kPictures) {
    // Only the three-frame strips, the caption buttons and tabs, carry glyphs. Tabs are told apart
    // from buttons by their 107-px frames.
    if (pic.frames != 3) continue;
    const auto s = Load(pic.file);
    ASSERT_TRUE(s) << pic.file;
    const bool tab = pic.frameWidth == 107;
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(std::string(pic.file) + " frame " + std::to_string(f));
      const int left = f * pic.frameWidth;
      // Four captions' worth of strokes, or one glyph's, in the middle of the frame.
      const int ink = tab ? Inked(*s, left + 15, 10, left + 85, 30, pic.probe[f].colour)
                          : Inked(*s, left + 5, 12, left + pic.frameWidth - 6, 23, pic.probe[f].colour);
      // Tabs need more than 150 inked pixels in their 71 × 21 box. Buttons need more than 8 in
      // rows 12–23.
      EXPECT_GT(ink, tab ? 150 : 8);
      // The rows of the probes stay clear of glyphs.
      EXPECT_EQ(tab ? Inked(*s, left + 2, 20, left + 16, 35, pic.probe[f].colour)
                    : Inked(*s, left + 2, 24, left + pic.frameWidth - 3, 39, pic.probe[f].colour),
                0);
    }
    if (tab) {
      // Only the selected frame has the accent underline.
      for (int f = 0; f < 3; ++f) {
        // Column 50, row 38 of each tab frame lies in the underline. Only frame 2, the selected
        // one, may come within 24 of the accent.
        const COLORREF under = s->Pixel(f * 107 + 50, 38);
        EXPECT_EQ(Distance(under, p::kAccent) <= 24, f == 2) << pic.file << " frame " << f;
      }
    }
  }
}

TEST_F(SkinTest, TheBottomBarsStripSitsOnTheBarsBackgroundWithoutASeam) {
  const auto strip = Load("lbl.jpg");
  ASSERT_TRUE(strip);
  // The bar's background, compiled into the main program.
  platform::PicturePtr bar = platform::LoadResPicture(108);
  ASSERT_TRUE(bar);
  const auto background = bar->Pixels();
  ASSERT_EQ(background->Height(), 41);
  // Columns 0 and 454 are the strip's two ends, where it meets the bar background on either side.
  for (int x : {0, 454})
    for (int y = 0; y < 41; ++y) {
      const COLORREF want = background->Pixel(x, y);
      EXPECT_LE(Distance(strip->Pixel(x, y), Rgb{GetRValue(want), GetGValue(want), GetBValue(want)}), kProbeTolerance)
          << x << "," << y;
      // A limit of 0 demands an exact match between the resource's pixels and the palette rows.
      EXPECT_LE(Distance(want, p::BottomBarRow(y)), 0) << "the background is the palette's rows";
    }
}

TEST_F(SkinTest, TheIconLoadsThroughThePlatformsIconPathAtEverySide) {
  const std::string path = (kFolder / zephskin::kIconFile).string();
  HICON icon = ExtractIconA(nullptr, path.c_str(), 0);
  ASSERT_NE(icon, nullptr);
  // ExtractIcon returns 1 when the file holds no icon, so only values above 1 are usable handles.
  ASSERT_GT(reinterpret_cast<std::uintptr_t>(icon), 1u);
  platform::PicturePtr picture = platform::Picture::FromIcon(icon, true);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Type(), vbPicTypeIcon);
  const platform::IconImage* image = platform::GetIconImage(icon);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->pixels->Width(), 32);
  ASSERT_EQ(image->pixels->Height(), 32);
  // Alpha is stored row-major, 32 values per row.
  auto alpha = [&](int x, int y) { return image->alpha[static_cast<std::size_t>(y * 32 + x)]; };
  EXPECT_EQ(alpha(0, 0), 0) << "rounded corners";
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
  EXPECT_EQ(alpha(16, 3), 255);
  EXPECT_LE(Distance(image->pixels->Pixel(16, 16), Rgb{255, 255, 255}), 8) << "the play mark";
  const COLORREF ground = image->pixels->Pixel(5, 16);
  EXPECT_GT(GetRValue(ground), 200) << "the accent ground";
  EXPECT_LT(GetBValue(ground), 80);
  picture.reset();
  EXPECT_EQ(platform::LiveIcons(), 0) << "the picture owned the icon";

  // The directory lists every side, square and 32-bit.
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(bytes.size(), 6u);
  // The icon file header holds two little-endian words, then the image count in bytes 4–5. Each
  // 16-byte directory entry follows from offset 6.
  const std::size_t count = bytes[4] | bytes[5] << 8;
  ASSERT_EQ(count, std::size(zephskin::kIconSides));
  ASSERT_GE(bytes.size(), 6 + 16 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* e = bytes.data() + 6 + 16 * i;
    // A width byte of 0 stands for 256. The height byte must equal the width byte, and bytes 6–7
    // hold the bit count.
    const int side = e[0] ? e[0] : 256;
    EXPECT_EQ(side, zephskin::kIconSides[i]);
    EXPECT_EQ(e[1], e[0]);
    EXPECT_EQ(e[6] | e[7] << 8, 32);
    // The largest is a PNG, as large icons are stored; the others are 32-bit DIBs.
    const std::size_t offset = e[12] | e[13] << 8 | e[14] << 16 | static_cast<std::size_t>(e[15]) << 24;
    ASSERT_LT(offset + 8, bytes.size());
    if (side == 256)
      EXPECT_EQ(std::string(bytes.begin() + offset, bytes.begin() + offset + 8), "\x89PNG\r\n\x1a\n");
    else
      EXPECT_EQ(bytes[offset], 40) << "a DIB header";
  }
}

}  // namespace
