#pragma once
// A main window as a user has it, for the shell's benchmarks: a program folder of its
// own, the virtual clock, no server (the start pages stay placeholders), Form1 loaded and
// shown with its play list at its normal 250 x 500 pixels.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/reset.h"
#include "platform/forms/forms.h"
#include "platform/net/endpoints.h"
#include "platform/process/process.h"
#include "platform/base/program_folder.h"
#include "shell/Form1.h"

namespace bench {

class Form1Session {
 public:
  Form1Session() : folder_(std::filesystem::temp_directory_path() / ("zeph-bench-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "zephskin" / "html");
    std::ofstream(folder_ / "zephskin" / "html" / "Loading.html") << "<html><head><title>Loading</title></head></html>";
    platform::ResetPlatform();
    platform::UseVirtualClock();
    platform::UseRecordingLauncher();
    platform::SetProgramFolder(folder_.string());
    platform::SetServerUrl("http://127.0.0.1:1");
    platform::SetProbeUrl("http://127.0.0.1:1/");
    Form1& form = forms::Get<Form1>();
    form.Show();
    form.SFPlayList1.Move(0, 0, 250, 500);
  }
  Form1Session(const Form1Session&) = delete;
  Form1Session& operator=(const Form1Session&) = delete;
  ~Form1Session() {
    platform::ResetPlatform();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  Form1& Form() const { return forms::Get<Form1>(); }
  SFPlayList& List() const { return *Form().SFPlayList1; }
  std::string Path(const std::string& relative) const { return (folder_ / relative).string(); }

 private:
  std::filesystem::path folder_;
};

}  // namespace bench
