// The main window's chrome: the title bar drawn from the skin, caption buttons and tabs,
// the region and the pane layout, the borderless move and edge resize, and the play-list
// panel's buttons.
#include <algorithm>
#include <vector>

#include "platform/forms/runtime.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"
#include "shell/Form1.h"
#include "shell/yijian.h"

namespace {

using chrome_layout::Block;
using chrome_layout::Piece;
using chrome_layout::Rect;

// Pictures of the window's design, compiled into the program.
constexpr int kToggleShownBitmap = 104;   // 20 x 128: two frames, the panel shows
// Each toggle bitmap holds two 10-px frames side by side: the resting one at x 0 and the hover one
// at x 10, which is where Form1_Picture4_Paint and PanelButtonMove copy from.
constexpr int kToggleHiddenBitmap = 105;  // 20 x 128: two frames, the panel is hidden
// Three 21-px frames: resting at x 0, hover at x 21 and pressed at x 42.
constexpr int kClearBitmap = 106;         // 63 x 45: three frames of the clear-list button
// Three 41-px frames: resting at x 0, hover at x 41 and pressed at x 82.
constexpr int kShowHideBitmap = 107;      // 123 x 41: three frames of the show/hide button
constexpr int kBarBitmap = 108;           // 3000 x 41: the bottom bar's background
constexpr int kClearBackBitmap = 109;     // 60 x 45: the clear-list button's background
constexpr int kHeaderBitmap = 110;        // 261 x 45: the panel's header
constexpr int kSplitterBitmap = 111;      // the splitter's background, stretched
constexpr int kToggleCursor = 112;        // 32 x 32: the toggle strip's cursor

// The window's own background, which also fills a title middle too narrow for the window.
constexpr forms::OLE_COLOR kBackColor = 0x1F1F1F;

// Moves with all four values in the parent's scale; the callers pass Rects computed by
// chrome_layout.
void PlaceAt(forms::Control& control, const Rect& r) { control.Move(r.left, r.top, r.width, r.height); }

}  // namespace

// Runs once, from the constructor. It hides every skin holder, loads the two zone arrays, sets
// pixel scales and colours, loads the built-in bitmaps and sets the player pane's stacking.
void Form1::InitChrome() {
  for (forms::Image* holder : {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9,
                               &Image10, &logo, &yy, &zb})
    holder->Visible(false);

  // Caption zones 0 to 3 take their tips from this table and zone 7 has its own; zones 4 to 6 are
  // not loaded here, so Button1 gets five elements.
  static constexpr const char* kCaptionTips[] = {"关闭软件", "最大化", "最小化", "意见反馈"};
  for (int i : {0, 1, 2, 3, 7}) {
    forms::Label& zone = Button1.Load(i);
    zone.BackStyle(forms::vbTransparent);
    zone.ToolTipText(i == 7 ? "菜单导航" : kCaptionTips[i]);
  }
  static constexpr const char* kTabTips[] = {"播放窗口", "片库首页", "片库首页", "片库首页"};
  for (int i = 0; i < 4; ++i) {
    forms::Label& zone = Button2.Load(i);
    zone.BackStyle(forms::vbTransparent);
    zone.ToolTipText(kTabTips[i]);
  }
  // Caption zones depend on the window width, so Form1_Form_Resize places them again; tab zones
  // take no width.
  for (const auto& z : chrome_layout::CaptionZones(ScaleWidth())) PlaceAt(Button1(z.index), z.rect);
  for (const auto& z : chrome_layout::TabZones()) PlaceAt(Button2(z.index), z.rect);

  Line1.BorderColor(0x000000);
  Line2.BorderColor(0x000000);

  // The fixed moves below and every layout rectangle are in pixels, so these boxes need pixel
  // scale.
  for (forms::PictureBox* box : {&Picture3, &Picture4, &Picture5, &Picture6, &Picture7, &Picture8, &Picture9})
    box->ScaleMode(forms::vbPixels);
  Picture1.BackColor(kBackColor);
  Picture2.BackColor(kBackColor);
  Picture5.BackColor(kBackColor);
  Picture6.BackColor(kBackColor);
  Picture3.BackColor(kBackColor);
  Image14.Picture(platform::LoadResPicture(kBarBitmap));
  Image15.Picture(platform::LoadResPicture(kHeaderBitmap));
  Image11.Picture(platform::LoadResPicture(kSplitterBitmap));
  Image11.Stretch(true);
  Image12.Picture(platform::LoadResPicture(kToggleShownBitmap));
  Image13.Picture(platform::LoadResPicture(kToggleHiddenBitmap));
  Image16.Picture(platform::LoadResPicture(kClearBitmap));
  Image17.Picture(platform::LoadResPicture(kShowHideBitmap));
  // These holders are only sources for PaintPicture; each panel button paints a frame of one onto
  // itself.
  for (forms::Image* holder : {&Image12, &Image13, &Image16, &Image17}) holder->Visible(false);
  Picture7.Picture(platform::LoadResPicture(kClearBackBitmap));
  Picture7.ToolTipText("清除播放记录");
  Picture4.MouseIcon(platform::LoadResPicture(kToggleCursor));
  Picture4.MousePointer(forms::vbCustom);
  // These places hold until their parents are first resized, when PanelLayout, BarLayout and
  // SplitterLayout place Picture7, Picture8, Picture9 and Picture4 again.
  Picture7.Move(219, 0, 31, 31);
  Picture8.Move(930, 0, 41, 41);
  Picture9.Move(260, 0, 455, 41);
  Picture4.Move(0, 0, 10, 128);

  // Stacking in the player pane, front to back: splitter, panel, overlay, bottom bar, then
  // the player views.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Picture5, &vip, &Picture6, &Picture3}) c->ZOrder(0);
  // In the overlay the countdown strip lies over the advertisement: its visible part at the
  // foot is where the counter shows.
  vip3.ZOrder(0);
}

