#pragma once
// The product's mark, shared by the logo and the window's icon: a rounded square in the
// accent gradient holding a white play triangle with rounded corners.
#include "resources/bmp_writer.h"

namespace zephskin {

struct MarkSample {
  double alpha;  // coverage of the square, 0..1
  resources::Rgb colour;
};

// The mark of the given side, sampled at (px, py) relative to its top-left corner.
MarkSample SampleMark(double px, double py, double side);

}  // namespace zephskin
