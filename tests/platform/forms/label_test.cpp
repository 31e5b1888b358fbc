// A label's caption on the window's pixels: one line as drawn text of the platform, more
// lines when the label is taller than one line and its caption is wider than the label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/gdi/back_buffer.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace {

constexpr int kFormWidth = 160, kFormHeight = 100;
constexpr RECT kLabelAt{10, 10, 110, 10};  // the label's left, top and right; the height varies
const char kFace[] = "微软雅黑";

class LabelForm : public forms::Form {
 public:
  LabelForm() : Form("LabelForm") {
    ScaleMode(forms::vbPixels);
    BorderStyle(0);
    BackColor(RGB(255, 255, 255));
    Move(0, 0, kFormWidth * 15, kFormHeight * 15);
    forms::StdFont font;
    font.Name = kFace;
    font.Size = 12;  // 16 pixels
    Label1.Font(font);
    Label1.BackStyle(forms::vbTransparent);
    Label1.ForeColor(RGB(0, 0, 0));
  }
  forms::Label Label1{this, "Label1"};

  // The label at its place, lines high (each of lineHeight pixels), with the caption and
  // alignment; returns its height.
  int Place(const std::string& caption, int lines, int lineHeight, int alignment) {
    const int height = lines * lineHeight;
    Label1.Move(kLabelAt.left, kLabelAt.top, kLabelAt.right - kLabelAt.left, height);
    Label1.Alignment(alignment);
    Label1.Caption(caption);
    return height;
  }
};

HFONT LabelFont() { return CreateFontA(-16, 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0, 0, kFace); }

int LineHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = LabelFont();
  HFONT old = SelectObject(dc, font);
  RECT nowhere{};
  const int h = DrawTextA(dc, "X", 1, &nowhere, DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return h;
}

// What the window should show: each line drawn by the platform's DrawText, one under the
// other from the label's top, none beyond the label's bottom.
std::shared_ptr<platform::Surface> Expected(const std::vector<std::string>& lines, int labelHeight, UINT align) {
  platform::BackBuffer buffer(nullptr, kFormWidth, kFormHeight);
  HDC dc = buffer.Dc();
  platform::SurfaceOf(dc)->Fill(RGB(255, 255, 255));
  HFONT font = LabelFont();
  buffer.SelectFont(font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  const int bottom = kLabelAt.top + labelHeight, h = LineHeight();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int top = kLabelAt.top + static_cast<int>(i) * h;
    RECT r{kLabelAt.left, top, kLabelAt.right, std::min(bottom, top + h)};
    DrawTextA(dc, lines[i].c_str(), -1, &r, align | DT_SINGLELINE | DT_NOPREFIX);
  }
  auto out = std::make_shared<platform::Surface>(*platform::SurfaceOf(dc));
  buffer.Release();
  DeleteObject(font);
  return out;
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetPlatform(); }
  void TearDown() override {
    platform::ResetPlatform();
    EXPECT_EQ(platform::LiveGdiObjects(), gdiStart_) << "the label's measuring leaves nothing behind";
  }
  platform::GdiCounts gdiStart_ = platform::LiveGdiObjects();
};

TEST_F(LabelTest, ATallLabelWrapsItsCaptionWithinItsWidthAndAOneLineLabelClips) {
  const int one = LineHeight();
  ASSERT_GT(one, 16);
  struct Case {
    const char* caption;
    int lines;  // the label's height in lines
    int alignment;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"正在下载更新文件安装包", 1, 0, {"正在下载更新文件安装包"}},  // one line: clipped, not wrapped
      {"正在下载更新文件安装包", 3, 0, {"正在下载更新", "文件安装包"}},
      {"正在下载更新文件安装包", 3, 1, {"正在下载更新", "文件安装包"}},
      {"安装包：setup.exe", 3, 0, {"安装包：", "setup.exe"}},
      {"ab cdefghijklmnopqrs", 3, 0, {"ab", "cdefghijklmnopqrs"}},  // the long word is clipped whole
      {"正在下载更新文件安装包正在下载更新文件安装包", 2, 0, {"正在下载更新", "文件安装包正"}},
      {"ab cd", 3, 2, {"ab cd"}},
  };
  LabelForm& f = forms::Get<LabelForm>();
  f.Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + std::string(" in lines: ") + std::to_string(c.lines));
    const int height = f.Place(c.caption, c.lines, one, c.alignment);
    f.Refresh();
    const auto got = platform::WindowSurface(f.hWnd());
    const UINT align = c.alignment == 1 ? DT_RIGHT : c.alignment == 2 ? DT_CENTER : DT_LEFT;
    const auto want = Expected(c.expected, height, align);
    int differ = 0, inkOutside = 0;
    for (int y = 0; y < kFormHeight; ++y) {
      for (int x = 0; x < kFormWidth; ++x) {
        differ += got->Pixel(x, y) != want->Pixel(x, y);
        const bool inside = x >= kLabelAt.left && x < kLabelAt.right && y >= kLabelAt.top && y < kLabelAt.top + height;
        inkOutside += !inside && got->Pixel(x, y) != RGB(255, 255, 255);
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(inkOutside, 0);
  }
}

// The label draws its caption in one call on its own DC and measures without drawing.
TEST_F(LabelTest, ACaptionIsOneDrawTextCall) {
  const int one = LineHeight();
  const struct {
    const char* caption;
    int lines;
    int alignment;
    std::string drawn;
  } cases[] = {
      {"正在下载更新文件安装包", 1, 0, "DrawText '正在下载更新文件安装包' 10,10,110,@ fmt=0x800 color=0x00000000"},
      {"正在下载更新文件安装包", 3, 0, "DrawText '正在下载更新文件安装包' 10,10,110,@ fmt=0x810 color=0x00000000"},
      {"a&b", 2, 2, "DrawText 'a&b' 10,10,110,@ fmt=0x811 color=0x00000000"},
  };
  LabelForm& f = forms::Get<LabelForm>();
  f.Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption + std::string(" in lines: ") + std::to_string(c.lines));
    const int height = f.Place(c.caption, c.lines, one, c.alignment);
    platform::ClearDrawLog();
    platform::EnableDrawLog(true);
    f.Refresh();
    platform::EnableDrawLog(false);
    std::vector<std::string> texts;
    for (const std::string& line : platform::DrawLog())
      if (line.starts_with("DrawText")) texts.push_back(line);
    std::string drawn = c.drawn;
    drawn.replace(drawn.find('@'), 1, std::to_string(kLabelAt.top + height));
    EXPECT_EQ(texts, std::vector<std::string>{drawn});
  }
  platform::ClearDrawLog();
}

}  // namespace