// Each array handler receives the zone index that InitChrome loaded the zone under.
void Form1::BindChromeEvents() {
  Button1.Click = [this](int Index) { Form1_Button1_Click(Index); };
  Button1.MouseDown = [this](int Index, int, int, float, float) { Form1_Button1_MouseDown(Index); };
  Button1.MouseMove = [this](int Index, int, int, float, float) { Form1_Button1_MouseMove(Index); };
  Button2.Click = [this](int Index) { Button2_Click(Index); };
  Button2.MouseMove = [this](int Index, int, int, float, float) { Form1_Button2_MouseMove(Index); };

  Picture1.Resize = [this] { Form1_Picture1_Resize(); };
  Picture2.Resize = [this] { Form1_Picture2_Resize(); };
  Picture3.Resize = [this] { Form1_Picture3_Resize(); };
  Picture5.Resize = [this] { Form1_Picture5_Resize(); };
  Picture6.Resize = [this] { Form1_Picture6_Resize(); };
  Picture9.MouseMove = [this](int, int, float, float) { Form1_Picture9_MouseMove(); };
  Image15.MouseMove = [this](int, int, float, float) { Form1_Image15_MouseMove(); };

  Picture4.Click = [this] { TogglePanel(); };
  Picture4.Paint = [this] { Form1_Picture4_Paint(); };
  // A resize repaints the toggle strip just as a paint does.
  Picture4.Resize = [this] { Form1_Picture4_Paint(); };
  Picture4.MouseMove = [this](int Button, int, float X, float Y) {
    PanelButtonMove(Picture4, ToggleHolder(), 10, 128, Button, X, Y);
  };
  Picture7.Click = [this] { SFPlayList1->ClearNodes(); };
  Picture7.Paint = [this] { Form1_Picture7_Paint(); };
  // A press paints the pressed frame at x 42 = 2 × 21, and it stays until the next move or paint
  // replaces it.
  Picture7.MouseDown = [this](int, int, float, float) { Picture7.PaintPicture(Image16.Picture(), 0, 0, 21, 45, 42, 0, 21, 45); };
  Picture7.MouseMove = [this](int Button, int, float X, float Y) { PanelButtonMove(Picture7, Image16, 21, 45, Button, X, Y); };
  Picture8.Click = [this] { TogglePanel(); };
  Picture8.Paint = [this] { Form1_Picture8_Paint(); };
  // The same for show/hide, with the pressed frame at x 82 = 2 × 41.
  Picture8.MouseDown = [this](int, int, float, float) { Picture8.PaintPicture(Image17.Picture(), 0, 0, 41, 41, 82, 0, 41, 41); };
  Picture8.MouseMove = [this](int Button, int, float X, float Y) {
    PanelButtonMove(Picture8, Image17, 41, 41, Button, X, Y);
  };
}

