/*
 * Runs the updater's whole check from the window's load. It tests the network, fetches update.txt
 * and compares its Version with update.ini. A differing version is either deferred, with a random
 * later date written once, or offered. An accepted offer downloads the named package, marks it
 * executable and starts it, then records the new version and today's date and ends the listed
 * processes. The downloader's events drive the progress bar, and Form_Unload sets exiting_ and
 * cancels a running download so the chain stops quietly. On every path the load then removes the
 * tray icon and unloads the menu form and itself.
 */
#include "updater/Form1.h"

#include <sys/stat.h>

#include <cstdio>

#include "common/配置信息.h"
#include "platform/forms/runtime.h"
#include "platform/ini/ini.h"
#include "platform/net/endpoints.h"
#include "platform/net/net.h"
#include "platform/process/process.h"
#include "platform/windows/windows.h"
#include "updater/Module1.h"
#include "updater/form1_pictures.h"
#include "updater/update_rules.h"
#include "updater/菜单.h"

namespace Update {
namespace {

const char kSection[] = "BaseInfo";
const char kNetworkFailure[] = "网络连接失败，无法完成更新！";
const char kNetworkFailureTitle[] = "网络异常";
const char kOffer[] = "发现有新的版本，是否立即升级！";
const char kOfferTitle[] = "更新提示";
constexpr DWORD kTextBuffer = 256;
// update.txt is a few lines; a server that announces more is not answering about updates.
constexpr std::int32_t kMaxDescriptionBytes = 4 << 20;

// Every updater file is named relative to the program's folder, joined with a backslash before
// going through forms::LocalPath.
std::string ProgramFile(const std::string& name) { return forms::LocalPath(forms::App::Path() + "\\" + name); }

// A text key as the program reads it: a 256-byte buffer, cut at its first NUL.
std::string ReadText(const std::string& key, const std::string& def, const std::string& file) {
  std::string buffer(kTextBuffer, '\0');
  GetPrivateProfileStringA(kSection, key, def, buffer, kTextBuffer, file);
  // When the buffer holds no NUL, find returns npos and substr keeps all 256 bytes.
  return buffer.substr(0, buffer.find('\0'));
}

void WriteText(const std::string& key, const std::string& value, const std::string& file) {
  WritePrivateProfileStringA(kSection, key, value, file);
}

// The package comes from a server: Linux only runs it once it carries the execute bits.
bool MakeExecutable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Each read bit shifted right by two lands on the execute bit of the same class, so a mode of
  // 0644 gains 0111 and becomes 0755; S_IXUSR is added even when the owner cannot read.
  const mode_t exec = (st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2;
  return ::chmod(path.c_str(), st.st_mode | exec | S_IXUSR) == 0;
}

}  // namespace

// Lays out the borderless window in twips. The bar's height of 150 matches
// SFProgressBar::kHeightTwips, the height its resize handler enforces. Image4 and Image5 stay
// hidden and only hold the normal and hover minimise pictures that the mouse-move handlers copy
// into Image2.
Form1::Form1() : Form("Form1") {
  BorderStyle(0);
  ShowInTaskbar(false);
  StartUpPosition(forms::vbStartUpScreen);
  Caption("Form1");
  Icon(WindowIcon());
  Width(4920);
  Height(2385);

  Image1.Picture(BackgroundPicture());
  Image1.Move(0, -20, 4920, 2400);
  Label1.BackStyle(forms::vbTransparent);
  Label1.Caption("Kelsamo在线升级");
  Label1.ForeColor(0x8000000B);
  Label1.Move(120, 105, 2055, 255);
  Label2.BackStyle(forms::vbTransparent);
  Label2.ForeColor(0x8000000D);
  forms::StdFont font;
  font.Name = "微软雅黑";
  font.Size = 12;
  font.Charset = 134;
  Label2.Font(font);
  Label2.Move(480, 600, 3855, 615);
  SFProgressBar1.Move(360, 1320, 4095, 150);
  Image2.Picture(MinimiseButtonPicture(false));
  Image2.Move(4200, 40, 405, 270);
  Image3.Picture(CrossPicture());
  Image3.Move(4560, 40, 315, 270);
  Image4.Picture(MinimiseButtonPicture(false));
  Image4.Move(120, 2040, 405, 270);
  Image4.Visible(false);
  Image5.Picture(MinimiseButtonPicture(true));
  Image5.Move(720, 2040, 405, 270);
  Image5.Visible(false);

  // Moving over the background or the cross restores the normal minimise picture, and moving over
  // the minimise button shows its hover picture.
  Image1.MouseDown = [this](int Button, int Shift, float X, float Y) { Image1_MouseDown(Button, Shift, X, Y); };
  Image1.MouseMove = [this](int Button, int Shift, float X, float Y) { Image1_MouseMove(Button, Shift, X, Y); };
  Image2.MouseMove = [this](int Button, int Shift, float X, float Y) { Image2_MouseMove(Button, Shift, X, Y); };
  Image3.MouseMove = [this](int Button, int Shift, float X, float Y) { Image3_MouseMove(Button, Shift, X, Y); };
  Image2.Click = [this] { Image2_Click(); };
}

void Form1::Form_Load() {
  // The downloader is made here and its size and progress events feed the bar; these fire only for
  // calls that ask for events, as the package download does.
  m_DownFile = std::make_unique<SFDownLoadFile>();
  m_DownFile->QueryFileInfo = [this](std::int32_t len) { m_DownFile_QueryFileInfo(len); };
  m_DownFile->Loading = [this](std::int32_t len) { m_DownFile_Loading(len); };

  // A nonzero result means the probe address answered; only then is the server asked for
  // update.txt.
  if (InternetCheckConnectionA(platform::ProbeUrl().c_str(), FLAG_ICC_FORCE_CONNECTION, 0) != 0) {
    CheckUpdate();
  } else {
    forms::MsgBox(kNetworkFailure, forms::vbExclamation, kNetworkFailureTitle);
  }
  // No icon outlives the program, and no menu holder keeps it loaded.
  Module1::RemoveTrayIcon(*this);
  // Both unloads run whether the check ran to its end, was declined or failed.
  forms::Unload<菜单>();
  forms::Unload(*this);
}

void Form1::Form_Unload(int& Cancel) {
  (void)Cancel;
  // The user left through the tray menu: a running download stops at its next block.
  exiting_ = true;
  if (m_DownFile) m_DownFile->Cancel();
}

void Form1::KillVodSoft(const std::string& SoftName) { 配置信息::KillVodSoft(SoftName); }

void Form1::CheckUpdate() {
  const std::string txtPath = ProgramFile("update.txt");
  const std::string iniPath = ProgramFile("update.ini");
  // Only a description the server really answered with is compared.
  if (m_DownFile->DownLoadFile(platform::ServerUrl() + "/kolt/app/update.txt", txtPath, true, false,
                               kMaxDescriptionBytes) &&
      IsSuccessStatus(m_DownFile->LastStatus())) {
    Compare(txtPath, iniPath);
  }
  // update.txt is deleted whether or not the download or the comparison succeeded.
  std::remove(txtPath.c_str());
}

void Form1::Compare(const std::string& txtPath, const std::string& iniPath) {
  const std::string remoteVersion = ReadText("Version", "1.0", txtPath);
  // A missing Version key reads as 1.0 in both files, so two files that both lack it count as
  // equal and nothing happens.
  if (ReadText("Version", "1.0", iniPath) == remoteVersion) return;
  const platform::Date today = platform::Today();
  const std::optional<platform::Date> due = ParseDateYMD(ReadText("UpdateDate", FormatDateYMD(today), iniPath));
  // With no UpdateDate the default is today, and today > today is false, so a new version is
  // deferred the first time it is seen; a value that does not parse gives no date and goes
  // straight to Offer.
  if (due && !(today > *due)) {
    Defer(iniPath);
  } else {
    Offer(txtPath, remoteVersion);
  }
}

void Form1::Offer(const std::string& txtPath, const std::string& remoteVersion) {
  // Only an explicit Yes goes on, and only then is the window shown, so the bar is visible during
  // the download.
  if (forms::MsgBox(kOffer, forms::vbYesNo | forms::vbInformation, kOfferTitle) != forms::vbYes) return;
  Show();
  KillVodSoft("razovazazuvi.exe");
  // An empty UpdatePack still reaches InstallPackage, whose name check runs before any request;
  // FinishInstall runs only once the package has started.
  if (InstallPackage(ReadText("UpdatePack", "", txtPath))) FinishInstall(remoteVersion);
}

bool Form1::InstallPackage(const std::string& packageName) {
  Label2.Caption("正在下载更新文件...安装包：" + packageName);
  const std::string packagePath = ProgramFile(packageName);
  // The downloader saves only a success: an error page never replaces the file of that name.
  const bool downloaded =
      IsPlainPackageName(packageName) &&
      m_DownFile->DownLoadFile(platform::ServerUrl() + "/down/" + PercentEncode(packageName), packagePath, false, true);
  // IsPlainPackageName is evaluated first, so a refused name never reaches the server.
  if (!downloaded) {
    // After a cancel from Form_Unload the failure stays silent, since the user has already chosen
    // to leave.
    if (!exiting_) forms::MsgBox(kNetworkFailure, forms::vbExclamation, kNetworkFailureTitle);
    return false;
  }
  // A failed chmod also ends the install, with no message.
  if (!MakeExecutable(packagePath)) return false;
  // Shell's nonzero return is taken as the package having started.
  return Shell(forms::App::Path() + "\\" + packageName, platform::vbNormalFocus) != 0;
}

void Form1::FinishInstall(const std::string& remoteVersion) {
  const std::string iniPath = ProgramFile("update.ini");
  Visible(false);
  // Recorded before the kill of our own image is issued, so the record is never lost.
  WriteText("Version", remoteVersion, iniPath);
  // Resetting RecordUpdateDate lets Defer draw a fresh date for the next version, and an
  // UpdateDate of today means that version is offered at once on any later day.
  WriteText("RecordUpdateDate", "0", iniPath);
  WriteText("UpdateDate", FormatDateYMD(platform::Today()), iniPath);
  Label2.Caption("更新完成！");
  std::remove(ProgramFile("update.txt").c_str());
  Module1::RemoveTrayIcon(*this);
  KillVodSoft("Update.exe");
  KillVodSoft("zephplayer.exe");
}

void Form1::Defer(const std::string& iniPath) {
  // A nonzero RecordUpdateDate means a date was already drawn for this version, so repeated runs
  // do not push it back.
  if (GetPrivateProfileIntA(kSection, "RecordUpdateDate", 0, iniPath) != 0) return;
  const platform::Date today = platform::Today();
  WriteText("GetUpdateDate", FormatDateYMD(today), iniPath);
  WriteText("UpdateDate", RandomUpdateDate(today), iniPath);
  WriteText("RecordUpdateDate", "1", iniPath);
}

std::string Form1::RandomUpdateDate(const platform::Date& d) {
  // Randomize reseeds before each draw; DeferralDays turns the draw into the number of days added
  // to today.
  platform::Randomize();
  return FormatDateYMD(AddDays(d, DeferralDays(platform::Rnd())));
}

std::string Form1::FormatDateYMD(const platform::Date& d) { return Update::FormatDateYMD(d); }

// Transfer raises this only with a length above zero and within maxLength, which the bar's Max
// setter needs in order to exceed Min.
void Form1::m_DownFile_QueryFileInfo(std::int32_t dwFileTotalLen) { SFProgressBar1->Max(dwFileTotalLen); }

// Transfer fails before the received count can pass the total, so each value stays inside the
// range the setter accepts.
void Form1::m_DownFile_Loading(std::int32_t dwRecivedLen) { SFProgressBar1->Value(dwRecivedLen); }

// The window has no border, so releasing the capture and sending the drag-move system command lets
// the user drag it by its background.
void Form1::Image1_MouseDown(int, int, float, float) {
  MousePointer(forms::vbCustom);
  ReleaseCapture();
  SendMessageA(hWnd(), WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

void Form1::Image1_MouseMove(int, int, float, float) { Image2.Picture(Image4.Picture()); }

void Form1::Image2_MouseMove(int, int, float, float) { Image2.Picture(Image5.Picture()); }

void Form1::Image3_MouseMove(int, int, float, float) { Image2.Picture(Image4.Picture()); }

// Minimising hides the window into the tray, and a left click on the tray icon toggles it back
// through Module1.
void Form1::Image2_Click() {
  Visible(false);
  Module1::AddTrayIcon(*this, "最小化升级", "欢迎使用", 1, 10000);
}

}  // namespace Update
