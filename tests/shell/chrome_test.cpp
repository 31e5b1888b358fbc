// The main window's chrome driven through injected input: skin frames on the title bar,
// hot zones, tabs, move and resize, region, panel buttons, maximise limits and the taskbar
// button, with a skin folder that the tests write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "resources/bmp_writer.h"
#include "shell/Form1.h"
#include "shell/yijian.h"
#include "shell/无边框窗体最大化.h"
#include "shell/状态栏.h"
#include "shell/皮肤加载.h"
#include "tests/shell/player_kills.h"
#include "tests/support/client_mouse.h"
#include "tests/support/platform_fixture.h"

namespace {

using testsupport::ScreenOf;
using testsupport::MoveTo;
using testsupport::Press;
using testsupport::Release;
using testsupport::Click;

using shelltest::kPlayerKills;

// The skin files in load order, with their frame width and frame count.
struct SkinFile {
  // File name the test writes under zephskin/skin/, and the name a probe's failure message shows.
  const char* name;
  // frameWidth is the pixel width of one frame; the Middle entry's 0 is replaced by the width
  // given to SkinBytes. Frames sit side by side. For buttons and tabs the tests read frame 0 at
  // rest, frame 1 on hover and frame 2 when pressed or when the tab is current.
  int frameWidth, frames;
};
// The array index is the SkinIndex value and feeds FrameColour. Reordering entries here without
// changing the enum makes every frame check read the wrong colour.
constexpr SkinFile kSkin[] = {
    {"biaotilan.jpg", 0, 1}, {"Z.jpg", 8, 1},      {"Y.jpg", 8, 1},     {"Close.jpg", 32, 3}, {"max-1.jpg", 30, 3},
    {"min.jpg", 32, 3},      {"hp.jpg", 34, 3},    {"max-2.jpg", 30, 3}, {"bf.jpg", 107, 3},   {"pk.jpg", 107, 3},
    {"lbl.jpg", 455, 1},     {"logo.jpg", 150, 1}, {"jp.jpg", 107, 3},  {"zb.jpg", 107, 3},
};
// Names for the kSkin positions, in file order rather than title-bar order: Tab3 is index 12
// (jp.jpg) and Tab2 is index 13 (zb.jpg).
enum SkinIndex { Middle, LeftCap, RightCap, Close, Max, Min, Feedback, Restore, Tab0, Tab1, Strip, Logo, Tab3, Tab2 };

// Each frame of each file is flat in a colour of its own.
COLORREF FrameColour(int file, int frame) {
  // Red and blue change with the file, and green changes with the frame, so each pair gets its own
  // colour. For Close (3), frame 2 this is RGB(61, 190, 173); the largest file, 13, still stays
  // within 0 to 255 (231, 190, 83).
  return RGB(10 + 17 * file, 30 + 80 * frame, 200 - 9 * file);
}

// Returns the bytes of a bitmap file for one kSkin entry, 41 pixels tall like the title bar, with
// each frame filled flat in FrameColour.
std::string SkinBytes(int file, int middleWidth) {
  const SkinFile& f = kSkin[file];
  // Only the title middle takes its width from the caller: 2000 from SetUp, 650 in the
  // narrow-middle test.
  const int frameWidth = file == Middle ? middleWidth : f.frameWidth;
  // The total width is frames times frame width, so Close.jpg is 96 x 41 and bf.jpg is 321 x 41.
  resources::Canvas canvas(frameWidth * f.frames, 41);
  for (int k = 0; k < f.frames; ++k) {
    const COLORREF c = FrameColour(file, k);
    canvas.Fill(k * frameWidth, 0, frameWidth, 41, {GetRValue(c), GetGValue(c), GetBValue(c)});
  }
  // The canvas writes files only; one of this process's own makes the bytes.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zeph_chrome_skin_" + std::to_string(::getpid()) + ".bmp")).string();
  // The process id in the temporary name keeps test processes running at the same time from
  // writing over one another's file.
  canvas.Save(path.c_str());
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    // Binary mode returns the bytes unchanged. The inner block closes the stream before the file
    // is removed.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove(path);
  return bytes;
}

// Writes the low byte first, the little-endian order the icon format stores its fields in.
void Put16(std::string& b, unsigned v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Writes the low 16 bits first, which keeps 32-bit fields little-endian.
void Put32(std::string& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 16 x 16 icon file with one 24-bit image, all opaque.
std::string IconBytes() {
  // The image part is a 40-byte BITMAPINFOHEADER, then the colour rows, then the transparency
  // mask.
  std::string dib;
  Put32(dib, 40);
  Put32(dib, 16);
  // The height is 32 because the icon format counts the colour rows and the mask rows together: 16
  // + 16.
  Put32(dib, 32);
  Put16(dib, 1);
  Put16(dib, 24);
  // Six zero 32-bit fields complete the 40-byte header: 4 + 4 + 4 + 2 + 2 + 24.
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  // There are 16 rows of 16 pixels at 3 bytes each. That gives 48 bytes a row, already a multiple
  // of 4, so the rows need no padding.
  for (int i = 0; i < 16 * 16; ++i) dib += std::string("\x40\x80\xC0", 3);
  // The AND mask has one bit per pixel, with 16 bits padded to 4 bytes a row. All zero means every
  // pixel is opaque.
  dib += std::string(16 * 4, '\0');
  std::string ico;
  // The directory header holds reserved 0, type 1 for an icon, and a count of one image.
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, 1);
  // Directory entry: width 16, height 16, no palette, and the reserved byte.
  ico += std::string("\x10\x10\x00\x00", 4);
  Put16(ico, 1);
  Put16(ico, 24);
  // The image size is 40 + 768 + 64 = 872 bytes.
  Put32(ico, static_cast<unsigned>(dib.size()));
  // The image starts after the 6-byte header and the single 16-byte directory entry.
  Put32(ico, 22);
  return ico + dib;
}

// Each test starts from a program folder holding a loading page, a full skin with a 2000-pixel
// title middle, and an icon. Tests that need a different folder either rewrite files before the
// form first loads, or call TearDown and SetUp again.
class ChromeTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    WriteProgramFile("zephskin/html/Loading.html", "<html><head><title>Loading</title></head></html>");
    // A 2000-pixel middle is wider than both the 980-pixel design bar and the 1920-pixel maximised
    // bar, so every column the tests probe falls on the picture.
    WriteSkin(2000);
    WriteProgramFile("zephskin/icon.ico", IconBytes());
  }

  void WriteSkin(int middleWidth) {
    for (int i = 0; i < static_cast<int>(std::size(kSkin)); ++i)
      WriteProgramFile(std::string("zephskin/skin/") + kSkin[i].name, SkinBytes(i, middleWidth));
  }