// ---- drawing skin frames ----

forms::Image* Form1::Holder(Piece piece) {
  // Each title piece has its own hidden holder; Maximise and Restore use different holders for the
  // same zone 1.
  switch (piece) {
    case Piece::LeftCap: return &Image2;
    case Piece::RightCap: return &Image3;
    case Piece::Middle: return &Image1;
    case Piece::Close: return &Image4;
    case Piece::Maximise: return &Image5;
    case Piece::Restore: return &Image8;
    case Piece::Minimise: return &Image6;
    case Piece::Feedback: return &Image7;
    case Piece::Logo: return &logo;
    case Piece::Tab0: return &Image9;
    case Piece::Tab1: return &Image10;
    case Piece::Tab2: return &zb;
    case Piece::Tab3: return &yy;
  }
  // Reached only for a Piece value outside the cases listed.
  return nullptr;
}

// A holder that the skin left empty draws nothing; the handler goes on.
void Form1::Draw(const Block& block) {
  const forms::Picture picture = Holder(block.piece)->Picture();
  // A block with no width, or a holder with no picture, paints nothing.
  if (!picture || block.width <= 0) return;
  const int h = chrome_layout::kTitleHeight;
  if (block.piece == Piece::Middle) {
    // A middle narrower than the window: what it has, then the window's own colour.
    const int have = std::clamp(forms::PicturePixels(picture).cx - block.srcX, 0, block.width);
    if (have > 0) PaintPicture(picture, block.x, 0, have, h, block.srcX, 0, have, h);
    if (have < block.width) {
      // The remainder is filled through GDI on the window's DC; the brush is deleted and the DC
      // released before returning.
      HDC dc = GetDC(hWnd());
      const RECT rest{block.x + have, 0, block.x + block.width, h};
      // TranslateColor turns the OLE colour into the colour value that the GDI brush takes.
      HBRUSH brush = CreateSolidBrush(forms::TranslateColor(kBackColor));
      FillRect(dc, &rest, brush);
      DeleteObject(brush);
      ReleaseDC(hWnd(), dc);
    }
    return;
  }
  // Other pieces are copied one to one: block.width by the title height, from block.srcX in the
  // holder.
  PaintPicture(picture, block.x, 0, block.width, h, block.srcX, 0, block.width, h);
}

void Form1::Draw(const std::vector<Block>& blocks) {
  for (const Block& b : blocks) Draw(b);
}

// ---- caption buttons, tabs and the double click ----

void Form1::Form1_Button1_Click(int Index) {
  switch (Index) {
    case 0: Visible(false); break;  // the program stays in the notification area
    case 1: WindowState(WindowState() == forms::vbNormal ? forms::vbMaximized : forms::vbNormal); break;
    case 2: WindowState(forms::vbMinimized); break;
    case 3: forms::Get<yijian>().Show(0, this); break;
    // Zone 7, over the logo, has no case here, so clicking it does nothing.
    default: break;
  }
}

void Form1::Form1_Button1_MouseDown(int Index) {
  // CaptionPress may give no block, and then nothing is drawn.
  if (const auto block = chrome_layout::CaptionPress(static_cast<int>(ScaleWidth()), WindowState(), Index)) Draw(*block);
}

void Form1::Form1_Button1_MouseMove(int Index) {
  if (Index == 1) {
    // The tooltip names what zone 1 would do from the current state.
    if (WindowState() == forms::vbNormal) Button1(1).ToolTipText("最大化");
    if (WindowState() == forms::vbMaximized) Button1(1).ToolTipText("还原");
  }
  Draw(chrome_layout::CaptionHover(static_cast<int>(ScaleWidth()), WindowState(), Index));
  // Resetting the pointer keeps an edge cursor set by DragResize from staying over the zones.
  MousePointer(forms::vbDefault);
}

