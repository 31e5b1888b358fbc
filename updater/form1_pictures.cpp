/*
 * Paints the updater window's pictures in memory: a background with two gradients and a one-pixel
 * frame, the minimise button in normal and hover faces, and the close cross. Each surface is
 * turned into a bitmap picture, and only the window icon comes from a resource.
 */
#include "updater/form1_pictures.h"

#include <memory>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"

namespace Update {
namespace {

constexpr int kIconId = 1;
constexpr int kBandHeight = 24;
constexpr COLORREF kBandTop = RGB(0x3C, 0x8C, 0xD2);
constexpr COLORREF kBandBottom = RGB(0x2A, 0x6F, 0xB0);
constexpr COLORREF kBodyTop = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBodyBottom = RGB(0xE4, 0xEF, 0xF7);
constexpr COLORREF kBorder = RGB(0x2A, 0x6F, 0xB0);
constexpr COLORREF kButtonFace = RGB(0x6F, 0xAE, 0xE4);
constexpr COLORREF kButtonHover = RGB(0x2F, 0x6F, 0xA8);
constexpr COLORREF kMinus = RGB(0xF0, 0xF6, 0xFB);
constexpr COLORREF kCross = RGB(0x1F, 0x4F, 0x8F);

COLORREF Blend(COLORREF a, COLORREF b, int num, int den) {
  // Moves each channel num/den of the way from a to b, truncating: 60 toward 42 with 12/24 gives
  // 60 + (-18*12)/24 = 51, and num equal to den gives b exactly.
  auto mix = [&](int ca, int cb) { return static_cast<BYTE>(ca + (cb - ca) * num / den); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void FillRows(platform::Surface& s, int y0, int y1, COLORREF top, COLORREF bottom) {
  for (int y = y0; y < y1; ++y) {
    // Row y takes the step y - y0 of y1 - y0, so the first row is exactly top and the last row
    // stops one step short of bottom.
    const COLORREF c = Blend(top, bottom, y - y0, y1 - y0);
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, c);
  }
}

forms::Picture ToPicture(std::shared_ptr<platform::Surface> s) {
  return platform::Picture::FromBitmap(platform::CreateBitmapFromSurface(std::move(s)));
}

}  // namespace

forms::Picture BackgroundPicture() {
  auto s = std::make_shared<platform::Surface>(kBackgroundWidth, kBackgroundHeight);
  FillRows(*s, 0, kBandHeight, kBandTop, kBandBottom);
  FillRows(*s, kBandHeight, kBackgroundHeight, kBodyTop, kBodyBottom);
  // The frame is drawn after both fills, so it overpaints the outermost rows and columns.
  for (int x = 0; x < kBackgroundWidth; ++x) {
    s->SetPixel(x, 0, kBorder);
    s->SetPixel(x, kBackgroundHeight - 1, kBorder);
  }
  for (int y = 0; y < kBackgroundHeight; ++y) {
    s->SetPixel(0, y, kBorder);
    s->SetPixel(kBackgroundWidth - 1, y, kBorder);
  }
  return ToPicture(std::move(s));
}

forms::Picture MinimiseButtonPicture(bool hover) {
  auto s = std::make_shared<platform::Surface>(kButtonWidth, kButtonHeight);
  s->Fill(hover ? kButtonHover : kButtonFace);
  for (int y = 8; y <= 9; ++y) {
    for (int x = 9; x <= 17; ++x) s->SetPixel(x, y, kMinus);
  }
  return ToPicture(std::move(s));
}

forms::Picture CrossPicture() {
  auto s = std::make_shared<platform::Surface>(kCrossWidth, kCrossHeight);
  // The cross's background runs the band's own gradient over the cross's height, starting at the
  // band's top colour.
  FillRows(*s, 0, kCrossHeight, kBandTop, Blend(kBandTop, kBandBottom, kCrossHeight, kBandHeight));
  // Two diagonals of ten rows, each two pixels wide: one falls from (5,4) to (15,13), the other
  // from (14,4) to (5,13), crossing in the middle.
  for (int i = 0; i < 10; ++i) {
    for (int w = 0; w < 2; ++w) {
      s->SetPixel(5 + i + w, 4 + i, kCross);
      s->SetPixel(14 - i + w, 4 + i, kCross);
    }
  }
  return ToPicture(std::move(s));
}

forms::Picture WindowIcon() { return platform::LoadResPicture(kIconId, vbResIcon); }

}  // namespace Update