  // Shows Form1 through the support helper. Tests that change skin files do so before the first
  // call.
  static Form1& Shown() { return testsupport::Shown<Form1>(); }

  // Colour of one client pixel on the window's surface.
  static COLORREF At(HWND h, int x, int y) { return platform::WindowSurface(h)->Pixel(x, y); }
  static RECT WindowRect(const Form1& f) {
    RECT r{};
    GetWindowRect(f.hWnd(), &r);
    return r;
  }

  // A probe reads row 20, halfway down the 41-pixel title bar, at column x and expects the flat
  // colour of that file's frame.
  struct Probe {
    int x;
    int file, frame;
  };
  // The trace names the column, file and frame, so a failing probe can be told apart from the
  // others in the same call.
  static void ExpectFrames(HWND h, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
      SCOPED_TRACE(testing::Message() << "x " << p.x << ": " << kSkin[p.file].name << " frame " << p.frame);
      EXPECT_EQ(At(h, p.x, 20), FrameColour(p.file, p.frame));
    }
  }
};

// The design client size is 980 x 630. Probe columns sit inside each piece: the logo zone ends at
// 81, the tabs start at 180, 280, 380 and 480 with 107 pixels each, and the caption zones run from
// 852 to 980.
TEST_F(ChromeTest, TitleBarAtTheDesignSize) {
  Form1& f = Shown();
  ASSERT_EQ(f.ScaleWidth(), 980);
  ASSERT_EQ(f.ScaleHeight(), 630);
  ASSERT_TRUE(f.Picture1.Visible());  // browse mode: tab 1 is current
  // At rest only the current tab 1 shows frame 2; every other piece shows frame 0.
  ExpectFrames(f.hWnd(), {{2, LeftCap, 0},
                          {80, Logo, 0},
                          {165, Middle, 0},
                          {230, Tab0, 0},
                          {330, Tab1, 2},
                          {430, Tab2, 0},
                          {530, Tab3, 0},
                          {700, Middle, 0},
                          {869, Feedback, 0},
                          {902, Min, 0},
                          {933, Max, 0},
                          {964, Close, 0}});
  // Border lines: black under the title bar and at the left, window text at the right and
  // bottom; the outer column and row are the window's background.
  EXPECT_EQ(At(f.hWnd(), 500, 41), RGB(0, 0, 0));
  EXPECT_EQ(At(f.hWnd(), 1, 300), RGB(0, 0, 0));
  // The right border sits one column in from the edge at 978, just as the left border sits at 1.
  EXPECT_EQ(At(f.hWnd(), 978, 300), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(At(f.hWnd(), 500, 628), GetSysColor(COLOR_WINDOWTEXT));
  // This grey also shows past a narrow title middle in the last test.
  EXPECT_EQ(At(f.hWnd(), 979, 300), RGB(0x1F, 0x1F, 0x1F));

  f.Button2_Click(0);  // player mode selects tab 0
  // Refresh repaints, so the surface shows the new current tab before it is probed.
  f.Refresh();
  ExpectFrames(f.hWnd(), {{230, Tab0, 2}, {330, Tab1, 0}});
}

// A taskbar along the bottom 40 rows of a 1920 x 1080 screen leaves 1920 x 1040 for the maximised
// window.
TEST_F(ChromeTest, TitleBarMaximised) {
  platform::SetScreenSize(1920, 1080);
  platform::SetTaskbar(true, RECT{0, 1040, 1920, 1080});
  Form1& f = Shown();
  Click(f.hWnd(), 933, 20);  // maximise
  // Pending events are processed before the state and rectangle are read.
  platform::DoEvents();
  ASSERT_EQ(f.WindowState(), forms::vbMaximized);
  const RECT r = WindowRect(f);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1920);
  EXPECT_EQ(r.bottom, 1040);
  platform::InjectMouseMove(1000, 20);  // the bare title bar: the rest state
  // The caption zones move right by 1920 - 980 = 940, so the close zone spans 1888 to 1920. Each
  // probe lies inside its moved zone, and the maximise zone now shows the restore file.
  ExpectFrames(f.hWnd(), {{2, LeftCap, 0},
                          {1000, Middle, 0},
                          {1808, Feedback, 0},
                          {1841, Min, 0},
                          {1873, Restore, 0},
                          {1904, Close, 0}});
  // Restore from the restore button.
  Click(f.hWnd(), 1873, 20);
  // The same zone, now showing the restore frame, returns the window to the 980-pixel design
  // width.
  EXPECT_EQ(f.WindowState(), forms::vbNormal);
  EXPECT_EQ(f.ScaleWidth(), 980);
}

TEST_F(ChromeTest, HoverAndPressFramesReturnToRestOnTheBareTitleBar) {
  Form1& f = Shown();
  const HWND h = f.hWnd();
  // The close zone spans 948 to 980. Hovering it shows frame 1 and leaves the other buttons at
  // rest.
  MoveTo(h, 964, 20);
  ExpectFrames(h, {{964, Close, 1}, {933, Max, 0}, {902, Min, 0}, {869, Feedback, 0}});
  MoveTo(h, 902, 20);
  ExpectFrames(h, {{964, Close, 0}, {902, Min, 1}});
  // Min keeps its hover frame: moving from one zone to another does not reset it. Only the bare
  // title bar returns pieces to rest, as the later probes show.
  Press(h, 869, 20);
  ExpectFrames(h, {{869, Feedback, 2}, {902, Min, 1}});
  MoveTo(h, 700, 20);  // dragged off the button, still held: it keeps the mouse
  ExpectFrames(h, {{869, Feedback, 1}});
  Release(h, 700, 20);
  EXPECT_FALSE(forms::IsLoaded<yijian>());  // released off the button: no click
  // A move over the bare title bar with no button held brings every piece back to rest, with tab 1
  // back at its current frame 2.
  MoveTo(h, 700, 20);
  ExpectFrames(h, {{869, Feedback, 0}, {902, Min, 0}, {964, Close, 0}, {330, Tab1, 2}});

  // Tabs: hovering the other tab of the pair, then tab 2; the overlap belongs to tab 2.
  MoveTo(h, 230, 20);
  // Tab 0 shows frame 1 on hover, while the current tab 1 keeps frame 2.
  ExpectFrames(h, {{230, Tab0, 1}, {330, Tab1, 2}});
  // Column 383 lies in both tab 1 (280 to 387) and tab 2 (380 to 487), and lights tab 2. A hovered
  // tab 2 or 3 shows frame 2, not 1, and tab 0 is not reset by this move.
  MoveTo(h, 383, 20);
  ExpectFrames(h, {{383, Tab2, 2}, {430, Tab2, 2}, {530, Tab3, 0}, {230, Tab0, 1}});
  MoveTo(h, 530, 20);
  ExpectFrames(h, {{430, Tab2, 0}, {530, Tab3, 2}});
  MoveTo(h, 330, 20);  // the current tab: the others lose their hover look
  ExpectFrames(h, {{230, Tab0, 0}, {330, Tab1, 2}, {530, Tab3, 0}});
  MoveTo(h, 700, 20);
  ExpectFrames(h, {{230, Tab0, 0}, {330, Tab1, 2}, {430, Tab2, 0}, {530, Tab3, 0}});

  // The zone over the logo repaints nothing but resets the cursor.
  f.MousePointer(forms::vbSizeWE);
  // The cursor is set to a sizing shape first, so the check shows the logo zone (0 to 81) putting
  // it back to the default.
  MoveTo(h, 40, 20);
  EXPECT_EQ(f.MousePointer(), forms::vbDefault);
  // Clicking the logo zone neither hides, minimises nor maximises the window.
  Click(h, 40, 20);
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.WindowState(), forms::vbNormal);
}

