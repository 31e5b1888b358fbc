// The vertical profile shared by every piece of the title bar, so that pieces copied side
// by side join without a seam: a highlight row, a sheen easing into the flat body by row
// 16, the body, and a darker floor row.
#include "resources/paint.h"
#include "resources/palette.h"
#include "resources/zephskin/drawers.h"

namespace zephskin {
namespace {

namespace p = resources::palette;
using resources::Mix;
using resources::Rgb;

struct Profile {
  Rgb highlight, sheen, body, floor;
};

constexpr Rgb kBlack{0, 0, 0};

Profile ProfileOf(Look look) {
  switch (look) {
    case Look::kBar:
      return {p::kBarHighlight, p::kBarSheen, p::kBar, p::kBarFloor};
    case Look::kHover:
      return {p::kHoverHighlight, p::kHoverSheen, p::kHover, Mix(p::kHover, kBlack, 0.2)};
    case Look::kPressed:
      return {p::kAccentPressedSheen, p::kAccentPressedSheen, p::kAccentDeep, Mix(p::kAccentDeep, kBlack, 0.2)};
    case Look::kDanger:
      return {p::kDangerSheen, p::kDangerSheen, p::kDanger, Mix(p::kDanger, kBlack, 0.2)};
    case Look::kDangerPressed:
      return {p::kDangerPressedSheen, p::kDangerPressedSheen, p::kDangerDeep, Mix(p::kDangerDeep, kBlack, 0.2)};
    case Look::kSelected:
      return {Mix(p::kSelectedSheen, p::kAccent, 0.25), p::kSelectedSheen, p::kSelected, p::kBarFloor};
    case Look::kBottomBar:
      break;  // its own rows, below
  }
  return {};
}

}  // namespace

void Backdrop(Canvas& c, int x, int w, Look look) {
  if (look == Look::kBottomBar) {
    for (int y = 0; y < c.Height(); ++y) c.Row(y, x, x + w - 1, p::BottomBarRow(y));
    return;
  }
  const Profile pr = ProfileOf(look);
  for (int y = 0; y < c.Height(); ++y) {
    Rgb row;
    if (y == 0)
      row = pr.highlight;
    else if (y <= 16)
      row = Mix(pr.sheen, pr.body, resources::Ease((y - 1) / 15.0));
    else if (y < c.Height() - 1)
      row = pr.body;
    else
      row = pr.floor;
    c.Row(y, x, x + w - 1, row);
  }
}

}  // namespace zephskin
