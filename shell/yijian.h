#pragma once
// The guest-book window. Its page and chrome are not built yet: for now it is a plain
// window that the catalogue's "gbook://" link opens.
#include "platform/forms/form.h"

class yijian : public forms::Form {
 public:
  yijian();
};