TEST_F(ChromeTest, HotZonesAndTooltips) {
  Form1& f = Shown();
  // Each entry gives a zone's array and index, its expected left and width in the same units as
  // the probe columns, and its tooltip.
  const struct {
    forms::ControlArray<forms::Label>* array;
    int index;
    double left, width;
    const char* tip;
  } zones[] = {
      {&f.Button1, 0, 948, 32, "关闭软件"}, {&f.Button1, 1, 918, 30, "最大化"}, {&f.Button1, 2, 886, 32, "最小化"},
      {&f.Button1, 3, 852, 34, "意见反馈"}, {&f.Button1, 7, 0, 81, "菜单导航"},  {&f.Button2, 0, 180, 107, "播放窗口"},
      {&f.Button2, 1, 280, 107, "片库首页"}, {&f.Button2, 2, 380, 107, "片库首页"}, {&f.Button2, 3, 480, 107, "片库首页"},
  };
  for (const auto& z : zones) {
    SCOPED_TRACE(testing::Message() << z.array->Name() << "(" << z.index << ")");
    const forms::Label& label = (*z.array)(z.index);
    EXPECT_EQ(label.Left(), z.left);
    EXPECT_EQ(label.Top(), 0);
    EXPECT_EQ(label.Width(), z.width);
    EXPECT_EQ(label.Height(), 41);
    EXPECT_EQ(label.BackStyle(), forms::vbTransparent);
    EXPECT_EQ(label.Caption(), "");
    EXPECT_EQ(label.ToolTipText(), z.tip);
    // Hovering the zone's centre, for example 948 + 16 = 964 for close, must bring up the same
    // tip.
    MoveTo(f.hWnd(), static_cast<int>(z.left + z.width / 2), 20);
    EXPECT_EQ(forms::ToolTipAtCursor(), z.tip);
  }
  // Button1 indexes 4 to 6 are never created; the logo zone uses index 7.
  EXPECT_FALSE(f.Button1.Exists(4) || f.Button1.Exists(5) || f.Button1.Exists(6));

  // Maximised on the 1366-pixel screen, the caption zones follow the width; the tooltip of
  // the maximise zone becomes "还原" on hover.
  f.WindowState(forms::vbMaximized);
  // On the 1366-pixel screen each caption zone moves right by 1366 - 980 = 386, so close goes from
  // 948 to 1334.
  for (const auto& [index, left] : std::vector<std::pair<int, double>>{{0, 1334}, {1, 1304}, {2, 1272}, {3, 1238}})
    EXPECT_EQ(f.Button1(index).Left(), left);
  // Column 1319 is inside the moved maximise zone, 1304 to 1334.
  MoveTo(f.hWnd(), 1319, 20);
  EXPECT_EQ(f.Button1(1).ToolTipText(), "还原");
  f.WindowState(forms::vbNormal);
  // Back at normal size, hovering the zone at 933 brings back the maximise tip.
  MoveTo(f.hWnd(), 933, 20);
  EXPECT_EQ(f.Button1(1).ToolTipText(), "最大化");
}

TEST_F(ChromeTest, TabsSwitchPanesAndLoadTheirPages) {
  // The test server answers the two catalogue paths with pages whose titles tell them apart.
  Server().Handle("/kolt/tv/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><head><title>电视</title></head></html>", "text/html");
  });
  Server().Handle("/kolt/tj/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><head><title>推荐</title></head></html>", "text/html");
  });
  // The url setting in zeph.ini points at the test server, so the tab pages below are loaded from
  // it.
  WriteProgramFile("zeph.ini", "[CONFIG]\nurl=" + Server().Url() + "\n");
  Form1& f = Shown();
  const HWND h = f.hWnd();

  // Tab 2 (380 to 487) keeps the browse pane visible and shows W2 over it.
  Click(h, 430, 20);
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_TRUE(f.W2.Visible());
  EXPECT_EQ(f.W2.LocationURL(), Server().Url() + "/kolt/tv/");
  ASSERT_TRUE(f.W2.Document());
  EXPECT_EQ(f.W2.Document()->title(), "电视");
  EXPECT_EQ(f.Picture1.Controls().back(), &f.W2);  // in front of the catalogue
  ExpectFrames(h, {{230, Tab0, 0}, {330, Tab1, 0}, {430, Tab2, 2}, {530, Tab3, 0}});

  Click(h, 530, 20);
  EXPECT_EQ(f.W2.LocationURL(), Server().Url() + "/kolt/tj/");
  EXPECT_EQ(f.W2.Document()->title(), "推荐");
  ExpectFrames(h, {{430, Tab2, 0}, {530, Tab3, 2}});
  MoveTo(h, 700, 20);  // the rest state knows only tabs 0 and 1
  ExpectFrames(h, {{330, Tab1, 2}, {530, Tab3, 0}});

  // The launch log is cleared so the next checks count only launches caused by the following
  // clicks.
  launcher->launches.clear();
  // Tab 0 switches to the player pane without launching anything.
  Click(h, 230, 20);
  EXPECT_FALSE(f.Picture1.Visible());
  EXPECT_TRUE(launcher->launches.empty());
  ExpectFrames(h, {{230, Tab0, 2}, {330, Tab1, 0}});

  Click(h, 330, 20);  // no player page showing: the players are ended
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_FALSE(f.W2.Visible());
  // kPlayerKills is the exact list of launches expected when the players are ended.
  EXPECT_EQ(launcher->launches, kPlayerKills);
  launcher->launches.clear();
  // With W3 visible, going back to tab 1 launches nothing.
  f.W3.Visible(true);
  Click(h, 330, 20);
  EXPECT_TRUE(launcher->launches.empty());

  // bb also leaves the browse pane hidden.
  f.bb();
  EXPECT_FALSE(f.Picture1.Visible());
}

