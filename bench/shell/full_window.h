#pragma once
// The main window as the paint benchmarks draw it: the skin the build draws, in a program
// folder of the benchmark's own, and Form1 maximised with the player pane, the play-list
// panel and a play list of 1,000 items.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/program_folder.h"
#include "platform/forms/forms.h"
#include "shell/Form1.h"
#include "tests/support/built_skin.h"

namespace bench {

// A new folder in the temporary folder, named after the benchmark and its process, with the
// built skin; the program folder from now on.
inline std::filesystem::path UseSkinnedProgramFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  testsupport::CopyBuiltSkin(folder);
  platform::SetProgramFolder(folder.string());
  return folder;
}

inline Form1& ShowFullMainWindow() {
  Form1& form = forms::Get<Form1>();
  form.Show();
  form.Button2_Click(0);  // the player pane with the play-list panel
  form.WindowState(forms::vbMaximized);
  for (int g = 0; g < 10; ++g) {
    form.SFPlayList1->AddNode("第" + std::to_string(g + 1) + "部");
    for (int i = 0; i < 100; ++i)
      form.SFPlayList1->AddItem(g, "第" + std::to_string(i + 1) + "集",
                                "http://127.0.0.1/play.asp?id=" + std::to_string(i));
  }
  return form;
}

}  // namespace bench
