#pragma once
// The owner-drawn vertical scroll bar user control (ProgID Tirelle.SFVScrollBar). It draws
// itself from compiled-in bitmap 103 and receives its raw window messages through its own
// subclassing stub.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "controls/PublicData.h"
#include "platform/base/types.h"
#include "platform/forms/user_control.h"
#include "platform/gdi/back_buffer.h"
#include "platform/windows/windows.h"

// The bar's geometry rules, free of any window: everything here is a function of the
// range, the client height and the thumb.
namespace ScrollBarRules {

inline constexpr int kPartWidth = 16;
inline constexpr int kArrowHeight = 16;
inline constexpr int kMinThumbHeight = 8;
inline constexpr double kBarWidthTwips = 255;

// Numbered as the control's PressedPart; hit-tested in this order.
enum class Part { None = 0, UpArrow = 1, DownArrow = 2, Thumb = 3, PageUpTrack = 4, PageDownTrack = 5 };
inline constexpr std::array<Part, 5> kParts = {Part::UpArrow, Part::DownArrow, Part::Thumb, Part::PageUpTrack,
                                               Part::PageDownTrack};

// Source rows of the images in bitmap 103 (x 0, width 16).
namespace Image {
inline constexpr int UpNormal = 0, UpHover = 16, UpPressed = 32;
inline constexpr int Track = 48, TrackPressed = 50;
inline constexpr int ThumbNormal = 52, ThumbHover = 62, ThumbPressed = 72;
inline constexpr int DownNormal = 82, DownHover = 98, DownPressed = 114;
inline constexpr int ArrowHeight = 16, TrackHeight = 2, ThumbHeight = 10;
}  // namespace Image

// A part's three image rows; the tracks have no hover image and keep their normal one.
struct PartImages {
  int Normal, Hover, Pressed;
};
PartImages ImagesOf(Part part);

struct Geometry {
  int Height = 0;  // client height H in pixels
  int ThumbTop = 0;
  int ThumbHeight = 0;

  RECT PartRect(Part part) const;
  // The first part, in hit-test order, whose rectangle holds the point.
  Part HitTest(POINT pt) const;
  // The free length the thumb travels: H - 32 - ThumbHeight.
  int FreeTrack() const { return Height - 2 * kArrowHeight - ThumbHeight; }
};

// Thumb height for a range, at least 8 pixels.
int ThumbHeightFor(std::int32_t min, std::int32_t max, std::int32_t largeChange, int height);
// Thumb top for a value; Min is always at the top, also for a reversed range.
int ThumbTopFor(std::int32_t min, std::int32_t max, std::int32_t value, int thumbHeight, int height);

// A value brought between the two bounds, whichever way round they are.
std::int32_t ClampToRange(std::int32_t value, std::int32_t min, std::int32_t max);

struct StepResult {
  std::int32_t Value;
  bool Changed;  // false only when the step was cut at the bound and stood there already
};
// Moves toward Min (StepUp) or Max (StepDown) by n, not beyond that bound.
StepResult StepUp(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t n);
StepResult StepDown(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t n);
// One wheel notch: away from the user (signed 32-bit wParam > 0) toward Min, else toward
// Max, by largeChange; the direction does not follow a reversed range.
std::int32_t WheelValue(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t largeChange,
                        WPARAM wParam);

// Thumb drag: the tolerance rectangle around the bar, the thumb top for a cursor y, and
// the value for a thumb top (none when the track has no free length: the thumb is then
// not drawn either).
RECT DragRectFor(int height);
int DragThumbTop(int dragStartTop, int dragStartY, int y, int thumbHeight, int height);
std::optional<std::int32_t> DragValue(std::int32_t min, std::int32_t max, const Geometry& geometry);

// One copy from bitmap 103 into the back buffer: source rows srcY..srcY+srcHeight of the
// 16-pixel-wide strip onto (0, y), 16 wide and height high (stretched when they differ).
struct SkinBlit {
  int Y, Height, SrcY, SrcHeight;
  friend bool operator==(const SkinBlit&, const SkinBlit&) = default;
};
// The image row each part shows, indexed by Part.
using ImageRows = std::array<int, 6>;
// Everything a paint draws, in order, for a geometry and the parts' images.
std::vector<SkinBlit> PaintPlan(const Geometry& geometry, const ImageRows& rows);

}  // namespace ScrollBarRules

// The five numeric properties are 16-bit in the control's interface and 32-bit inside. The
// ...Long accessors read and write the full 32-bit values with the same rules, for ranges
// beyond 32,767 (a long play list). The members carry the interface's own help texts.
class SFVScrollBar : public forms::UserControl {
 public:
  // 当改变垂直滚动条当前值时触发。
  // Raised by an arrow or track step that altered Value.
  std::function<void()> Change;
  // 当拖动垂直滚动条的滚动块时触发。
  // Raised by a thumb drag that reached a new value, and by every wheel notch.
  std::function<void()> Scroll;