TEST_F(ChromeTest, CaptionButtonsHideMinimiseAndMaximise) {
  Form1& f = Shown();
  // Column 902 is in the minimise zone, 886 to 918.
  Click(f.hWnd(), 902, 20);
  EXPECT_EQ(f.WindowState(), forms::vbMinimized);
  // The window is restored in code so that the close zone is at its design column for the next
  // click.
  f.WindowState(forms::vbNormal);
  Click(f.hWnd(), 964, 20);
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(forms::IsLoaded<Form1>());
}

TEST_F(ChromeTest, MoveAndEveryEdgeThroughTheMouse) {
  Form1& f = Shown();
  const HWND h = f.hWnd();
  // Screen rectangle before the drag; the expected moves are measured from it.
  const RECT start = WindowRect(f);

  // A drag on the bare title bar moves the window.
  MoveTo(h, 700, 20);
  // Over the bare title bar the form's cursor is 0, the default shape.
  EXPECT_EQ(f.MousePointer(), 0);
  Press(h, 700, 20);
  // Injected moves are in screen coordinates: the press point plus 30, 40 and then plus 50, 45.
  platform::InjectMouseMove(start.left + 700 + 30, start.top + 20 + 40);
  platform::InjectMouseMove(start.left + 700 + 50, start.top + 20 + 45);
  // After the release the window has moved by the last offset, 50 right and 45 down, and keeps its
  // 980 x 630 size.
  platform::InjectMouseUp(start.left + 750, start.top + 65);
  RECT r = WindowRect(f);
  EXPECT_EQ(r.left, start.left + 50);
  EXPECT_EQ(r.top, start.top + 45);
  EXPECT_EQ(r.right - r.left, 980);
  EXPECT_EQ(r.bottom - r.top, 630);

  struct Case {
    const char* what;
    int x, y;  // client pixels of the press
    // The expected cursor number is compared with both the form's MousePointer and the platform
    // cursor: 9 for left and right, 7 for top and bottom, 8 and 6 for the two lower corners.
    int cursor;
    int dx, dy;
    int left, top, right, bottom;  // expected change of each side
  };
  // Each drag is injected in two halves, and widths stop at 980 and heights at 400. Pulling the
  // bottom edge up by 300 from 630, the first half gives 480 and is kept; the second would give
  // 330 and is dropped, so the result is -150.
  const Case cases[] = {
      {"right edge", 979, 300, 9, 50, 0, 0, 0, 50, 0},
      {"bottom edge", 500, 629, 7, 0, 30, 0, 0, 0, 30},
      {"left edge", 0, 300, 9, -40, 0, -40, 0, 0, 0},
      {"top edge", 700, 2, 7, 0, -20, 0, -20, 0, 0},
      {"bottom-right corner", 979, 629, 8, 10, 10, 0, 0, 10, 10},
      {"bottom-left corner", 1, 628, 6, -10, 10, -10, 0, 0, 10},
      {"right edge inwards, below the minimum", 979, 300, 9, -30, 0, 0, 0, 0, 0},
      // The first half is allowed; the step that would cross 400 px is left out whole.
      {"bottom edge upwards, below the minimum", 500, 629, 7, 0, -300, 0, 0, 0, -150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.Move(4500, 2250, 14700, 9450);  // 300, 150: 980 x 630
    const RECT before = WindowRect(f);
    // Cases for the last column read it from ScaleWidth instead of using the literal 979.
    const int x = c.x == 979 ? f.ScaleWidth() - 1 : c.x;
    MoveTo(h, x, c.y);
    EXPECT_EQ(f.MousePointer(), c.cursor);
    EXPECT_EQ(platform::CurrentCursor().shape, c.cursor);
    // The press point is turned into screen coordinates because injected mouse events use the
    // screen.
    const POINT p = ScreenOf(h, x, c.y);
    platform::InjectMouseDown(p.x, p.y);
    // Sending half the drag first lets the final size show that each move step is checked against
    // the minimum on its own.
    platform::InjectMouseMove(p.x + c.dx / 2, p.y + c.dy / 2);
    platform::InjectMouseMove(p.x + c.dx, p.y + c.dy);
    platform::InjectMouseUp(p.x + c.dx, p.y + c.dy);
    const RECT after = WindowRect(f);
    EXPECT_EQ(after.left - before.left, c.left);
    EXPECT_EQ(after.top - before.top, c.top);
    EXPECT_EQ(after.right - before.right, c.right);
    EXPECT_EQ(after.bottom - before.bottom, c.bottom);
    // Whatever the drag, the window never ends narrower than 980 or lower than 400.
    EXPECT_GE(after.right - after.left, 980);
    EXPECT_GE(after.bottom - after.top, 400);
  }

  // The top corners belong to hot zones: no resize cursor there.
  f.MousePointer(forms::vbSizeNS);
  // Point (3, 3) lies in the logo zone, so the sizing cursor set just before goes back to 0 and
  // not to a corner shape.
  MoveTo(h, 3, 3);
  EXPECT_EQ(f.MousePointer(), 0);
  // A maximised window neither moves nor sizes from its edges.
  f.WindowState(forms::vbMaximized);
  // The maximised rectangle. A title-bar drag to screen point 800, 200 must leave its top-left
  // corner unchanged.
  const RECT max = WindowRect(f);
  MoveTo(h, 700, 20);
  Press(h, 700, 20);
  platform::InjectMouseMove(800, 200);
  platform::InjectMouseUp(800, 200);
  const RECT still = WindowRect(f);
  EXPECT_EQ(still.left, max.left);
  EXPECT_EQ(still.top, max.top);
}

TEST_F(ChromeTest, TheBottomStripHandsTheWindowToTheMoveLoop) {
  Form1& f = Shown();
  // Tab 0's handler shows the player pane, which makes Picture9 reachable.
  f.Button2_Click(0);
  const RECT start = WindowRect(f);
  const POINT p = ScreenOf(f.Picture9.hWnd(), 100, 20);
  // A sizing cursor is planted first, so the plain move below can be seen resetting it to 0.
  f.MousePointer(forms::vbSizeWE);
  platform::InjectMouseMove(p.x, p.y);  // no button: the loop does not start
  EXPECT_EQ(f.MousePointer(), 0);
  platform::InjectMouseDown(p.x, p.y);
  platform::InjectMouseMove(p.x + 1, p.y);  // starts the loop
  // The move is measured from the point where the loop started, one pixel right of the press. So
  // 26 - 1 = 25 across and 35 down.
  platform::InjectMouseMove(p.x + 26, p.y + 35);
  platform::InjectMouseUp(p.x + 26, p.y + 35);
  const RECT r = WindowRect(f);
  EXPECT_EQ(r.left - start.left, 25);
  EXPECT_EQ(r.top - start.top, 35);
  EXPECT_EQ(r.right - r.left, 980);
  platform::InjectMouseMove(p.x + 100, p.y + 100);  // released: the window stays
  EXPECT_EQ(WindowRect(f).left, r.left);
}

TEST_F(ChromeTest, DoubleClickTogglesAndAHeldMoveAfterItDoesNotJump) {
  Form1& f = Shown();
  const HWND h = f.hWnd();
  const RECT normal = WindowRect(f);
  // Two press and release pairs at one point of the bare title bar make a double click, which
  // maximises.
  MoveTo(h, 700, 20);
  Press(h, 700, 20);
  Release(h, 700, 20);
  Press(h, 700, 20);
  Release(h, 700, 20);
  ASSERT_EQ(f.WindowState(), forms::vbMaximized);

  // Double click on the maximised bare title bar, and keep the button down.
  platform::InjectMouseMove(700, 20);
  // The maximised window sits at 0, 0, so these screen points match the client point 700, 20.
  platform::InjectMouseDown(700, 20);
  platform::InjectMouseUp(700, 20);
  // The second press completes a double click and restores the window while the button stays down.
  platform::InjectMouseDown(700, 20);
  ASSERT_EQ(f.WindowState(), forms::vbNormal);
  ASSERT_EQ(WindowRect(f).left, normal.left);
  // These moves with the button still held must not drag the window from the press point taken
  // while it was maximised.
  platform::InjectMouseMove(705, 22);
  platform::InjectMouseMove(720, 30);
  EXPECT_EQ(WindowRect(f).left, normal.left);  // no jump to a stale start point
  EXPECT_EQ(WindowRect(f).top, normal.top);
  platform::InjectMouseUp(720, 30);

  // Once a move without a button has been seen, drags work again.
  MoveTo(h, 700, 20);
  Press(h, 700, 20);
  // With the button held this drags the window 10 right and 5 down. The release below is in the
  // moved window's client coordinates.
  MoveTo(h, 710, 25);
  Release(h, 700, 20);
  EXPECT_EQ(WindowRect(f).left, normal.left + 10);
  EXPECT_EQ(WindowRect(f).top, normal.top + 5);
}

TEST_F(ChromeTest, RegionRoundsTheTopCornersOnly) {
  Form1& f = Shown();
  const RECT r = WindowRect(f);
  // The reference region is a round rectangle one column wider than the window with 5-pixel corner
  // ellipses. Points are checked against it instead of listing which corner pixels are cut.
  HRGN expected = CreateRoundRectRgn(0, 0, 981, 830, 5, 5);
  int outside = 0;
  const std::vector<POINT> points = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {3, 3}, {979, 0}, {978, 0},
                                     {979, 1}, {978, 1}, {977, 0}, {976, 2}, {0, 629}, {979, 629}, {500, 0}};
  for (const POINT& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    const bool inside = PtInRegion(expected, p.x, p.y) != FALSE;
    outside += inside ? 0 : 1;
    // WindowFromPoint finds the form only where its window region includes the point, so a cut
    // corner pixel hits something else.
    const HWND hit = WindowFromPoint(POINT{r.left + p.x, r.top + p.y});
    EXPECT_EQ(hit == f.hWnd(), inside);
  }
  // Both top corners are cut: the region's excluded right column is the one past the window.
  EXPECT_FALSE(PtInRegion(expected, 0, 0));
  EXPECT_FALSE(PtInRegion(expected, 979, 0));
  EXPECT_TRUE(PtInRegion(expected, 979, 5));
  // At least one probe must lie outside the region; otherwise the loop would also pass for a
  // window with no region at all.
  EXPECT_GE(outside, 1);
  DeleteObject(expected);

  // Every resize sets a new region and frees the old one.
  const int regions = platform::LiveGdiObjects().regions;
  // Widths of 15000 + 150 i twips are 1000 pixels plus 10 per step, at 15 twips to a pixel.
  for (int i = 0; i < 5; ++i) f.Move(3000, 1500, 15000 + 150 * i, 9450);
  f.WindowState(forms::vbMaximized);
  f.WindowState(forms::vbNormal);
  EXPECT_EQ(platform::LiveGdiObjects().regions, regions);
}

