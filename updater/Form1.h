#pragma once
// The updater's start-up window. Its load runs the whole update check: it fetches the
// update description, defers or offers the update, downloads and starts the installer
// package, records the new version and ends the running programs.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/user_control.h"
#include "updater/SFDownLoadFile.h"
#include "updater/SFProgressBar.h"

namespace Update {

class Form1 : public forms::Form {
 public:
  Form1();

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

  void KillVodSoft(const std::string& SoftName);

  // Back to front: the background lies under everything else.
  forms::Image Image1{this, "Image1"};
  forms::Label Label1{this, "Label1"};
  forms::Label Label2{this, "Label2"};
  forms::Image Image2{this, "Image2"};
  forms::Image Image3{this, "Image3"};
  forms::Image Image4{this, "Image4"};
  forms::Image Image5{this, "Image5"};
  forms::UserControlHost<SFProgressBar> SFProgressBar1{this, "SFProgressBar1"};

  std::unique_ptr<SFDownLoadFile> m_DownFile;

 private:
  void CheckUpdate();
  void Compare(const std::string& txtPath, const std::string& iniPath);
  void Offer(const std::string& txtPath, const std::string& remoteVersion);
  // Downloads and starts the package; true once it runs.
  bool InstallPackage(const std::string& packageName);
  void FinishInstall(const std::string& remoteVersion);
  void Defer(const std::string& iniPath);
  std::string RandomUpdateDate(const platform::Date& d);
  std::string FormatDateYMD(const platform::Date& d);

  void m_DownFile_QueryFileInfo(std::int32_t dwFileTotalLen);
  void m_DownFile_Loading(std::int32_t dwRecivedLen);

  void Image1_MouseDown(int Button, int Shift, float X, float Y);
  void Image1_MouseMove(int Button, int Shift, float X, float Y);
  void Image2_MouseMove(int Button, int Shift, float X, float Y);
  void Image3_MouseMove(int Button, int Shift, float X, float Y);
  void Image2_Click();

  bool exiting_ = false;
};

}  // namespace Update
