// Bitmap 115: the guest-book window's close button, three frames of 32 x 41 pixels side by
// side: normal (x 0, a grey cross on the bar), under the pointer (x 32, a white cross on
// red) and pressed (x 64, a white cross on deeper red).
#include "resources/zephplayer/guest_book_title.h"

int main(int argc, char** argv) {
  using namespace resources::guest_book;
  constexpr int kFrame = 32;
  resources::Canvas c(3 * kFrame, kBarHeight);
  const struct {
    const Profile* back;
    resources::Rgb glyph;
  } frames[] = {{&kBar, kGlyph}, {&kCloseHover, kGlyphHot}, {&kClosePressed, kGlyphHot}};
  for (int i = 0; i < 3; ++i) {
    Bar(c, i * kFrame, kFrame, *frames[i].back);
    Cross(c, i * kFrame + kFrame / 2.0, kBarHeight / 2.0, frames[i].glyph);
  }
  return resources::SaveTo(argc, argv, c);
}
