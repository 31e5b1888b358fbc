#pragma once
// The menu holder: it only carries the tray menu and is never shown.
#include "platform/forms/form.h"

class Form2 : public forms::Form {
 public:
  Form2();

  // Popped up by the tray icon on the main window; only its items are ever seen.
  forms::Menu menu{this, "menu", "托盘菜单"};
};
