#pragma once
// A skinned horizontal progress bar drawn from the four slices of bitmap 101.
#include <cstdint>
#include <vector>

#include "platform/forms/picture.h"
#include "platform/forms/property_bag.h"
#include "platform/forms/user_control.h"
#include "updater/bar_layout.h"

namespace Update {

class SFProgressBar : public forms::UserControl {
 public:
  static constexpr std::int32_t kDefMin = 0;
  static constexpr std::int32_t kDefMax = 100;
  static constexpr std::int32_t kDefValue = 0;
  static constexpr double kHeightTwips = 150;

  SFProgressBar();

  // A setter refuses a value that would break 0 <= Min < Max, Min <= Value <= Max.
  std::int32_t Min() const { return min_; }
  void Min(std::int32_t New_Min);
  std::int32_t Max() const { return max_; }
  void Max(std::int32_t New_Max);
  std::int32_t Value() const { return value_; }
  void Value(std::int32_t New_Value);

  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(forms::PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void UserControl_Paint() override;

 private:
  // Draws the bar; a setter's redraw (always false) skips a picture already on the bar.
  void DrawBar(bool always = false);

  forms::Picture parts_;
  std::int32_t min_ = 0;
  std::int32_t max_ = 0;  // 0 until the properties exist
  std::int32_t value_ = 0;
  std::vector<BarCopy> drawn_;  // the layout last drawn
};

}  // namespace Update
