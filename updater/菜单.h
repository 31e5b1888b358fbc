#pragma once
// The form that only holds the updater's tray menu; it is never shown.
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace Update {

class 菜单 : public forms::Form {
 public:
  菜单();

  forms::Menu mnuTray{this, "mnuTray", "trayMenu"};
  forms::Menu mnuExit{&mnuTray, "mnuExit", "退出"};
  forms::Menu zhu{&mnuTray, "zhu", "主窗口"};

  void KillVodSoft(const std::string& SoftName);

 private:
  void mnuExit_Click();
  void zhu_Click();
};

}  // namespace Update
