/*
 * Draws and drives a skinned vertical scroll bar. ScrollBarRules holds the pure arithmetic: part
 * rectangles stacked from the thumb's top and height, thumb size from the range and LargeChange,
 * the mapping between value and thumb top, steps clipped at a bound in either orientation of Min
 * and Max, and a plan of skin blits. The control keeps min_, max_, value_ and both steps, and
 * calls RecalcLayout after every change so geometry_ matches before Refresh. Messages reach
 * WindowProc through the subclass thunk. The mouse handlers keep, per part, the image row, Hot and
 * Pressed flags, a repeat timer for held arrows and tracks, and a thumb drag with a tolerance
 * rectangle. Initialize acquires the DCs and the skin that Terminate gives back.
 */
#include "controls/SFVScrollBar.h"

#include <algorithm>
#include <cmath>

#include "platform/base/arith.h"
#include "platform/forms/runtime.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"

namespace ScrollBarRules {

// The parts run down the bar in this order: up arrow, page-up track to the thumb's top, thumb,
// page-down track, down arrow. Each is kPartWidth wide.
RECT Geometry::PartRect(Part part) const {
  const int thumbBottom = ThumbTop + ThumbHeight;
  switch (part) {
    case Part::UpArrow:
      return {0, 0, kPartWidth, kArrowHeight};
    case Part::DownArrow:
      return {0, Height - kArrowHeight, kPartWidth, Height};
    case Part::Thumb:
      return {0, ThumbTop, kPartWidth, thumbBottom};
    case Part::PageUpTrack:
      return {0, kArrowHeight, kPartWidth, ThumbTop};
    case Part::PageDownTrack:
      return {0, thumbBottom, kPartWidth, Height - kArrowHeight};
    case Part::None:
      break;
  }
  return {};
}

Part Geometry::HitTest(POINT pt) const {
  // The first part in kParts that contains the point wins. PtInRect includes a rectangle's top
  // edge and excludes its bottom, so a shared edge belongs to the lower part.
  for (Part part : kParts) {
    if (PtInRect(PartRect(part), pt)) return part;
  }
  return Part::None;
}

PartImages ImagesOf(Part part) {
  switch (part) {
    case Part::UpArrow:
      return {Image::UpNormal, Image::UpHover, Image::UpPressed};
    case Part::DownArrow:
      return {Image::DownNormal, Image::DownHover, Image::DownPressed};
    case Part::Thumb:
      return {Image::ThumbNormal, Image::ThumbHover, Image::ThumbPressed};
    case Part::PageUpTrack:
    case Part::PageDownTrack:
      // Both tracks use the plain track image for hover, since they have no hover image of their
      // own.
      return {Image::Track, Image::Track, Image::TrackPressed};
    case Part::None:
      break;
  }
  return {};
}

int ThumbHeightFor(std::int32_t min, std::int32_t max, std::int32_t largeChange, int height) {
  const double track = height - 2 * kArrowHeight;
  int thumb = static_cast<int>(track);
  if (min != max) {
    const double span = std::abs(static_cast<double>(max) - static_cast<double>(min));
    // The thumb is the track divided by the number of pages plus one. With an 80-pixel track,
    // range 0..300 and LargeChange 100, that is 80 / (3 + 1) = 20. When Min equals Max it fills
    // the track, and it is never shorter than kMinThumbHeight.
    thumb = platform::CLng(track / (span / largeChange + 1));
  }
  return std::max(thumb, kMinThumbHeight);
}

int ThumbTopFor(std::int32_t min, std::int32_t max, std::int32_t value, int thumbHeight, int height) {
  if (max == min) return kArrowHeight;
  const double free = height - thumbHeight - 2 * kArrowHeight;
  const double span = static_cast<double>(max) - static_cast<double>(min);
  // Maps value linearly onto the free track. With 60 free pixels, range 0..300 and value 150, the
  // top is kArrowHeight + 30. A reversed range still puts the value Min at the top.
  return kArrowHeight + platform::CLng(free / span * (static_cast<double>(value) - static_cast<double>(min)));
}

std::int32_t ClampToRange(std::int32_t value, std::int32_t min, std::int32_t max) {
  // Either order of min and max is accepted.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

namespace {

// Adds delta, stopping at bound when the sum would pass it.
StepResult StepToward(std::int32_t value, std::int32_t bound, std::int64_t delta) {
  // Adds in 64 bits so an int32 value plus a step cannot overflow.
  const std::int64_t target = static_cast<std::int64_t>(value) + delta;
  const bool cut = delta < 0 ? target < bound : target > bound;
  if (!cut) return {static_cast<std::int32_t>(target), true};
  // A step that would pass the bound stops on it. Changed is false only when the value already sat
  // there: 95 toward 100 by 10 gives 100 changed, and 100 gives 100 unchanged.
  return {bound, value != bound};
}

}  // namespace

StepResult StepUp(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t n) {
  // Up moves toward Min. When Max < Min that means growing, so the sign flips: Min 10, Max 0,
  // value 5, n 3 gives 8.
  return StepToward(value, min, max < min ? std::int64_t{n} : -std::int64_t{n});
}

StepResult StepDown(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t n) {
  return StepToward(value, max, max < min ? -std::int64_t{n} : std::int64_t{n});
}

std::int32_t WheelValue(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t largeChange,
                        WPARAM wParam) {
  // The wheel delta is the signed high word of wParam, so its sign is bit 31. Forward rotation
  // moves toward Min by LargeChange, anything else toward Max.
  if (static_cast<std::int32_t>(wParam) > 0) return StepToward(value, min, -std::int64_t{largeChange}).Value;
  return StepToward(value, max, std::int64_t{largeChange}).Value;
}

RECT DragRectFor(int height) { return {-130, -30, 147, height + 30}; }

int DragThumbTop(int dragStartTop, int dragStartY, int y, int thumbHeight, int height) {
  // The new top is the press-time top plus the pointer's travel, held between kArrowHeight and the
  // lowest top that still leaves the down arrow clear.
  const int raw = dragStartTop + y - dragStartY;
  const int maxTop = height - kArrowHeight - thumbHeight;
  if (raw <= kArrowHeight) return kArrowHeight;
  return std::min(raw, maxTop);
}

std::optional<std::int32_t> DragValue(std::int32_t min, std::int32_t max, const Geometry& geometry) {
  // With no free length every thumb top stands for every value, and a thumb taller than
  // the track is not even drawn: keep the current value.
  const int free = geometry.FreeTrack();
  if (free <= 0) return std::nullopt;
  const double span = static_cast<double>(max) - static_cast<double>(min);
  // This inverts ThumbTopFor. With 60 free pixels, range 0..300 and the thumb 30 below the arrow,
  // the value is 150. The sum is clamped to the int32 range before narrowing.
  const std::int64_t value = min + platform::RoundHalfEven(span / free * (geometry.ThumbTop - kArrowHeight));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::vector<SkinBlit> PaintPlan(const Geometry& g, const ImageRows& rows) {
  // Each part's image row is the source y of its strip in the skin bitmap.
  auto row = [&rows](Part part) { return rows[static_cast<std::size_t>(part)]; };
  const int h = g.Height;
  std::vector<SkinBlit> plan;
  plan.push_back({0, kArrowHeight, row(Part::UpArrow), Image::ArrowHeight});
  // The thumb is drawn only when it is shorter than the track. Otherwise the whole track is filled
  // with the plain track image.
  if (g.ThumbHeight < h - 2 * kArrowHeight) {
    const int thumbBottom = g.ThumbTop + g.ThumbHeight;
    plan.push_back({kArrowHeight, g.ThumbTop - kArrowHeight, row(Part::PageUpTrack), Image::TrackHeight});
    plan.push_back({thumbBottom, h - kArrowHeight - thumbBottom, row(Part::PageDownTrack), Image::TrackHeight});
    // The thumb in three slices: 4-pixel caps, the 2 middle rows stretched between them.
    const int r = row(Part::Thumb);
    plan.push_back({g.ThumbTop, 4, r, 4});
    // The middle slice repeats source rows r+4 and r+5; at the minimum height only the two caps
    // are drawn.
    if (g.ThumbHeight > kMinThumbHeight) plan.push_back({g.ThumbTop + 4, g.ThumbHeight - 8, r + 4, 2});
    plan.push_back({thumbBottom - 4, 4, r + 6, 4});
  } else {
    plan.push_back({kArrowHeight, h - 2 * kArrowHeight, Image::Track, Image::TrackHeight});
  }
  plan.push_back({h - kArrowHeight, kArrowHeight, row(Part::DownArrow), Image::ArrowHeight});
  // Empty stretches draw nothing.
  std::erase_if(plan, [](const SkinBlit& b) { return b.Height <= 0; });
  return plan;
}

}  // namespace ScrollBarRules

using namespace ScrollBarRules;

namespace {

// Resource id of the skin bitmap loaded in UserControl_Initialize.
constexpr int kSkinBitmap = 103;

// GET_X_LPARAM and GET_Y_LPARAM are signed, so under capture a pointer left of or above the bar
// gives negative coordinates.
POINT PointFromLParam(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// ---- properties ----

void SFVScrollBar::MinLong(LONG New_Min) {
  min_ = New_Min;
  // Value is pulled into the new range, then both the thumb's size and position are recomputed
  // before the property change is reported.
  value_ = ClampToRange(value_, min_, max_);
  RecalcLayout(true, true);
  Refresh();
  PropertyChanged("Min");
}

void SFVScrollBar::MaxLong(LONG New_Max) {
  max_ = New_Max;
  value_ = ClampToRange(value_, min_, max_);
  RecalcLayout(true, true);
  Refresh();
  PropertyChanged("Max");
}

void SFVScrollBar::ValueLong(LONG New_Value) {
  std::optional<LONG> stored;
  // In normal order the value is clamped. With Max < Min a value outside the range is ignored
  // rather than clamped, yet the change is still reported; no Change event is raised in either
  // case.
  if (max_ >= min_) {
    stored = std::clamp(New_Value, min_, max_);
  } else if (New_Value >= max_ && New_Value <= min_) {
    stored = New_Value;
  }
  if (stored) {
    value_ = *stored;
    RecalcLayout(false, true);
    Refresh();
  }
  PropertyChanged("Value");
}

void SFVScrollBar::LargeChangeLong(LONG New_LargeChange) {
  // A non-positive LargeChange is ignored, which keeps the divisor in ThumbHeightFor nonzero.
  if (New_LargeChange > 0) {
    largeChange_ = New_LargeChange;
    RecalcLayout(true, true);
    Refresh();
  }
  PropertyChanged("LargeChange");
}

void SFVScrollBar::SmallChangeLong(LONG New_SmallChange) {
  if (New_SmallChange > 0) {
    // SmallChange does not affect the thumb, so only Refresh follows.
    smallChange_ = New_SmallChange;
    Refresh();
  }
  PropertyChanged("SmallChange");
}

void SFVScrollBar::MouseIcon(forms::Picture New_MouseIcon) {
  UserControl::MouseIcon(std::move(New_MouseIcon));
  PropertyChanged("MouseIcon");
}

// ---- lifecycle ----

void SFVScrollBar::UserControl_Initialize() {
  hWnd_ = hWnd();
  // The window is subclassed first, so its messages reach WindowProc from here on.
  PublicData::SubclassWindow(thunk_, hWnd_, this, &PublicData::ScrollBarWndProc);
  windowDC_ = GetDC(hWnd_);
  backDC_ = platform::BackBuffer(windowDC_);
  // COLORONCOLOR governs the StretchBlt calls in Paint.
  SetStretchBltMode(backDC_.Dc(), COLORONCOLOR);
  skinDC_ = CreateCompatibleDC(windowDC_);
  skin_ = platform::LoadResPicture(kSkinBitmap);
  // The bitmap the DC held before is saved and restored in Terminate before the skin is released.
  // With no skin the DC keeps its default bitmap.
  if (skin_) skinPreviousBitmap_ = SelectObject(skinDC_, skin_->Handle());
  // TME_LEAVE asks for one WM_MOUSELEAVE per TrackMouseEvent call made in HoverMouseMove.
  trackMouse_ = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, hWnd_, 0};
  for (Part part : kParts) State(part).ImageRow = ImagesOf(part).Normal;
}

void SFVScrollBar::UserControl_InitProperties() {
  // A new instance starts with Max 100 and both steps 1; Min and Value keep their member initial
  // values.
  max_ = 100;
  largeChange_ = 1;
  smallChange_ = 1;
}

void SFVScrollBar::UserControl_ReadProperties(forms::PropertyBag& PropBag) {
  min_ = PropBag.ReadProperty<LONG>("Min", 0);
  max_ = PropBag.ReadProperty<LONG>("Max", 100);
  value_ = PropBag.ReadProperty<LONG>("Value", 0);
  largeChange_ = PropBag.ReadProperty<LONG>("LargeChange", 1);
  smallChange_ = PropBag.ReadProperty<LONG>("SmallChange", 1);
  UserControl::MouseIcon(PropBag.ReadProperty<forms::Picture>("MouseIcon", nullptr));
  // A damaged bag must not leave a step that never moves (or divides by zero) or a value
  // the bar cannot show.
  if (largeChange_ <= 0) largeChange_ = 1;
  if (smallChange_ <= 0) smallChange_ = 1;
  // After reading, the value is pulled into the stored range and the layout is rebuilt from it.
  value_ = ClampToRange(value_, min_, max_);
  RecalcLayout(true, true);
}

void SFVScrollBar::UserControl_WriteProperties(forms::PropertyBag& PropBag) {
  // Each property is written with the same default that ReadProperties uses for it.
  PropBag.WriteProperty<LONG>("Min", min_, 0);
  PropBag.WriteProperty<LONG>("Max", max_, 100);
  PropBag.WriteProperty<LONG>("Value", value_, 0);
  PropBag.WriteProperty<LONG>("LargeChange", largeChange_, 1);
  PropBag.WriteProperty<LONG>("SmallChange", smallChange_, 1);
  PropBag.WriteProperty<forms::Picture>("MouseIcon", MouseIcon(), nullptr);
}

void SFVScrollBar::UserControl_Terminate() {
  if (skinDC_ != nullptr) {
    // The saved bitmap goes back into the DC before the skin is released and the DC deleted.
    if (skinPreviousBitmap_ != nullptr) SelectObject(skinDC_, skinPreviousBitmap_);
    skin_.reset();
    DeleteDC(skinDC_);
  }
  backDC_.Release();
  if (windowDC_ != nullptr) ReleaseDC(hWnd_, windowDC_);
  skinDC_ = windowDC_ = nullptr;
  skinPreviousBitmap_ = nullptr;
  // The window is unsubclassed last, after every DC is gone.
  PublicData::UnsubclassWindow(thunk_, hWnd_);
}

// ---- layout and drawing ----

void SFVScrollBar::RecalcLayout(bool size, bool position) {
  // Passing size false keeps the thumb height, for changes that only move the value.
  if (size) geometry_.ThumbHeight = ThumbHeightFor(min_, max_, largeChange_, geometry_.Height);
  if (position) geometry_.ThumbTop = ThumbTopFor(min_, max_, value_, geometry_.ThumbHeight, geometry_.Height);
}

void SFVScrollBar::StepUp(LONG n) {
  const StepResult step = ScrollBarRules::StepUp(value_, min_, max_, n);
  value_ = step.Value;
  // Change is raised only when the value moved; holding an arrow at its bound raises nothing.
  if (step.Changed) forms::Raise(Change);
}

void SFVScrollBar::StepDown(LONG n) {
  const StepResult step = ScrollBarRules::StepDown(value_, min_, max_, n);
  value_ = step.Value;
  if (step.Changed) forms::Raise(Change);
}

void SFVScrollBar::Paint() {
  // Until the back buffer has a bitmap, Paint draws nothing.
  if (backDC_.Bitmap() == nullptr) return;
  ImageRows rows{};
  for (Part part : kParts) rows[Index(part)] = parts_[Index(part)].ImageRow;
  for (const SkinBlit& b : PaintPlan(geometry_, rows)) {
    // A blit whose height matches its source is copied 1:1; any other is stretched.
    if (b.Height == b.SrcHeight) {
      BitBlt(backDC_.Dc(), 0, b.Y, kPartWidth, b.Height, skinDC_, 0, b.SrcY, SRCCOPY);
    } else {
      StretchBlt(backDC_.Dc(), 0, b.Y, kPartWidth, b.Height, skinDC_, 0, b.SrcY, kPartWidth, b.SrcHeight, SRCCOPY);
    }
  }
  // The finished bar reaches the window in a single blit from the back buffer.
  BitBlt(windowDC_, 0, 0, clientWidth_, geometry_.Height, backDC_.Dc(), 0, 0, SRCCOPY);
}

// ---- the window procedure ----

LRESULT SFVScrollBar::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A handler may unload the form; its windows go only after this message is done.
  forms::DispatchScope dispatch;
  switch (uMsg) {
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_PAINT:
      OnPaint(hWnd);
      return 0;
    case WM_TIMER:
      OnTimer();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so quick clicks on an arrow step twice.
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(PointFromLParam(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    default:
      // Every other message goes to the procedure the thunk replaced.
      return CallWindowProcA(thunk_.OldWndProc, hWnd, uMsg, wParam, lParam);
  }
}

void SFVScrollBar::OnSize() {
  // The width is forced back to kBarWidthTwips on every resize.
  Width(kBarWidthTwips);
  RECT client{};
  GetClientRect(hWnd_, &client);
  clientWidth_ = client.right - client.left;
  geometry_.Height = client.bottom - client.top;
  // The back buffer, the drag rectangle and the thumb all follow the new height.
  backDC_.Resize(windowDC_, clientWidth_, geometry_.Height);
  DragRect = DragRectFor(geometry_.Height);
  RecalcLayout(true, true);
}

void SFVScrollBar::OnPaint(HWND hWnd) {
  PAINTSTRUCT ps{};
  // BeginPaint and EndPaint validate the update region, but Paint redraws the whole bar.
  BeginPaint(hWnd, &ps);
  Paint();
  EndPaint(hWnd, &ps);
}

void SFVScrollBar::OnTimer() {
  // The press arms the timer with kRepeatDelayMs. Setting the same timer id again here replaces it
  // with kRepeatPeriodMs, so only the first repeat waits longer.
  SetTimer(hWnd_, kRepeatTimer, kRepeatPeriodMs);
  switch (RepeatMode) {
    case RepeatUp:
    case RepeatDown:
      // Arrows step on every tick without checking the cursor, since HeldMouseMove kills the timer
      // when the pointer leaves the arrow.
      StepFor(RepeatMode == RepeatUp ? Part::UpArrow : Part::DownArrow);
      RecalcLayout(false, true);
      Refresh();
      break;
    case RepeatPageUp:
      TrackRepeat(Part::PageUpTrack);
      break;
    case RepeatPageDown:
      TrackRepeat(Part::PageDownTrack);
      break;
    default:
      break;
  }
}

int SFVScrollBar::RepeatModeOf(Part held) {
  switch (held) {
    case Part::UpArrow: return RepeatUp;
    case Part::DownArrow: return RepeatDown;
    case Part::PageUpTrack: return RepeatPageUp;
    case Part::PageDownTrack: return RepeatPageDown;
    // The thumb and None give RepeatNone, so the timer then does nothing.
    default: return RepeatNone;
  }
}

// The step of a held part: arrows by SmallChange, tracks by LargeChange, the upper ones
// toward Min.
void SFVScrollBar::StepFor(Part part) {
  const bool arrow = part == Part::UpArrow || part == Part::DownArrow;
  const LONG n = arrow ? smallChange_ : largeChange_;
  // The upper arrow and track step toward Min; the others step toward Max.
  if (part == Part::UpArrow || part == Part::PageUpTrack) {
    StepUp(n);
  } else {
    StepDown(n);
  }
}

// Steps a held track until the thumb reaches the cursor; the timer runs on meanwhile.
void SFVScrollBar::TrackRepeat(Part track) {
  POINT cursor{};
  // WM_TIMER carries no position, so the cursor is read and made client-relative here.
  GetCursorPos(&cursor);
  ScreenToClient(hWnd_, &cursor);
  // As the thumb advances, the held track's rectangle shrinks. Once the cursor falls outside it,
  // the image reverts and stepping stops.
  if (PtInRect(PartRect(track), cursor)) {
    State(track).ImageRow = Image::TrackPressed;
    StepFor(track);
    RecalcLayout(false, true);
  } else {
    State(track).ImageRow = Image::Track;
  }
  Refresh();
}

void SFVScrollBar::OnMouseMove(POINT pt) {
  // Arrows and the thumb show hover while not pressed; a pressed thumb drags and a pressed arrow
  // repeats.
  for (Part part : {Part::UpArrow, Part::DownArrow, Part::Thumb}) {
    if (!State(part).Pressed) {
      HoverMouseMove(part, pt);
    } else if (part == Part::Thumb) {
      ThumbDrag(pt);
    } else {
      HeldMouseMove(part, pt);
    }
  }
  // Tracks have no hover image.
  for (Part track : {Part::PageUpTrack, Part::PageDownTrack}) {
    if (State(track).Pressed) HeldMouseMove(track, pt);
  }
}

// A held arrow or track repeats only while the pointer is over it.
void SFVScrollBar::HeldMouseMove(Part part, POINT pt) {
  PartState& s = State(part);
  const bool inside = PtInRect(PartRect(part), pt);
  // Only transitions act. Re-entering restarts the timer with the period, not the initial delay.
  if (inside && !s.Hot) {
    s.ImageRow = ImagesOf(part).Pressed;
    s.Hot = true;
    SetTimer(hWnd_, kRepeatTimer, kRepeatPeriodMs);
    Refresh();
  } else if (!inside && s.Hot) {
    s.ImageRow = ImagesOf(part).Normal;
    s.Hot = false;
    KillTimer(hWnd_, kRepeatTimer);
    Refresh();
  }
}

void SFVScrollBar::HoverMouseMove(Part part, POINT pt) {
  PartState& s = State(part);
  // Hover is shown only while no part is pressed, so dragging the thumb across an arrow does not
  // light it.
  if (PtInRect(PartRect(part), pt) && PressedPart == Part::None) {
    if (!s.Hot) {
      s.ImageRow = ImagesOf(part).Hover;
      s.Hot = true;
      TrackMouseEvent(&trackMouse_);
      Refresh();
    }
  } else if (s.Hot) {
    s.ImageRow = ImagesOf(part).Normal;
    s.Hot = false;
    Refresh();
  }
}

void SFVScrollBar::ThumbDrag(POINT pt) {
  const bool inside = PtInRect(DragRect, pt);
  // Outside the tolerance rectangle the thumb snaps back to where the press took it.
  geometry_.ThumbTop = inside ? DragThumbTop(DragStartTop, DragStartY, pt.y, geometry_.ThumbHeight, geometry_.Height)
                              : DragStartTop;
  // Neither size nor position is recomputed, so the ThumbTop just set stays.
  RecalcLayout(false, false);
  // The value follows the thumb unless DragValue finds no free track.
  if (const std::optional<LONG> dragged = DragValue(min_, max_, geometry_)) value_ = *dragged;
  // Scroll is raised only when the value differs from the last one reported.
  if (value_ != LastScrollValue) {
    LastScrollValue = value_;
    if (inside) State(Part::Thumb).ImageRow = Image::ThumbPressed;
    Refresh();
    forms::Raise(Scroll);
  }
}

void SFVScrollBar::OnLButtonDown(POINT pt) {
  // Capture keeps moves and the release coming when the pointer leaves the bar.
  SetCapture(hWnd_);
  const Part part = geometry_.HitTest(pt);
  if (part != Part::None) {
    State(part).ImageRow = ImagesOf(part).Pressed;
    PressedPart = part;
    if (part == Part::Thumb) {
      DragStartY = pt.y;
      DragStartTop = PartRect(part).top;
      // A drag reports against the value it starts from, not one left over from an
      // earlier drag (steps and the wheel move Value without touching it).
      LastScrollValue = value_;
    } else {
      // A press on an arrow or track steps once at once, then the timer repeats after the initial
      // delay.
      StepFor(part);
      RepeatMode = RepeatModeOf(part);
      SetTimer(hWnd_, kRepeatTimer, kRepeatDelayMs);
      RecalcLayout(false, true);
    }
    State(part).Pressed = true;
  }
  // A press on no part still calls Refresh.
  Refresh();
}

void SFVScrollBar::OnLButtonUp(POINT pt) {
  ReleaseCapture();
  for (Part part : kParts) {
    PartState& s = State(part);
    if (!s.Pressed) continue;
    // Tracks show their normal image either way, having no hover image.
    s.ImageRow = PtInRect(PartRect(part), pt) ? ImagesOf(part).Hover : ImagesOf(part).Normal;
    s.Pressed = false;
  }
  Refresh();
  // The press, the repeat mode and the timer are all cleared, whatever part the release lands on.
  PressedPart = Part::None;
  RepeatMode = RepeatNone;
  KillTimer(hWnd_, kRepeatTimer);
}

void SFVScrollBar::OnMouseWheel(WPARAM wParam) {
  // The wheel moves by LargeChange, and Scroll is raised even when a bound kept the value
  // unchanged.
  value_ = WheelValue(value_, min_, max_, largeChange_, wParam);
  RecalcLayout(false, true);
  Refresh();
  forms::Raise(Scroll);
}

void SFVScrollBar::OnMouseLeave() {
  // Only the arrows and the thumb have a hover look to undo when the pointer leaves the window.
  for (Part part : {Part::UpArrow, Part::DownArrow, Part::Thumb}) {
    PartState& s = State(part);
    if (s.Hot) {
      s.ImageRow = ImagesOf(part).Normal;
      s.Hot = false;
    }
  }
  Refresh();
}