TEST_F(ChromeTest, PanesAtTheDesignSize) {
  Form1& f = Shown();
  // Most values are pixels, but vip3 and qvod are given in twips, 15 to a pixel. vip3's top of
  // 8475 is 565 pixels, 20 above vip's 585-pixel bottom. ListWeb and W2 start at -2 and are 980
  // wide, overhanging the 976-pixel pane by 2 on each side.
  const struct {
    const forms::Control* control;
    double left, top, width, height;
  } cases[] = {
      {&f.Picture1, 2, 42, 976, 586}, {&f.Picture2, 2, 42, 976, 586}, {&f.ListWeb, -2, -2, 980, 590},
      {&f.W2, -2, -2, 980, 590},      {&f.Picture5, 0, 545, 976, 41}, {&f.Picture6, 726, 0, 250, 545},
      {&f.Picture3, 716, 0, 10, 545}, {&f.PlayWeb, -2, -2, 720, 551}, {&f.W3, -2, -2, 720, 551},
      {&f.vip, -40, -40, 796, 585},   {&f.vip3, 0, 8475, 11940, 495}, {&f.qvod, -40, -40, 11980, 8855},
      {&f.Picture4, 0, 262.5, 10, 128}, {&f.Picture8, 930, 0, 41, 41}, {&f.Picture9, 260.5, 0, 455, 41},
      {&f.Picture7, 219, 0, 31, 31},  {&f.SFPlayList1, 0, 45, 250, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->Name());
    EXPECT_EQ(c.control->Left(), c.left);
    EXPECT_EQ(c.control->Top(), c.top);
    EXPECT_EQ(c.control->Width(), c.width);
    EXPECT_EQ(c.control->Height(), c.height);
  }
  // Stacking: the browse pane over the player pane; in the player pane, front to back,
  // splitter, panel, overlay, bottom bar, player view, channel view.
  const auto& panes = f.Controls();
  EXPECT_GT(std::find(panes.begin(), panes.end(), &f.Picture1), std::find(panes.begin(), panes.end(), &f.Picture2));
  RECT r{};
  GetWindowRect(f.hWnd(), &r);
  // A point in the middle of the client area must hit the browse pane or one of its direct
  // children.
  HWND hit = WindowFromPoint(POINT{r.left + 300, r.top + 300});
  EXPECT_TRUE(hit == f.Picture1.hWnd() || GetParent(hit) == f.Picture1.hWnd());
  const std::vector<const forms::Control*> order = {&f.PlayWeb, &f.W3, &f.Picture5, &f.vip, &f.Picture6, &f.Picture3};
  const auto& inPlayer = f.Picture2.Controls();
  std::vector<const forms::Control*> seen;
  for (const forms::Control* c : inPlayer)
    if (std::find(order.begin(), order.end(), c) != order.end()) seen.push_back(c);
  EXPECT_EQ(seen, order);
  // In the overlay the strip lies over the advertisement: its visible 300 twips (20 px)
  // at the foot show in front of the view.
  const auto& inOverlay = f.vip.Controls();
  EXPECT_GT(std::find(inOverlay.begin(), inOverlay.end(), &f.vip3),
            std::find(inOverlay.begin(), inOverlay.end(), &f.qvod));
  f.vip.Visible(true);
  RECT overlay{}, strip{};
  GetWindowRect(f.vip.hWnd(), &overlay);
  GetWindowRect(f.vip3.hWnd(), &strip);
  EXPECT_EQ(overlay.bottom - strip.top, 20);
  // The browse pane is hidden so the hit test can reach the player pane's overlay.
  f.Picture1.Visible(false);
  EXPECT_EQ(WindowFromPoint(POINT{strip.left + 100, strip.top + 5}), f.vip3.hWnd());
  const std::vector<RECT> ad = platform::VisibleRects(f.qvod.hWnd());
  EXPECT_FALSE(ad.empty());
  // No visible part of the advertisement view reaches below the strip's top edge.
  for (const RECT& shown : ad) EXPECT_LE(shown.bottom, strip.top);
  f.Picture1.Visible(true);
  f.vip.Visible(false);

  // Minimising changes nothing; a tiny window gives no negative size.
  f.WindowState(forms::vbMinimized);
  EXPECT_EQ(f.Picture6.Height(), 545);
  f.WindowState(forms::vbNormal);
  // 300 by 300 twips is 20 x 20 pixels, smaller than every pane's margins.
  f.Move(3000, 1500, 300, 300);
  for (const forms::Control* c : {static_cast<const forms::Control*>(&f.Picture1), static_cast<const forms::Control*>(&f.Picture2),
                                  static_cast<const forms::Control*>(&f.Picture3), static_cast<const forms::Control*>(&f.Picture5),
                                  static_cast<const forms::Control*>(&f.Picture6), static_cast<const forms::Control*>(&f.PlayWeb),
                                  static_cast<const forms::Control*>(&f.vip), static_cast<const forms::Control*>(&f.SFPlayList1)}) {
    SCOPED_TRACE(c->Name());
    EXPECT_GE(c->Width(), 0);
    EXPECT_GE(c->Height(), 0);
  }
}

