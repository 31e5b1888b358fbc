/*
 * Handles the tray menu: Exit ends processes named Update.exe, removes the tray icon and unloads
 * Form1, while the other item toggles Form1's visibility; neither touches Form1 unless it is
 * loaded.
 */
#include "updater/菜单.h"

#include "common/配置信息.h"
#include "updater/Form1.h"
#include "updater/Module1.h"

namespace Update {

菜单::菜单() : Form("菜单") {
  Caption("菜单");
  mnuExit.Click = [this] { mnuExit_Click(); };
  zhu.Click = [this] { zhu_Click(); };
}

void 菜单::KillVodSoft(const std::string& SoftName) { 配置信息::KillVodSoft(SoftName); }

void 菜单::mnuExit_Click() {
  KillVodSoft("Update.exe");
  if (!forms::IsLoaded<Form1>()) return;
  // The icon is removed first, while Form1 can still be fetched.
  Module1::RemoveTrayIcon(forms::Get<Form1>());
  forms::Unload<Form1>();
}

void 菜单::zhu_Click() {
  if (!forms::IsLoaded<Form1>()) return;
  Form1& form = forms::Get<Form1>();
  form.Visible(!form.Visible());
}

}  // namespace Update
