/*
 * Drives the updater's SFProgressBar on a test form, BarForm, whose bar is g_widthPx pixels wide
 * and is loaded from g_bag when that is set. Tests read row 5 of the drawn surface as F, G and T
 * letters and compare it with the columns that Update::BarBoundary predicts. They also check that
 * Min < Max and Min <= Value <= Max always hold. To change the globals, set them and then call
 * forms::Unload<BarForm>(), so the next forms::Get builds a fresh form from them. SetUp restores
 * both globals and TearDown unloads the form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/form.h"
#include "platform/forms/user_control.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "updater/SFProgressBar.h"
#include "updater/bar_layout.h"

namespace {

using Host = forms::UserControlHost<Update::SFProgressBar>;

// What the next bar form is made with.
std::optional<forms::PropertyBag> g_bag;
int g_widthPx = 273;

class BarForm : public forms::Form {
 public:
  BarForm() : Form("BarForm") {
    Width(6000);
    Height(3000);
    // Move takes twips at 15 per pixel, so g_widthPx*15 gives exactly g_widthPx columns, and 150
    // twips is the bar's 10-pixel height.
    SFProgressBar1.Move(360, 1320, g_widthPx * 15, 150);
  }
  // The bag is read when the form is constructed, so it must be set before the next Get.
  Host SFProgressBar1{this, "SFProgressBar1", g_bag};
};

constexpr COLORREF Hex(std::uint32_t rrggbb) {
  // Splits 0xRRGGBB into its bytes; the BYTE casts drop the higher bits.
  return RGB(static_cast<BYTE>(rrggbb >> 16), static_cast<BYTE>(rrggbb >> 8), static_cast<BYTE>(rrggbb));
}
// Row 5 of the parts bitmap: frame, fill ends and middle, track.
constexpr COLORREF kFrame = Hex(0xC4D7E0);
constexpr COLORREF kFill = Hex(0x86C06E);
constexpr COLORREF kTrack = Hex(0xE7ECED);

class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    platform::UseVirtualClock();
    g_bag.reset();
    g_widthPx = 273;
  }
  void TearDown() override {
    forms::Unload<BarForm>();
    platform::ResetPlatform();
  }

  static Update::SFProgressBar& Bar() { return *forms::Get<BarForm>().SFProgressBar1; }
  // Row 5 of the bar as drawn, one letter per column: F frame, G fill, T track, ? other.
  static std::string Row() {
    const auto s = platform::WindowSurface(Bar().hWnd());
    std::string out;
    for (int x = 0; x < s->Width(); ++x) {
      const COLORREF c = s->Pixel(x, 5);
      // Any colour other than the three parts shows as '?', so a blended or unpainted column fails
      // every comparison.
      out += c == kFrame ? 'F' : c == kFill ? 'G' : c == kTrack ? 'T' : '?';
    }
    return out;
  }
  struct State {
    int min, max, value;
    friend bool operator==(const State&, const State&) = default;
  };
  static State Values() { return {Bar().Min(), Bar().Max(), Bar().Value()}; }
};

TEST_F(ProgressBarTest, PartsBitmapHoldsTheFourSlices) {
  const platform::PicturePtr parts = platform::LoadResPicture(101);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->PixelWidth(), 10);
  EXPECT_EQ(parts->PixelHeight(), 10);
  const auto px = parts->Pixels();
  EXPECT_EQ(px->Pixel(0, 0), Hex(0xEAF3F6));
  EXPECT_EQ(px->Pixel(7, 5), kFrame);
  EXPECT_EQ(px->Pixel(3, 5), kFill);
  EXPECT_EQ(px->Pixel(9, 5), kTrack);
  EXPECT_EQ(px->Pixel(9, 9), Hex(0xBED0DA));
}

TEST_F(ProgressBarTest, NewBarShowsFrameTrackFrame) {
  EXPECT_EQ(Values(), (State{0, 100, 0}));
  // 273 columns: the left frame, 271 columns of track, and the right frame.
  EXPECT_EQ(Row(), "F" + std::string(271, 'T') + "F");
  EXPECT_EQ(Bar().Height(), 150);
}

TEST_F(ProgressBarTest, HalfBarFillsToColumn135) {
  Bar().Value(50);
  const std::string row = Row();
  EXPECT_EQ(row.substr(3, 133), std::string(133, 'G'));  // between the left end's own fill columns and 135
  // The boundary for 50 of 0..100 is 136, so columns 136 to 271 are track.
  EXPECT_EQ(row.substr(136, 136), std::string(136, 'T'));
  EXPECT_EQ(row[272], 'F');
}

TEST_F(ProgressBarTest, SettersKeepTheRangeAndRefuseSilently) {
  struct Step { const char* what; int arg; State want; };
  // A Min or Max that breaks the range is refused (Max 0 with Min 0, Min 30 equal to Max 30). One
  // that only leaves Value outside pulls Value along (Max 30 under Value 50 gives 30, Min 35 over
  // 30 gives 35). An out-of-range Value is refused.
  const Step steps[] = {
      {"Value", 50, {0, 100, 50}},  {"Max", 0, {0, 100, 50}},   {"Max", 30, {0, 30, 30}},
      {"Min", -1, {0, 30, 30}},     {"Min", 30, {0, 30, 30}},   {"Min", 10, {10, 30, 30}},
      {"Value", 31, {10, 30, 30}},  {"Value", 9, {10, 30, 30}}, {"Max", 10, {10, 30, 30}},
      {"Max", 40, {10, 40, 30}},    {"Min", 35, {35, 40, 35}},  {"Value", 40, {35, 40, 40}},
  };
  Bar().RecordPropertyChanges();
  std::vector<std::string> names;
  for (const Step& s : steps) {
    const std::string what = s.what;
    if (what == "Min") Bar().Min(s.arg);
    if (what == "Max") Bar().Max(s.arg);
    if (what == "Value") Bar().Value(s.arg);
    names.push_back(what);
    EXPECT_EQ(Values(), s.want) << what << " " << s.arg;
  }
  // Every assignment is reported, refused or not.
  const auto& changes = Bar().PropertyChanges();
  ASSERT_GE(changes.size(), names.size());
  // Earlier entries may come from before these steps, so only the tail is compared with the
  // assignment order.
  EXPECT_EQ(std::vector<std::string>(changes.end() - static_cast<long>(names.size()), changes.end()), names);
}

TEST_F(ProgressBarTest, RefusedValueKeepsTheDrawing) {
  Bar().Max(20000);
  Bar().Value(16384);
  const std::string before = Row();
  Bar().Value(20001);
  // 16384 of 20000 stays on screen; a refused Value must not redraw the bar, not even clamped to
  // 20000.
  EXPECT_EQ(Row(), before);
  EXPECT_EQ(Bar().Value(), 16384);
}

TEST_F(ProgressBarTest, PropertiesRoundTripThroughTheBag) {
  // A new bar holds only defaults, so it saves an empty bag.
  EXPECT_TRUE(forms::Get<BarForm>().SFProgressBar1.SaveProperties().Empty()) << "defaults are not stored";
  Bar().Max(500);
  Bar().Min(5);
  Bar().Value(20);
  g_bag = forms::Get<BarForm>().SFProgressBar1.SaveProperties();
  EXPECT_EQ(g_bag->Names(), (std::vector<std::string>{"Max", "Min", "Value"}));
  // Unloading makes Values() build a new form, which loads the saved g_bag.
  forms::Unload<BarForm>();
  EXPECT_EQ(Values(), (State{5, 500, 20}));
}

TEST_F(ProgressBarTest, BagValuesThatBreakTheRangeAreMadeSafe) {
  struct Case { int min, max, value; State want; };
  const Case cases[] = {
      {0, 0, 0, {0, 100, 0}},        {50, 50, 50, {0, 100, 50}}, {50, 10, 70, {0, 100, 70}},
      {-5, 10, 3, {0, 100, 3}},      {0, 100, 500, {0, 100, 100}}, {20, 40, 3, {20, 40, 20}},
  };
  for (const Case& c : cases) {
    forms::PropertyBag bag;
    bag.WriteProperty<int>("Min", c.min, 0);
    bag.WriteProperty<int>("Max", c.max, 100);
    bag.WriteProperty<int>("Value", c.value, 0);
    g_bag = bag;
    forms::Unload<BarForm>();
    // Loaded values are corrected by the same rules as NormaliseBarRange, and frames at both ends
    // show that the bar drew properly.
    EXPECT_EQ(Values(), c.want) << c.min << " " << c.max << " " << c.value;
    const std::string row = Row();
    EXPECT_EQ(row.front(), 'F');
    EXPECT_EQ(row.back(), 'F');
  }
}

TEST_F(ProgressBarTest, HeightReturnsTo150Twips) {
  // Heights that round to the bar's 10 pixels as well as those that do not.
  for (const double height : {900.0, 149.0, 151.0, 140.0, 157.0, 0.0, 150.0}) {
    // 4095 twips is 273 pixels. Whatever height is asked for, both the bar and its host report 150
    // twips afterwards.
    forms::Get<BarForm>().SFProgressBar1.Move(360, 1320, 4095, height);
    EXPECT_EQ(Bar().Height(), 150) << height;
    EXPECT_EQ(forms::Get<BarForm>().SFProgressBar1.Height(), 150) << height;
  }
}

TEST_F(ProgressBarTest, RepaintsWhenExposed) {
  forms::Get<BarForm>().Show();
  Bar().Value(50);
  const std::string drawn = Row();
  // Blacking the surface and invalidating it forces a paint through UpdateWindow. The row must
  // come back the same, so painting redraws from the current value.
  platform::WindowSurface(Bar().hWnd())->Fill(RGB(0, 0, 0));
  InvalidateRect(Bar().hWnd(), nullptr, TRUE);
  UpdateWindow(Bar().hWnd());
  EXPECT_EQ(Row(), drawn);
}

TEST_F(ProgressBarTest, NarrowBarsKeepBothFrames) {
  for (int width : {1, 2, 4, 5, 6, 7}) {
    g_widthPx = width;
    // Unloading here makes the next Bar() build the form at the new width.
    forms::Unload<BarForm>();
    Bar().Value(100);
    const std::string row = Row();
    ASSERT_EQ(row.size(), static_cast<std::size_t>(width));
    EXPECT_EQ(row.front(), 'F') << width;
    if (width > 1) {
      EXPECT_EQ(row.back(), 'F') << width;
    }
  }
}

}  // namespace

namespace {

// A download sets the value after every block; the bar shows each value as a fresh drawing
// would, and draws only when the boundary moves.
TEST_F(ProgressBarTest, EachValueShowsAsDrawnAfreshAndOnlyMovesRedraw) {
  // 20000000 bytes spread over 271 columns moves the boundary about one column every nine
  // 8192-byte blocks, so most values must not draw.
  constexpr std::int32_t kTotal = 20000000;
  Bar().Max(kTotal);
  platform::EnableDrawLog(true);
  platform::ClearDrawLog();
  // Setting Max already drew the bar at value 0, so moves are counted from that boundary.
  int boundaries = 0, last = Update::BarBoundary(273, 0, kTotal, 0);  // drawn by Max
  for (std::int32_t received = 0; received <= kTotal; received += 8192) {
    Bar().Value(received);
    const int boundary = Update::BarBoundary(273, 0, kTotal, received);
    if (boundary != last) ++boundaries;
    last = boundary;
    // Every 97th block, the row is checked: no track between the left frame and the boundary, and
    // only track from there to the right frame.
    if (received % (8192 * 97) == 0) {
      const std::string row = Row();
      ASSERT_EQ(row.substr(1, static_cast<std::size_t>(boundary - 1)).find('T'), std::string::npos) << received;
      ASSERT_EQ(row.substr(static_cast<std::size_t>(boundary), static_cast<std::size_t>(272 - boundary))
                    .find_first_not_of('T'),
                std::string::npos)
          << received;
    }
  }
  // The left end is copied once per drawing.
  const auto& log = platform::DrawLog();
  const auto drawings = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    // Counting these copies counts drawings. Values that leave the boundary in place must add
    // none.
    return line.rfind("BitBlt 0,0 3x10 <- 0,0", 0) == 0;
  });
  EXPECT_EQ(drawings, boundaries);
  // Uncovering the window redraws whatever the value.
  platform::ClearDrawLog();
  forms::Get<BarForm>().Show();
  // The value has not changed, yet exposure must still produce a drawing.
  InvalidateRect(Bar().hWnd(), nullptr, TRUE);
  UpdateWindow(Bar().hWnd());
  EXPECT_FALSE(platform::DrawLog().empty());
}

}  // namespace