TEST_F(ChromeTest, PanelButtonsToggleClearAndShowTheirFrames) {
  Form1& f = Shown();
  f.Button2_Click(0);
  // Expected pixels are read from the resource pictures by id, so the checks do not depend on what
  // those pictures contain.
  const auto bitmap = [](int id) { return platform::LoadResPicture(id)->Pixels(); };
  const auto strip = [&] { return platform::WindowSurface(f.Picture4.hWnd())->Pixel(5, 10); };
  // At the start the panel is shown and the strip matches bitmap 104.
  EXPECT_EQ(strip(), bitmap(104)->Pixel(5, 10));

  // Show/hide button: hover tooltip, then a click hides the panel.
  MoveTo(f.Picture8.hWnd(), 20, 20);
  EXPECT_EQ(f.Picture8.ToolTipText(), "隐藏播放列表");
  // Hovering captures the mouse to the button, so it still receives the move that later leaves it.
  EXPECT_EQ(GetCapture(), f.Picture8.hWnd());
  // Bitmap 107 holds the button's frames side by side, 41 pixels each: normal at 0, hover at 41,
  // pressed at 82.
  EXPECT_EQ(At(f.Picture8.hWnd(), 20, 20), bitmap(107)->Pixel(41 + 20, 20));
  Press(f.Picture8.hWnd(), 20, 20);
  EXPECT_EQ(At(f.Picture8.hWnd(), 20, 20), bitmap(107)->Pixel(82 + 20, 20));
  Release(f.Picture8.hWnd(), 20, 20);
  EXPECT_FALSE(f.Picture6.Visible());
  // With the panel hidden the splitter moves right, 716 + 250 = 966, and the player view widens
  // from 720 by 250 to 970.
  EXPECT_EQ(f.Picture3.Left(), 966);
  EXPECT_EQ(f.PlayWeb.Width(), 970);
  // While the panel is hidden the strip shows bitmap 105.
  EXPECT_EQ(strip(), bitmap(105)->Pixel(5, 10));
  MoveTo(f.Picture8.hWnd(), 21, 20);
  EXPECT_EQ(f.Picture8.ToolTipText(), "显示播放列表");
  // The first move outside repaints the normal frame and lets the capture go.
  MoveTo(f.Picture8.hWnd(), 0, 20);
  EXPECT_EQ(At(f.Picture8.hWnd(), 20, 20), bitmap(107)->Pixel(20, 20));
  EXPECT_EQ(GetCapture(), nullptr);

  // The toggle strip does the same; hovering it shows its second frame.
  MoveTo(f.Picture4.hWnd(), 5, 10);
  // The strip's hover frame sits 10 pixels to the right in bitmap 105, at (15, 10) for the hovered
  // point (5, 10).
  EXPECT_EQ(strip(), bitmap(105)->Pixel(15, 10));
  EXPECT_EQ(platform::CurrentCursor().shape, forms::vbCustom);
  ASSERT_TRUE(platform::CurrentCursor().image);
  Click(f.Picture4.hWnd(), 5, 10);
  EXPECT_TRUE(f.Picture6.Visible());
  // Shown again, the splitter goes back to 716 and the strip keeps its top.
  EXPECT_EQ(f.Picture3.Left(), 716);
  EXPECT_EQ(f.Picture4.Top(), 262.5);

  // The panel's header drops a sizing cursor.
  f.MousePointer(forms::vbSizeNWSE);
  MoveTo(f.Picture6.hWnd(), 100, 20);
  EXPECT_EQ(f.MousePointer(), forms::vbDefault);

  // Clear-list button: pressed and hover frames, capture kept while dragged out held.
  f.SFPlayList1->AddNode("A");
  // The list has one node, so clearing shows up as the count dropping to 0.
  const HWND clear = f.Picture7.hWnd();
  EXPECT_EQ(f.Picture7.ToolTipText(), "清除播放记录");
  MoveTo(clear, 10, 15);
  Press(clear, 10, 15);
  // Bitmap 106 holds frames 21 pixels wide: normal at 0, hover at 21, pressed at 42.
  EXPECT_EQ(At(clear, 10, 15), bitmap(106)->Pixel(42 + 10, 15));
  MoveTo(clear, 40, 15);
  EXPECT_EQ(At(clear, 10, 15), bitmap(106)->Pixel(10, 15));
  EXPECT_EQ(GetCapture(), clear);
  MoveTo(clear, 10, 15);
  Release(clear, 10, 15);
  EXPECT_EQ(f.SFPlayList1->NodesCount(), 0);
  // After the release in place, the button shows its hover frame.
  EXPECT_EQ(At(clear, 10, 15), bitmap(106)->Pixel(21 + 10, 15));
  // The button's right columns show its own background.
  EXPECT_EQ(At(clear, 25, 15), bitmap(109)->Pixel(25, 15));
}