void Form1::Form1_Button2_MouseMove(int Index) {
  // Whether Picture1 is visible, meaning the browse pane shows, chooses the tab frames drawn.
  Draw(chrome_layout::TabHover(Index, Picture1.Visible()));
  MousePointer(forms::vbDefault);
}

// The same as clicking tab 0.
void Form1::bb() { Button2_Click(0); }

void Form1::Form1_Form_DblClick() {
  // A double-click toggles between normal and maximised, as caption zone 1 does.
  WindowState(WindowState() == forms::vbNormal ? forms::vbMaximized : forms::vbNormal);
}

// ---- painting, region and layout ----

void Form1::Form1_Form_Paint() { Draw(chrome_layout::TitleBar(static_cast<int>(ScaleWidth()), WindowState(), Picture1.Visible())); }

void Form1::Form1_Form_MouseMove(int Button, int Shift, float X, float Y) {
  // Every move over the bare form redraws the blocks that RestState gives; a maximised window is
  // neither moved nor sized from its edges.
  Draw(chrome_layout::RestState(static_cast<int>(ScaleWidth()), WindowState(), Picture1.Visible()));
  if (WindowState() != forms::vbMaximized) DragResize(*this, Button, Shift, X, Y);
}

void Form1::Form1_Form_Resize() {
  // A change of window state disarms the drag until DragResize sees a move with no button held.
  if (WindowState() != lastWindowState_) {
    lastWindowState_ = WindowState();
    dragArmed_ = false;
  }
  // A minimised window keeps the region and the layout it had.
  if (WindowState() == forms::vbMinimized) return;
  const double sw = ScaleWidth(), sh = ScaleHeight();
  const chrome_layout::WindowFrame f = chrome_layout::Frame(sw, sh);
  // The window owns the region and frees the one it had.
  SetWindowRgn(hWnd(), CreateRoundRectRgn(0, 0, f.rgnRight, f.rgnBottom, f.rgnEllipse, f.rgnEllipse), TRUE);
  // Each of the four border lines takes both of its ends from the frame.
  const std::pair<forms::Line*, chrome_layout::LineEnds> lines[] = {
      {&Line1, f.line1}, {&Line2, f.line2}, {&Line3, f.line3}, {&Line4, f.line4}};
  for (const auto& [line, ends] : lines) {
    line->X1(ends.x1);
    line->Y1(ends.y1);
    line->X2(ends.x2);
    line->Y2(ends.y2);
  }
  PlaceAt(Picture1, f.pane);
  // Picture1 is brought to the front on every resize, so it covers Picture2 in their shared
  // rectangle whenever it is visible.
  Picture1.ZOrder(0);
  PlaceAt(Picture2, f.pane);
  for (const auto& z : chrome_layout::CaptionZones(sw)) PlaceAt(Button1(z.index), z.rect);
  for (const auto& z : chrome_layout::TabZones()) PlaceAt(Button2(z.index), z.rect);
}

void Form1::Form1_Picture1_Resize() {
  // Each pane handler returns while the window is minimised, keeping the previous layout.
  if (WindowState() == forms::vbMinimized) return;
  const Rect view = chrome_layout::BrowseView(Picture1.ScaleWidth(), Picture1.ScaleHeight());
  PlaceAt(ListWeb, view);
  // ListWeb and W2 share one rectangle; Button2_Click decides which of them is in front.
  PlaceAt(W2, view);
}

void Form1::Form1_Picture2_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  // The layout depends on whether the panel shows, which is why TogglePanel runs this after
  // flipping it.
  const auto p = chrome_layout::PlayerLayout(Picture2.ScaleWidth(), Picture2.ScaleHeight(), Picture6.Visible());
  PlaceAt(Picture5, p.bar);
  PlaceAt(Picture6, p.panel);
  PlaceAt(Picture3, p.splitter);
  // The splitter is brought to the front again each time it is placed.
  Picture3.ZOrder(0);
  PlaceAt(PlayWeb, p.views);
  PlaceAt(W3, p.views);
  PlaceAt(vip, p.overlay);
  const auto inside = chrome_layout::OverlayLayout(vip.ScaleWidth(), vip.ScaleHeight());
  // vip measures in twips, so the overlay layout is in twips; vip3 gets only left, top and width
  // and keeps its 495-twip height.
  vip3.Move(inside.bar.left, inside.bar.top, inside.bar.width);
  PlaceAt(qvod, inside.ad);
}

