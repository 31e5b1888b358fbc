#pragma once
// The corner pop-up window: one page of the product's server in a small borderless window.
// Its own behaviour (page size, corner placing, slide-out) is not built yet: for now it is
// a plain window with its view. The C library's tangent has the same name: callers name
// the window `class tan`.
#include "platform/forms/form.h"
#include "platform/web/web_control.h"

class tan : public forms::Form {
 public:
  tan();

  forms::WebBrowser W{this, "W"};
};
