#pragma once
// A font description as the runtime's font object holds it. A value: copies are
// independent (Clone makes the copy explicit where the runtime hands out a new object).
#include <string>

namespace forms {

struct StdFont {
  std::string Name = "宋体";
  double Size = 9;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int Weight = 400;   // kept in step with Bold by SetBold / SetWeight
  int Charset = 134;  // GB2312

  // Bold and Weight are two views of one attribute, as in the runtime's font object.
  void SetBold(bool bold) {
    Bold = bold;
    Weight = bold ? 700 : 400;
  }
  void SetWeight(int weight) {
    Weight = weight;
    Bold = weight >= 600;
  }
  StdFont Clone() const { return *this; }
  friend bool operator==(const StdFont&, const StdFont&) = default;
};

}  // namespace forms
