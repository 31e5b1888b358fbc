#include "shell/yijian.h"

#include <string>

#include "platform/base/arith.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"

namespace {

constexpr int kClientWidth = 513;
constexpr int kClientHeight = 302;
constexpr int kTitleHeight = 41;
constexpr int kLeftEndWidth = 8;
constexpr int kCloseWidth = 32;
constexpr int kCaptionX = 26;
constexpr int kCaptionY = 12;
constexpr int kCorner = 5;
constexpr int kRegionOverhang = 200;
constexpr double kOverscanTwips = 40;
constexpr int kGuestBookDelayMs = 6000;

int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

}  // namespace

yijian::yijian() : Form("yijian") {
  Caption("留言求片");
  BorderStyle(0);
  ShowInTaskbar(false);
  StartUpPosition(forms::vbStartUpOwner);
  ScaleMode(forms::vbPixels);
  Width(kClientWidth * 15.0);
  Height(kClientHeight * 15.0);
  BackColor(0x404040);
  ForeColor(0xFFFFFF);
  forms::StdFont font;
  font.Name = "黑体";
  font.Size = 10.5;
  font.Charset = 134;
  Font(font);
  MouseIcon(platform::LoadResPicture(kCursorId, vbResIcon));

  P1.BackColor(0x000000);
  P1.ScaleMode(forms::vbTwips);
  // Its size comes with the window's first Resize.
  P1.Move(2, 40);
  T1.Interval(kGuestBookDelayMs);
  T1.Enabled(false);

  for (forms::Image* picture : {&Image1, &Image2, &Image4}) picture->Visible(false);
  Image1.Picture(platform::LoadResPicture(kTitleMiddleId));
  Image2.Picture(platform::LoadResPicture(kTitleLeftId));
  Image4.Picture(platform::LoadResPicture(kCloseStripId));
  for (forms::Line* line : {&Line1, &Line2, &Line3, &Line4}) line->BorderColor(0x1F1F1F);

  forms::Label& close = Button1.Load(0);
  close.BackStyle(forms::vbTransparent);
  close.ToolTipText("关闭");

  T1.Timer = [this] { T1_Timer(); };
  P1.Resize = [this] { P1_Resize(); };
  WebBrowser1.DownloadBegin = [this] { WebBrowser1.Silent(true); };
  Button1.Click = [this](int Index) { Button1_Click(Index); };
  Button1.MouseDown = [this](int Index, int Button, int Shift, float X, float Y) {
    Button1_MouseDown(Index, Button, Shift, X, Y);
  };
  Button1.MouseMove = [this](int Index, int Button, int Shift, float X, float Y) {
    Button1_MouseMove(Index, Button, Shift, X, Y);
  };
}

void yijian::Form_Load() {
  WebBrowser1.Navigate(forms::App::Path() + "\\zephskin\\html\\gbook.html");
  T1.Enabled(true);
}

void yijian::T1_Timer() {
  T1.Enabled(false);
  // The guest book opens from the main window, which holds the base URL; without it there
  // is no server to ask.
  if (!forms::IsLoaded<Form1>()) return;
  WebBrowser1.Navigate(forms::Get<Form1>().dizhi.Caption() + "/kolt/gbook.asp");
}

void yijian::Form_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  const int sw = Px(ScaleWidth()), sh = Px(ScaleHeight());
  // The region reaches below the window, so only the top corners are round.
  SetWindowRgn(hWnd(), CreateRoundRectRgn(0, 0, sw + 1, sh + kRegionOverhang, kCorner, kCorner), TRUE);
  Line1.X1(0), Line1.Y1(kTitleHeight), Line1.X2(sw), Line1.Y2(kTitleHeight);
  Line2.X1(0), Line2.Y1(kTitleHeight), Line2.X2(0), Line2.Y2(sh);
  Line3.X1(sw - 1), Line3.Y1(kTitleHeight), Line3.X2(sw - 1), Line3.Y2(sh);
  Line4.X1(0), Line4.Y1(sh - 1), Line4.X2(sw - 1), Line4.Y2(sh - 1);
  Button1(0).Move(sw - kCloseWidth, 0, kCloseWidth, kTitleHeight);
  P1.Move(P1.Left(), P1.Top(), sw - 4, sh - 42);
}

void yijian::P1_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  // The view overhangs its pane on every side, so its own edges are never seen.
  WebBrowser1.Move(-kOverscanTwips, -kOverscanTwips, P1.ScaleWidth() + 2 * kOverscanTwips,
                   P1.ScaleHeight() + 2 * kOverscanTwips);
}

void yijian::Form_Paint() {
  const double sw = ScaleWidth();
  PaintPicture(Image2.Picture(), 0, 0, kLeftEndWidth, kTitleHeight, 0, 0, kLeftEndWidth, kTitleHeight);
  PaintPicture(Image1.Picture(), kLeftEndWidth, 0, sw, kTitleHeight, 0, 0, sw, kTitleHeight);
  DrawCloseFrame(0);
  PrintCaption();
}

void yijian::DrawCloseFrame(int frame) {
  PaintPicture(Image4.Picture(), ScaleWidth() - kCloseWidth, 0, kCloseWidth, kTitleHeight, frame * kCloseWidth, 0,
               kCloseWidth, kTitleHeight);
}

void yijian::PrintCaption() {
  HDC dc = hDC();
  const forms::StdFont& font = Font();
  HFONT handle = CreateFontA(-Px(font.Size * 96.0 / 72.0), 0, 0, 0, font.Weight, font.Italic, font.Underline,
                             font.Strikethrough, static_cast<DWORD>(font.Charset), 0, 0, 0, 0, font.Name.c_str());
  HFONT old = SelectObject(dc, handle);
  SetTextColor(dc, forms::TranslateColor(ForeColor()));
  SetBkMode(dc, TRANSPARENT);
  const std::string caption = Caption();
  RECT r{kCaptionX, kCaptionY, Px(ScaleWidth()), kTitleHeight};
  DrawTextA(dc, caption.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(handle);
}

void yijian::Form_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  // Any button drags; from the first drag on the window shows its own cursor.
  MousePointer(forms::vbCustom);
  ReleaseCapture();
  SendMessageA(hWnd(), WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

void yijian::Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) { DrawCloseFrame(0); }

void yijian::Button1_MouseMove(int /*Index*/, int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  DrawCloseFrame(1);
}

void yijian::Button1_MouseDown(int /*Index*/, int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  DrawCloseFrame(2);
}

void yijian::Button1_Click(int /*Index*/) { forms::Unload(*this); }
