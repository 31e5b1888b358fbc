#pragma once
// The menu holder: it only carries the tray menu and is never shown. The menu's items
// show or hide the main window, open the portal's home page, and leave the program.
#include <string>

#include "platform/forms/form.h"

class Form2 : public forms::Form {
 public:
  Form2();

  // Popped up by the tray icon on the main window; only its items are ever seen.
  forms::Menu menu{this, "menu", "托盘菜单"};
  forms::Menu close{&menu, "close", "退出程序"};
  forms::Menu df{&menu, "df", "-"};
  forms::Menu shouye{&menu, "shouye", "访问首页"};
  forms::Menu hnn{&menu, "hnn", "-"};
  forms::Menu dddde{&menu, "dddde", "关于我们"};
  forms::Menu shnhhy{&menu, "shnhhy", "软件设置"};
  forms::Menu dddecc{&menu, "dddecc", "-"};
  forms::Menu display{&menu, "display", "显示或隐藏"};

  // The exit sequence: saves the play list, removes the tray icon, then leaves through
  // the exit page when it is switched on, or at once.
  void Form2_close_Click();
  // Opens the base URL in the browser.
  void Form2_shouye_Click();
  // Hides and minimises the main window, or restores and shows it.
  void Form2_display_Click();
  void Form2_dddde_Click() {}

  // The exit's save: the play list, then the tray icon's removal. What failed, one line
  // each, "" when everything was done.
  static std::string SaveForExit();
  // The same save when the session ends under the program (SIGTERM, SIGHUP, the display
  // gone): there is nobody to tell, so failures are only traced.
  static void SaveAtSessionEnd();
};
