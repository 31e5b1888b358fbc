#include "shell/Form2.h"

#include <string>

#include "common/配置信息.h"
#include "platform/forms/runtime.h"
#include "shell/Form1.h"
#include "shell/tan.h"
#include "shell/trace.h"
#include "shell/tui.h"
#include "shell/yijian.h"
#include "shell/托盘气泡_主程序.h"

Form2::Form2() : Form("Form2") {
  Caption("Form2");
  BorderStyle(4);
  ShowInTaskbar(false);

  // Greyed rather than left out, so that the separators around them still part groups.
  dddde.Enabled(false);
  shnhhy.Enabled(false);

  close.Click = [this] { Form2_close_Click(); };
  shouye.Click = [this] { Form2_shouye_Click(); };
  dddde.Click = [this] { Form2_dddde_Click(); };
  display.Click = [this] { Form2_display_Click(); };
}

void Form2::Form2_close_Click() {
  // Everything the exit needs from the main window is read now: touching it after its
  // unload would load it again, with a new tray icon and timers.
  std::string baseUrl;
  bool exitPage = false;
  if (forms::IsLoaded<Form1>()) {
    Form1& main = forms::Get<Form1>();
    baseUrl = main.dizhi.Caption();
    exitPage = main.tuichu.Caption() == "1";
  }
  const std::string failures = SaveForExit();
  // One report for whatever failed; the exit goes on regardless.
  if (!failures.empty()) {
    trace::Line("Form2: exit: " + failures);
    forms::MsgBox("退出时出现问题：\n" + failures + "程序仍将退出。", forms::vbExclamation);
  }

  if (exitPage) {
    trace::Line("Form2: exit through the exit page");
    forms::Unload<Form1>();
    forms::Unload<class tan>();
    // Owned by the main window, the guest book goes with it, as the system's owned windows do.
    forms::Unload<yijian>();
    forms::Unload(*this);
    tui::Open(baseUrl);
    return;
  }
  trace::Line("Form2: exit");
  配置信息::KillPlayersAndSelf();
  // The kill list ends the program by the image name it is shipped under; under any
  // other name it would live on.
  forms::End();
}

std::string Form2::SaveForExit() {
  if (!forms::IsLoaded<Form1>()) return "";
  Form1& main = forms::Get<Form1>();
  std::string failures;
  if (!main.SavePlayList(forms::App::Path() + "\\zephskin\\zephplaylist.xml")) failures += "播放列表没有保存。\n";
  if (!托盘气泡::RemoveTrayIcon(main)) failures += "通知区域的图标没有移除。\n";
  return failures;
}

void Form2::SaveAtSessionEnd() {
  const std::string failures = SaveForExit();
  trace::Line("Form2: the session ends" + (failures.empty() ? std::string() : ": " + failures));
}

void Form2::Form2_shouye_Click() {
  if (!forms::IsLoaded<Form1>()) return;
  配置信息::OpenInIE(forms::Get<Form1>().dizhi.Caption());
}

void Form2::Form2_display_Click() {
  if (!forms::IsLoaded<Form1>()) return;
  Form1& main = forms::Get<Form1>();
  if (main.Visible()) {
    main.Visible(false);
    main.WindowState(forms::vbMinimized);
  } else {
    main.WindowState(forms::vbNormal);
    main.Visible(true);
  }
}