  // 返回一个句柄到(from Microsoft Windows)一个对象的窗口。
  HWND hwnd() const { return hWnd(); }

  // 返回/设置垂直滚动条的最小值。
  SHORT Min() const { return static_cast<SHORT>(min_); }
  void Min(SHORT New_Min) { MinLong(New_Min); }
  // 返回/设置垂直滚动条的最大值。
  SHORT Max() const { return static_cast<SHORT>(max_); }
  void Max(SHORT New_Max) { MaxLong(New_Max); }
  // 返回/设置垂直滚动条的当前值。
  SHORT Value() const { return static_cast<SHORT>(value_); }
  void Value(SHORT New_Value) { ValueLong(New_Value); }
  // 返回/设置单击垂直滚动条区域时，滚动条的 Value 属性改变数量。
  SHORT LargeChange() const { return static_cast<SHORT>(largeChange_); }
  void LargeChange(SHORT New_LargeChange) { LargeChangeLong(New_LargeChange); }
  // 返回/设置单击垂直滚动条的箭头时，滚动条的 Value 属性的改变量。
  SHORT SmallChange() const { return static_cast<SHORT>(smallChange_); }
  void SmallChange(SHORT New_SmallChange) { SmallChangeLong(New_SmallChange); }

  LONG MinLong() const { return min_; }
  void MinLong(LONG New_Min);
  LONG MaxLong() const { return max_; }
  void MaxLong(LONG New_Max);
  LONG ValueLong() const { return value_; }
  void ValueLong(LONG New_Value);
  LONG LargeChangeLong() const { return largeChange_; }
  void LargeChangeLong(LONG New_LargeChange);
  LONG SmallChangeLong() const { return smallChange_; }
  void SmallChangeLong(LONG New_SmallChange);

  // 设置一个自定义鼠标图标。
  forms::Picture MouseIcon() const { return UserControl::MouseIcon(); }
  void MouseIcon(forms::Picture New_MouseIcon);

  // Every message of the control's window, through its subclassing stub. Handled messages
  // return 0; the others go on to the previous procedure.
  LRESULT WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  // Read-only views of the layout and the parts' state, for the container's tests.
  const ScrollBarRules::Geometry& Layout() const { return geometry_; }
  int PartImage(ScrollBarRules::Part part) const { return parts_[Index(part)].ImageRow; }
  bool PartHot(ScrollBarRules::Part part) const { return parts_[Index(part)].Hot; }

  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(forms::PropertyBag& PropBag) override;
  void UserControl_Terminate() override;

 private:
  using Part = ScrollBarRules::Part;
  struct PartState {
    bool Hot = false;
    bool Pressed = false;
    int ImageRow = 0;
  };
  // Auto-repeat of a held arrow or track.
  enum RepeatModes { RepeatUp = 0, RepeatDown = 1, RepeatPageUp = 2, RepeatPageDown = 3, RepeatNone = 8 };
  static int RepeatModeOf(Part held);
  static constexpr UINT_PTR kRepeatTimer = 1;
  static constexpr UINT kRepeatDelayMs = 500;
  static constexpr UINT kRepeatPeriodMs = 50;

  static std::size_t Index(Part part) { return static_cast<std::size_t>(part); }
  PartState& State(Part part) { return parts_[Index(part)]; }
  RECT PartRect(Part part) const { return geometry_.PartRect(part); }

  void RecalcLayout(bool size, bool position);
  void StepUp(LONG n);
  void StepDown(LONG n);
  void Paint();

  void OnSize();
  void OnPaint(HWND hWnd);
  void OnTimer();
  void OnMouseMove(POINT pt);
  void OnLButtonDown(POINT pt);
  void OnLButtonUp(POINT pt);
  void OnMouseWheel(WPARAM wParam);
  void OnMouseLeave();

  void HoverMouseMove(Part part, POINT pt);
  void HeldMouseMove(Part part, POINT pt);
  void ThumbDrag(POINT pt);
  void StepFor(Part part);
  void TrackRepeat(Part track);

  // Drawing objects, from Initialize to Terminate.
  HWND hWnd_ = nullptr;
  HDC windowDC_ = nullptr;
  platform::BackBuffer backDC_;
  HDC skinDC_ = nullptr;
  HBITMAP skinPreviousBitmap_ = nullptr;
  forms::Picture skin_;

  int clientWidth_ = 0;
  ScrollBarRules::Geometry geometry_;
  std::array<PartState, 6> parts_{};

  LONG min_ = 0, max_ = 100, value_ = 0, largeChange_ = 1, smallChange_ = 1;

  Part PressedPart = Part::None;
  int RepeatMode = RepeatNone;
  int DragStartY = 0;
  int DragStartTop = 0;
  RECT DragRect{};
  LONG LastScrollValue = 0;

  PublicData::SubclassThunk thunk_;
  TRACKMOUSEEVENT trackMouse_{};
};