void Form1::Form1_Picture3_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  const auto s = chrome_layout::SplitterLayout(Picture3.ScaleWidth(), Picture3.ScaleHeight());
  PlaceAt(Image11, s.background);
  PlaceAt(Picture4, s.toggle);
}

void Form1::Form1_Picture5_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  const auto b = chrome_layout::BarLayout(Picture5.ScaleWidth());
  PlaceAt(Picture8, b.showHide);
  PlaceAt(Picture9, b.strip);
}

void Form1::Form1_Picture6_Resize() {
  if (WindowState() == forms::vbMinimized) return;
  const auto p = chrome_layout::PanelLayout(Picture6.ScaleWidth(), Picture6.ScaleHeight());
  PlaceAt(Picture7, p.clear);
  PlaceAt(SFPlayList1, p.list);
}

void Form1::Form1_Image15_MouseMove() { MousePointer(forms::vbDefault); }

// ---- borderless move and edge resize ----

void Form1::DragResize(forms::Form& window, int Button, int /*Shift*/, float X, float Y) {
  // With no button held, the position only classifies the edge under the pointer, shows its cursor
  // and records in drag_ where a later drag starts; this arms the drag.
  if (Button == 0) {
    window.MousePointer(chrome_layout::Classify(drag_, X, Y, window.Width(), window.Height()));
    dragArmed_ = true;
    return;
  }
  // Since the last change of state nothing says where the press began.
  if (!dragArmed_) return;
  const Rect before{window.Left(), window.Top(), window.Width(), window.Height()};
  // Drag returns the window's new rectangle; an unchanged one causes no Move.
  const Rect after = chrome_layout::Drag(drag_, X, Y, before);
  if (after != before) window.Move(after.left, after.top, after.width, after.height);
}

void Form1::Form1_Picture9_MouseMove() {
  // The capture is released first so that the system command can take the mouse for its own move.
  ReleaseCapture();
  SendMessageA(hWnd(), WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  MousePointer(forms::vbDefault);
}

// ---- the play-list panel's buttons ----

forms::Image& Form1::ToggleHolder() { return Picture6.Visible() ? Image12 : Image13; }

// Copies the resting frame, x 0, of the holder that ToggleHolder picks for the panel's current
// visibility.
void Form1::Form1_Picture4_Paint() { Picture4.PaintPicture(ToggleHolder().Picture(), 0, 0, 10, 128, 0, 0, 10, 128); }
void Form1::Form1_Picture7_Paint() { Picture7.PaintPicture(Image16.Picture(), 0, 0, 21, 45, 0, 0, 21, 45); }
void Form1::Form1_Picture8_Paint() { Picture8.PaintPicture(Image17.Picture(), 0, 0, 41, 41, 0, 0, 41, 41); }

void Form1::PanelButtonMove(forms::PictureBox& button, forms::Image& holder, int frameWidth, int frameHeight,
                            int Button, float X, float Y) {
  // The bounds are strict: a pointer on column or row 0 counts as outside.
  const bool inside = X > 0 && Y > 0 && X < button.ScaleWidth() && Y < button.ScaleHeight();
  if (inside) {
    // The capture keeps moves coming to the button after the pointer leaves, so the outside branch
    // can repaint the resting frame.
    SetCapture(button.hWnd());
    button.PaintPicture(holder.Picture(), 0, 0, frameWidth, frameHeight, frameWidth, 0, frameWidth, frameHeight);
    // The show/hide tooltip names the action for the panel's current state.
    if (&button == &Picture8) Picture8.ToolTipText(Picture6.Visible() ? "隐藏播放列表" : "显示播放列表");
  } else {
    // While a button is held the capture stays, so moves keep reaching the button; only a move
    // with no button releases it.
    if (Button == 0) ReleaseCapture();
    button.PaintPicture(holder.Picture(), 0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight);
  }
  MousePointer(forms::vbDefault);
}

void Form1::TogglePanel() {
  // After the flip, the player pane is laid out again and the strip repainted, this time from the
  // other holder.
  Picture6.Visible(!Picture6.Visible());
  Form1_Picture2_Resize();
  Form1_Picture4_Paint();
}