// Each case gives a taskbar rectangle on a 1920 x 1080 screen and the window rectangle expected
// when maximised. A taskbar taller than the screen, from -20 to 1100, still leaves the full
// height.
TEST_F(ChromeTest, MaximiseLimitsComeFromTheScreenAndTheTaskbar) {
  const struct {
    const char* what;
    RECT taskbar;
    RECT maximised;
    bool afterLoad;  // the panel appears after the window stored its limits
  } cases[] = {
      {"bottom taskbar", {0, 1040, 1920, 1080}, {0, 0, 1920, 1040}, false},
      {"taskbar as tall as the screen", {0, 0, 60, 1080}, {60, 0, 1920, 1080}, false},
      {"taskbar taller than the screen", {0, -20, 60, 1100}, {60, 0, 1920, 1080}, false},
      {"top taskbar", {0, 0, 1920, 40}, {0, 40, 1920, 1080}, false},
      {"right taskbar", {1860, 0, 1920, 1080}, {0, 0, 1860, 1080}, false},
      {"top panel after the start", {0, 0, 1920, 24}, {0, 24, 1920, 1080}, true},
      {"bottom panel after the start", {0, 1040, 1920, 1080}, {0, 0, 1920, 1040}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case restarts the fixture, so the screen and taskbar are set afresh before the form
    // loads.
    TearDown();
    SetUp();
    platform::SetScreenSize(1920, 1080);
    if (!c.afterLoad) platform::SetTaskbar(true, c.taskbar);
    Form1& f = Shown();
    // In these cases the panel appears only after the form is shown, and the maximised rectangle
    // must still leave it out.
    if (c.afterLoad) platform::SetTaskbar(true, c.taskbar);
    f.WindowState(forms::vbMaximized);
    const RECT r = WindowRect(f);
    EXPECT_EQ(r.left, c.maximised.left);
    EXPECT_EQ(r.top, c.maximised.top);
    EXPECT_EQ(r.right, c.maximised.right);
    EXPECT_EQ(r.bottom, c.maximised.bottom);
  }
}

TEST_F(ChromeTest, TaskbarCloseHidesTheWindowAndKeepsItLoaded) {
  Form1& f = Shown();
  // The commands offered on the form's taskbar button.
  const auto commands = platform::TaskbarButtonCommands(f.hWnd());
  EXPECT_NE(std::find(commands.begin(), commands.end(), SC_MINIMIZE), commands.end());
  ASSERT_NE(std::find(commands.begin(), commands.end(), SC_CLOSE), commands.end());
  ASSERT_EQ(platform::InjectTaskbarCommand(f.hWnd(), SC_CLOSE), TRUE);
  ASSERT_TRUE(forms::IsLoaded<Form1>());
  EXPECT_FALSE(forms::Get<Form1>().Visible());
  // The handle survives the close, so the Show below brings back the same window.
  EXPECT_TRUE(IsWindow(f.hWnd()));
  // Shown again, it is whole.
  f.Show();
  EXPECT_TRUE(f.Visible());
  ASSERT_EQ(platform::InjectTaskbarCommand(f.hWnd(), SC_MINIMIZE), TRUE);
  EXPECT_EQ(f.WindowState(), forms::vbMinimized);
}

// A function-local static lets the free window procedure log without any captured state. Tests
// clear it before each step they check.
std::vector<std::pair<UINT, WPARAM>>& SpyLog() {
  static std::vector<std::pair<UINT, WPARAM>> log;
  return log;
}
// Logs every message that reaches it, then passes it to the default handler. An empty log means a
// hook answered the message first.
LRESULT SpyProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  SpyLog().emplace_back(msg, wParam);
  return DefWindowProcA(h, msg, wParam, lParam);
}

TEST_F(ChromeTest, TaskbarLinkOrsItsStyleAndPassesTheCloseOn) {
  SpyLog().clear();
  // A test window whose procedure is the spy, with the app-window and system-menu styles set.
  const HWND h = CreateWindowExA(WS_EX_APPWINDOW, "Spy", "", WS_VISIBLE | WS_SYSMENU, 0, 0, 100, 100, nullptr, &SpyProc);
  ASSERT_TRUE(h);
  // Hooking must add WS_MINIMIZEBOX to the style and put TaskbarWndProc in front of the spy.
  状态栏::HookTaskbarButton(h);
  // Added, WS_SYSMENU twice would carry into another bit.
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&状态栏::TaskbarWndProc));
  SpyLog().clear();
  // The close command must reach the spy first, as WM_SYSCOMMAND with SC_CLOSE, and the window
  // must still exist afterwards.
  ASSERT_EQ(platform::InjectTaskbarCommand(h, SC_CLOSE), TRUE);
  ASSERT_FALSE(SpyLog().empty());
  EXPECT_EQ(SpyLog().front(), (std::pair<UINT, WPARAM>{WM_SYSCOMMAND, SC_CLOSE}));
  EXPECT_TRUE(IsWindow(h));
  DestroyWindow(h);
}

