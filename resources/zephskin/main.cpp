// Draws the main window's skin into a program folder at build time:
//   zephskin_drawer PROGRAM_FOLDER/zephskin
// writes skin/*.jpg and icon.ico there. Before writing, it checks each picture against the
// table in skin.h (size, and a flat probe square in every frame), so that a change of
// design that breaks what the window and its tests rely on fails the build.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "resources/jpeg_writer.h"
#include "resources/zephskin/drawers.h"
#include "resources/zephskin/skin.h"

namespace {

using resources::Canvas;
using zephskin::Glyph;

Canvas Draw(std::string_view file, const resources::Type& type) {
  using namespace zephskin;
  if (file == "biaotilan.jpg") return TitleMiddle();
  if (file == "Z.jpg") return LeftCap();
  if (file == "Y.jpg") return RightCap();
  if (file == "Close.jpg") return CaptionButton(Glyph::kClose, 32);
  if (file == "max-1.jpg") return CaptionButton(Glyph::kMaximise, 30);
  if (file == "min.jpg") return CaptionButton(Glyph::kMinimise, 32);
  if (file == "hp.jpg") return CaptionButton(Glyph::kFeedback, 34);
  if (file == "max-2.jpg") return CaptionButton(Glyph::kRestore, 30);
  if (file == "bf.jpg") return Tab(type, U"播放窗口");
  if (file == "pk.jpg") return Tab(type, U"片库首页");
  if (file == "zb.jpg") return Tab(type, U"电视直播");
  if (file == "jp.jpg") return Tab(type, U"精品推荐");
  if (file == "lbl.jpg") return BottomStrip(type);
  if (file == "logo.jpg") return Logo(type);
  return Canvas(0, 0);
}

// Empty when the picture fits its row of the table; otherwise what is wrong.
std::string Check(const zephskin::SkinPicture& pic, const Canvas& c) {
  if (c.Width() != pic.Width() || c.Height() != zephskin::kBarHeight)
    return "is " + std::to_string(c.Width()) + " x " + std::to_string(c.Height()) + ", not " +
           std::to_string(pic.Width()) + " x " + std::to_string(zephskin::kBarHeight);
  for (int f = 0; f < pic.frames; ++f) {
    const zephskin::Probe& probe = pic.probe[f];
    const int r = zephskin::kProbeRadius;
    for (int y = probe.y - r; y <= probe.y + r; ++y)
      for (int x = probe.x - r; x <= probe.x + r; ++x) {
        if (x < 0 || y < 0 || x >= pic.frameWidth || y >= c.Height()) continue;
        const resources::Rgb got = c.Get(f * pic.frameWidth + x, y);
        const int off = std::max({std::abs(got.r - probe.colour.r), std::abs(got.g - probe.colour.g),
                                  std::abs(got.b - probe.colour.b)});
        if (off > zephskin::kProbeFlatness)
          return "frame " + std::to_string(f) + " is not flat around its probe at (" + std::to_string(x) + ", " +
                 std::to_string(y) + ")";
      }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER/zephskin\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out / "skin", ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot make %s: %s\n", argv[0], (out / "skin").c_str(), ec.message().c_str());
    return 1;
  }
  const resources::Type type;
  if (!type.Ok()) {
    std::fprintf(stderr, "%s: no CJK font found (install fonts-wqy-microhei)\n", argv[0]);
    return 1;
  }
  int status = 0;
  for (const zephskin::SkinPicture& pic : zephskin::kPictures) {
    const Canvas c = Draw(pic.file, type);
    if (const std::string wrong = Check(pic, c); !wrong.empty()) {
      std::fprintf(stderr, "%s: %s %s\n", argv[0], pic.file, wrong.c_str());
      status = 1;
      continue;
    }
    const std::filesystem::path file = out / "skin" / pic.file;
    if (!resources::SaveJpeg(c, file.c_str())) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
      status = 1;
    }
  }
  const std::filesystem::path icon = out / "icon.ico";
  if (!resources::WriteBytes(icon.c_str(), resources::IcoFile(zephskin::Icon()))) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], icon.c_str());
    status = 1;
  }
  return status;
}