TEST_F(ChromeTest, MaximiseLinkAnswersTheLimitsItself) {
  SpyLog().clear();
  // This window has no system menu. HookMaxSize gets 10 and 20, which later show up as the minimum
  // track size, and two further values.
  const HWND h = CreateWindowExA(0, "Spy", "", WS_VISIBLE, 0, 0, 100, 100, nullptr, &SpyProc);
  无边框窗体最大化::HookMaxSize(h, 10, 20, 0, -5);
  无边框窗体最大化::HookMaxSize(h, 10, 20, 0, -5);  // once only in the chain
  MINMAXINFO info;
  // ptReserved is preset so the test can see that the handler leaves it alone.
  info.ptReserved = POINT{7, 8};
  SpyLog().clear();
  // The hook answers without calling the spy. Maximum size and track size come from the 1366 x 768
  // screen, at position 0, 0.
  EXPECT_EQ(SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_TRUE(SpyLog().empty());
  EXPECT_EQ(info.ptReserved, (POINT{7, 8}));
  EXPECT_EQ(info.ptMaxSize, (POINT{1366, 768}));
  EXPECT_EQ(info.ptMaxPosition, (POINT{0, 0}));
  EXPECT_EQ(info.ptMinTrackSize, (POINT{10, 20}));
  EXPECT_EQ(info.ptMaxTrackSize, (POINT{1366, 768}));
  // Other messages still reach the spy exactly once.
  SendMessageA(h, WM_USER, 1, 2);
  ASSERT_EQ(SpyLog().size(), 1u);
  EXPECT_EQ(SpyLog()[0].first, WM_USER);
  DestroyWindow(h);
}

// ---- the skin folder ----

TEST_F(ChromeTest, CompleteSkinFillsEveryHolderAndTheIcon) {
  // The form is only loaded here; the holders are checked without a Show.
  Form1& f = forms::Get<Form1>();
  // The 13 hidden holders plus Picture9 make 14, one for each skin file.
  for (const forms::Image* holder : {&f.Image1, &f.Image2, &f.Image3, &f.Image4, &f.Image5, &f.Image6, &f.Image7,
                                     &f.Image8, &f.Image9, &f.Image10, &f.logo, &f.yy, &f.zb}) {
    EXPECT_TRUE(holder->Picture()) << holder->Name();
    EXPECT_FALSE(holder->Visible()) << holder->Name();
  }
  ASSERT_TRUE(f.Picture9.Picture());
  EXPECT_EQ(forms::PicturePixels(f.Picture9.Picture()).cx, 455);
  // yy holds jp.jpg: 3 frames of 107 pixels is 321.
  EXPECT_EQ(forms::PicturePixels(f.yy.Picture()).cx, 321);  // jp.jpg
  ASSERT_TRUE(f.Icon());
  EXPECT_EQ(f.Icon()->Type(), vbPicTypeIcon);
  EXPECT_TRUE(f.T4.Enabled());
  EXPECT_TRUE(皮肤加载::FailedFiles().empty());
}

TEST_F(ChromeTest, MissingOrTruncatedFilesLeaveOnlyTheirHolderEmpty) {
  const struct {
    const char* what;
    const char* file;
    bool truncate;
  } cases[] = {{"missing", "pk.jpg", false}, {"truncated", "Close.jpg", true}, {"missing strip", "lbl.jpg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string path = std::string("zephskin/skin/") + c.file;
    if (c.truncate) {
      WriteProgramFile(path, ReadProgramFile(path).substr(0, 60));
    } else {
      std::filesystem::remove(ProgramPath(path));
    }
    Form1& f = Shown();
    // Only the damaged file is reported, and the load still finishes with the icon set.
    EXPECT_EQ(皮肤加载::FailedFiles(), std::vector<std::string>{c.file});
    EXPECT_TRUE(f.T4.Enabled());
    EXPECT_TRUE(f.Icon());
    // Exactly one of the 14 picture holders stays empty for each broken file.
    int empty = 0;
    for (const forms::Image* holder : {&f.Image1, &f.Image2, &f.Image3, &f.Image4, &f.Image5, &f.Image6, &f.Image7,
                                       &f.Image8, &f.Image9, &f.Image10, &f.logo, &f.yy, &f.zb})
      empty += holder->Picture() ? 0 : 1;
    empty += f.Picture9.Picture() ? 0 : 1;
    EXPECT_EQ(empty, 1);
    // Every tab and caption handler still finishes its work.
    Click(f.hWnd(), 230, 20);
    EXPECT_FALSE(f.Picture1.Visible());
    Click(f.hWnd(), 330, 20);
    EXPECT_TRUE(f.Picture1.Visible());
    MoveTo(f.hWnd(), 964, 20);
    Press(f.hWnd(), 964, 20);
    Release(f.hWnd(), 964, 20);
    EXPECT_FALSE(f.Visible());
  }
}

TEST_F(ChromeTest, SkinNamesAreFoundWithoutRegardToCaseAfterTheExactOne) {
  // The two lower-case and upper-case renames must still be found and loaded.
  std::filesystem::rename(ProgramPath("zephskin/skin/Close.jpg"), ProgramPath("zephskin/skin/close.JPG"));
  std::filesystem::rename(ProgramPath("zephskin/skin/max-1.jpg"), ProgramPath("zephskin/skin/MAX-1.jpg"));
  // An exact name wins over one that differs in case.
  WriteProgramFile("zephskin/skin/LOGO.JPG", SkinBytes(Tab0, 0));
  std::filesystem::rename(ProgramPath("zephskin/icon.ico"), ProgramPath("zephskin/Icon.ICO"));
  Form1& f = Shown();
  EXPECT_TRUE(皮肤加载::FailedFiles().empty());
  EXPECT_TRUE(f.Image4.Picture());
  EXPECT_TRUE(f.Image5.Picture());
  EXPECT_TRUE(f.Icon());
  // Close and max-1 are drawn from the files whose names changed case.
  ExpectFrames(f.hWnd(), {{964, Close, 0}, {933, Max, 0}, {80, Logo, 0}});
}

TEST_F(ChromeTest, IconFaultsMeanNoIcon) {
  const struct {
    const char* what;
    std::optional<std::string> bytes;  // none: no file
  } cases[] = {{"missing", std::nullopt},
               {"no icon file", SkinBytes(Close, 0)},
               {"icon file without images", std::string("\0\0\1\0\0\0", 6)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The fixture's icon is removed first, and the case's bytes, if any, take its place.
    std::filesystem::remove(ProgramPath("zephskin/icon.ico"));
    if (c.bytes) WriteProgramFile("zephskin/icon.ico", *c.bytes);
    Form1& f = forms::Get<Form1>();
    EXPECT_FALSE(f.Icon());
    EXPECT_TRUE(f.T4.Enabled());
    EXPECT_TRUE(f.Image10.Picture());
    // No icon handle is left alive after a failed load.
    EXPECT_EQ(platform::LiveIcons(), 0);
  }
}

TEST_F(ChromeTest, ANarrowTitleMiddleIsFilledWithTheBackground) {
  // 650 is narrower than the 980-pixel title bar.
  WriteSkin(650);
  Form1& f = Shown();
  // Leave something on the surface that the title middle must cover.
  HDC dc = GetDC(f.hWnd());
  const RECT all{0, 0, 980, 41};
  HBRUSH junk = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, junk);
  DeleteObject(junk);
  ReleaseDC(f.hWnd(), dc);
  // The paint handler is called directly, with the middle only 650 pixels wide.
  f.Form1_Form_Paint();
  // Columns 8 to 657 come from the picture; tabs and logo lie over most of them.
  ExpectFrames(f.hWnd(), {{165, Middle, 0}, {600, Middle, 0}, {657, Middle, 0}});
  // Column 851 is the last one before the feedback zone at 852. From 658 up to there, the
  // background grey replaces the red.
  for (const int x : {658, 700, 851}) EXPECT_EQ(At(f.hWnd(), x, 20), RGB(0x1F, 0x1F, 0x1F)) << x;
}

}  // namespace
