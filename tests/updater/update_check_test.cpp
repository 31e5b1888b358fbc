/*
 * Drives whole runs of the updater against a local server with today fixed. Each test checks what
 * a run leaves behind: message boxes, launched commands, update.ini bytes and the files in the
 * program folder. The cases cover an unreachable network, runs that end quietly, a new version
 * first seen that sets a deferral, and a due offer refused or accepted. They also cover package
 * downloads and names that must be refused. Answers to message boxes are scripted before
 * RunUpdater, and each table row calls Fresh so that no file, request log or scripted answer
 * carries over to the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/forms/runtime.h"
#include "platform/net/endpoints.h"
#include "platform/shell/shell.h"
#include "tests/updater/updater_fixture.h"

namespace {

using updatertest::Body;
using updatertest::UpdaterFixture;
namespace fs = std::filesystem;

// The offer and failure prompts that tests compare against; the failure prompt is also what an
// unreachable network shows.
const char kOfferText[] = "发现有新的版本，是否立即升级！";
const char kFailureText[] = "网络连接失败，无法完成更新！";
const std::string kPackage = "setup.exe";
// A due description naming version 2.0 and setup.exe in the CRLF INI layout; PublishDescription
// converts it to the ANSI code page before serving.
const std::string kDescription = "[BaseInfo]\r\nVersion=2.0\r\nUpdatePack=setup.exe\r\n";

class UpdateCheckTest : public UpdaterFixture {
 protected:
  // A new program folder, server and platform for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // Only the prompt texts, in the order shown, so a test can assert the whole sequence of boxes in
  // one comparison.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    for (const auto& m : forms::MsgBoxLog()) out.push_back(m.prompt);
    return out;
  }
  // rfind(prefix, 0) == 0 is a starts-with test; the const_cast lets this const helper call the
  // non-const Server().
  bool ServerAskedFor(const std::string& prefix) const {
    for (const auto& p : const_cast<UpdateCheckTest*>(this)->Server().RequestedPaths()) {
      if (p.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
};

// The probe URL is port 1 on loopback, where nothing listens, so the connectivity check fails
// before any request reaches the server. The run then shows one warning box and leaves the folder
// empty.
TEST_F(UpdateCheckTest, OfflineSaysSoAndTouchesNothing) {
  PublishDescription(kDescription);
  platform::SetProbeUrl("http://127.0.0.1:1/");
  RunUpdater();
  ASSERT_EQ(forms::MsgBoxLog().size(), 1u);
  EXPECT_EQ(forms::MsgBoxLog()[0].prompt, kFailureText);
  EXPECT_EQ(forms::MsgBoxLog()[0].title, "网络异常");
  EXPECT_EQ(forms::MsgBoxLog()[0].buttons, 48);
  EXPECT_TRUE(Server().RequestedPaths().empty());
  EXPECT_TRUE(fs::is_empty(programFolder));
}

// Runs that end quietly: nothing shown, started or written, and no update.txt left.
TEST_F(UpdateCheckTest, QuietRuns) {
  struct Case {
    const char* name;
    int status;  // of update.txt on the server; 0 = not there at all
    std::string description;
    std::string ini;  // "" = no update.ini
  };
  // Each row stops quietly for its own reason. The versions may be equal, with trailing blanks of
  // the served value trimmed before comparing, or neither side may have one. A deferral may name a
  // day after today or today itself. The description may be missing or answered with 500, or it
  // may be 4u << 20 bytes of padding over a valid text.
  const std::vector<Case> cases = {
      {"nothing anywhere", 0, "", ""},
      {"same version", 200, kDescription, "[BaseInfo]\r\nVersion=2.0\r\n"},
      {"trailing blanks dropped", 200, "[BaseInfo]\r\nVersion=2.0   \r\n", "[BaseInfo]\r\nVersion=2.0\r\n"},
      {"neither has a version", 200, "[BaseInfo]\r\nUpdatePack=setup.exe\r\n", ""},
      {"deferral running", 200, kDescription,
       "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/20\r\nRecordUpdateDate=1\r\n"},
      {"on the day itself", 200, kDescription,
       "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/8\r\nRecordUpdateDate=1\r\n"},
      {"description missing, other version recorded", 404, "", "[BaseInfo]\r\nVersion=3.0\r\n"},
      {"description answers 500", 500, kDescription, "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/1/1\r\n"},
      // Past what a description can be: treated as a failed download, never written.
      {"description too large", 200, kDescription + std::string(4u << 20, ';'),
       "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/1/1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Status 200 publishes the file itself, any other nonzero status registers that answer for the
    // same path, and 0 leaves the server without it.
    if (c.status == 200) PublishDescription(c.description);
    if (c.status != 200 && c.status != 0) Server().ServeStatus("/kolt/app/update.txt", c.status, c.description);
    if (!c.ini.empty()) WriteIni(c.ini);
    // A copy left behind by an earlier run must not be read again.
    WriteProgramFile("update.txt", "[BaseInfo]\r\nVersion=7.0\r\nUpdatePack=old.exe\r\n");
    // Taken after WriteIni, so a quiet run must leave update.ini byte-identical, or absent when
    // the row wrote none.
    const std::string before = IniBytes();

    RunUpdater();
    EXPECT_TRUE(forms::MsgBoxLog().empty());
    EXPECT_TRUE(launcher->launches.empty());
    EXPECT_EQ(IniBytes(), before);
    EXPECT_EQ(fs::exists(ProgramPath("update.ini")), !c.ini.empty());
    // update.txt must be gone although a stale copy was planted, and no /down/ request means no
    // package was fetched.
    EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
    EXPECT_FALSE(ServerAskedFor("/down/"));
  }
}

// Without a due record, the run stores today as GetUpdateDate and today plus DeferralDays(draw) as
// UpdateDate, sets RecordUpdateDate=1 and shows nothing. Draw 0.5 gives 8 days, so 2026/12/8
// becomes 2026/12/16. Draw 0.99 from 2026/12/25 gives 15 days, so 2027/1/9. Draw 0.2 gives 4 days,
// so 2026/12/12.
TEST_F(UpdateCheckTest, FirstSightingDefersOneToFifteenDays) {
  struct Case { platform::Date today; float draw; const char* ini; const char* getDate; const char* updateDate; };
  const Case cases[] = {
      {{2026, 12, 8}, 0.0f, "", "2026/12/8", "2026/12/9"},
      {{2026, 12, 8}, 0.5f, "[BaseInfo]\r\nRecordUpdateDate=0\r\n", "2026/12/8", "2026/12/16"},
      {{2026, 12, 25}, 0.99f, "", "2026/12/25", "2027/1/9"},
      // The record is kept, but the day it names has not passed: a new deferral starts.
      {{2026, 12, 8}, 0.2f, "[BaseInfo]\r\nVersion=1.5\r\nUpdateDate=2026/12/8\r\nRecordUpdateDate=0\r\n",
       "2026/12/8", "2026/12/12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.updateDate);
    Fresh();
    platform::SetToday(c.today);
    // Scripts the single random draw that the deferral consumes.
    platform::ScriptRandom(&c.draw, 1);
    PublishDescription(kDescription);
    // *c.ini tests for an empty string: those rows start with no update.ini at all.
    if (*c.ini) WriteIni(c.ini);

    RunUpdater();
    EXPECT_TRUE(forms::MsgBoxLog().empty());
    EXPECT_TRUE(launcher->launches.empty());
    EXPECT_EQ(Ini("GetUpdateDate"), c.getDate);
    EXPECT_EQ(Ini("UpdateDate"), c.updateDate);
    EXPECT_EQ(Ini("RecordUpdateDate"), "1");
    EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
  }
}

// Versions compare as exact strings, so trailing zeros, letter case and suffixes all differ, and
// each row starts a deferral.
TEST_F(UpdateCheckTest, VersionsDifferingInAnyCharacterDiffer) {
  const std::pair<const char*, const char*> cases[] = {{"2.0", "2.00"}, {"v2", "V2"}, {"2.0", "2.0a"}};
  for (const auto& [remote, local] : cases) {
    SCOPED_TRACE(remote);
    Fresh();
    PublishDescription(std::string("[BaseInfo]\r\nVersion=") + remote + "\r\n");
    WriteIni(std::string("[BaseInfo]\r\nVersion=") + local + "\r\n");
    RunUpdater();
    EXPECT_EQ(Ini("RecordUpdateDate"), "1");
  }
}

// An offer is due when UpdateDate is before today or does not parse strictly. 2026/12/07 is due as
// a past date, since leading zeros parse. "soon", an impossible day, a month-first date and an
// empty value are due because they fail to parse. Answering No leaves update.ini byte-identical
// and writes no package, so no new deferral starts.
TEST_F(UpdateCheckTest, DueOfferRefusedChangesNothingAndReturns) {
  const std::string ini = "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/7\r\nRecordUpdateDate=1\r\n";
  for (const char* updateDate : {"2026/12/7", "2026/12/07", "soon", "2026/2/30", "12/8/2026", ""}) {
    SCOPED_TRACE(updateDate);
    Fresh();
    PublishDescription(kDescription);
    PublishPackage(kPackage, Body(100));
    WriteIni(std::string("[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=") + updateDate + "\r\nRecordUpdateDate=1\r\n");
    const std::string before = IniBytes();
    forms::ScriptMsgBoxAnswers({forms::vbNo});
    RunUpdater();
    ASSERT_EQ(forms::MsgBoxLog().size(), 1u);
    EXPECT_EQ(forms::MsgBoxLog()[0].prompt, kOfferText);
    EXPECT_EQ(forms::MsgBoxLog()[0].title, "更新提示");
    EXPECT_EQ(forms::MsgBoxLog()[0].buttons, 68);
    EXPECT_TRUE(launcher->launches.empty());
    EXPECT_EQ(IniBytes(), before);
    EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
    EXPECT_FALSE(fs::exists(ProgramPath(kPackage)));
  }
  // The next start offers again.
  forms::ScriptMsgBoxAnswers({forms::vbNo});
  // No Fresh here: the last row's folder and update.ini are reused and the box log is not reset,
  // so a second offer follows the first.
  RunUpdater();
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kOfferText, kOfferText}));
}

// On Yes, razovazazuvi.exe is killed, the package is started with window style 1, and then
// Update.exe and zephplayer.exe are killed. The package is saved executable, and Version is copied
// with its inner blank. RecordUpdateDate goes back to 0 and UpdateDate to today, GetUpdateDate is
// untouched, and no tray icon remains.
TEST_F(UpdateCheckTest, AcceptedOfferInstallsAndEndsTheProgramsInOrder) {
  const std::string package = Body(20000);
  PublishDescription("[BaseInfo]\r\nVersion=2.0 beta\r\nUpdatePack=setup.exe\r\n");
  PublishPackage(kPackage, package);
  WriteIni("[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/1\r\nRecordUpdateDate=1\r\nGetUpdateDate=2026/11/20\r\n");
  forms::ScriptMsgBoxAnswers({forms::vbYes});

  RunUpdater();
  EXPECT_EQ(Prompts(), std::vector<std::string>{kOfferText});
  const std::string folder = programFolder.string();
  // Each entry is the window style then the command line, as Commands() builds them; the package
  // path joins the folder and name with a backslash.
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "0 cmd.exe /c taskkill /im razovazazuvi.exe /f",
                            "1 " + folder + "\\setup.exe",
                            "0 cmd.exe /c taskkill /im Update.exe /f",
                            "0 cmd.exe /c taskkill /im zephplayer.exe /f",
                        }));
  EXPECT_EQ(ReadProgramFile(kPackage), package);
  // S_IXUSR shows the saved package carries the owner's execute bit, so it can be started on a
  // POSIX file system.
  struct stat st {};
  ASSERT_EQ(stat(ProgramPath(kPackage).c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(Ini("Version"), "2.0 beta");
  EXPECT_EQ(Ini("RecordUpdateDate"), "0");
  EXPECT_EQ(Ini("UpdateDate"), "2026/12/8");
  EXPECT_EQ(Ini("GetUpdateDate"), "2026/11/20");
  EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
  EXPECT_TRUE(platform::TrayIcons().empty());
}

// A name with blanks, CJK and "#" is fetched under its encoded path and saved and started under
// its raw name. A 300-character version is stored as its first 255. A passed UpdateDate alone,
// with no RecordUpdateDate, already makes the offer due.
TEST_F(UpdateCheckTest, PackageNameIsEncodedAndLongVersionIsCut) {
  const std::string name = "新版 安装包#1.exe";
  const std::string version(300, '9');
  PublishDescription("[BaseInfo]\r\nVersion=" + version + "\r\nUpdatePack=" + name + "\r\n");
  PublishPackage(name, "MZ");
  forms::ScriptMsgBoxAnswers({forms::vbYes});
  WriteIni("[BaseInfo]\r\nUpdateDate=2026/12/7\r\n");
  RunUpdater();
  EXPECT_EQ(ReadProgramFile(name), "MZ");
  EXPECT_EQ(Ini("Version"), version.substr(0, 255));
  // Same four launches as an accepted install; the second is the package.
  ASSERT_EQ(launcher->launches.size(), 4u);
  EXPECT_EQ(launcher->launches[1].commandLine, programFolder.string() + "\\" + name);
}

// A package that did not arrive whole, with a 2xx status, under a plain name, is never run.
TEST_F(UpdateCheckTest, FailedPackageDownloadLeavesNoTrace) {
  struct Case {
    const char* name;
    std::string pack;
    std::function<void(testsupport::LocalServer&)> serve;
  };
  const std::string body = Body(30000);
  // Each row breaks one condition: no file, a body shorter than its declared 30000 bytes, a 500
  // page, or no Content-Length. The other rows use a name that fails IsPlainPackageName. Quoted
  // INI values keep their blanks, and for those rows the server really holds a file of that name,
  // so only the name check stops it.
  const std::vector<Case> cases = {
      {"missing", kPackage, [](auto&) {}},
      {"cut midway", kPackage, [&](auto& s) { s.ServeCut("/down/setup.exe", 30000, body.substr(0, 12000)); }},
      {"server error page", kPackage, [](auto& s) { s.ServeStatus("/down/setup.exe", 500, "<h1>error</h1>"); }},
      {"no length", kPackage, [&](auto& s) { s.ServeWithoutLength("/down/setup.exe", body); }},
      {"empty name", "", [&](auto& s) { s.ServeStatus("/down/", 200, body); }},
      {"climbs out", "../setup.exe", [&](auto& s) { s.WriteFile("setup.exe", body); }},
      {"in a folder", "sub\\setup.exe", [&](auto& s) { s.WriteFile("down/sub/setup.exe", body); }},
      {"trailing blank", "\"setup.exe \"", [&](auto& s) { s.WriteFile("down/setup.exe ", body); }},
      {"NUL after a blank", std::string("setup.exe \0.bak", 15), [&](auto& s) { s.WriteFile("down/setup.exe ", body); }},
      {"leading blank", "\" setup.exe\"", [&](auto& s) { s.WriteFile("down/ setup.exe", body); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PublishDescription("[BaseInfo]\r\nVersion=2.0\r\nUpdatePack=" + c.pack + "\r\n");
    c.serve(Server());
    const std::string ini = "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/1\r\nRecordUpdateDate=1\r\n";
    WriteIni(ini);
    forms::ScriptMsgBoxAnswers({forms::vbYes});

    RunUpdater();
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kOfferText, kFailureText}));
    EXPECT_EQ(forms::MsgBoxLog().back().title, "网络异常");
    // Only the kill that precedes the download happens; the package is never started and the
    // programs are never ended.
    EXPECT_EQ(Commands(), std::vector<std::string>{"0 cmd.exe /c taskkill /im razovazazuvi.exe /f"});
    EXPECT_EQ(IniBytes(), ini) << "the file as it was";
    // The folder holds update.ini alone, so no partial package or description copy survives.
    EXPECT_EQ(fs::directory_iterator(programFolder)->path().filename(), "update.ini");
    EXPECT_EQ(std::distance(fs::directory_iterator(programFolder), fs::directory_iterator()), 1);
    // The "../" row must not have written beside the program folder either.
    EXPECT_FALSE(fs::exists(programFolder.parent_path() / "setup.exe"));
  }
}

// A package named after a file or folder of the programs would replace it and be started in
// its stead: refused like a bad name, and every file of the folder stays byte for byte.
TEST_F(UpdateCheckTest, PackageNamingTheProgramsOwnFilesIsNeverFetched) {
  // Real program files, one of them under zephskin, are written first so that a file replaced by
  // the package would show as changed bytes.
  const std::vector<std::pair<std::string, std::string>> own = {{"zephplayer", "main program"},
                                                                {"Update", "updater"},
                                                                {"zephdisplay.so", "display"},
                                                                {"zeph.ini", "[zeph]\r\n"},
                                                                {"zephskin\\Config.ini", "[CONFIG]\r\n"}};
  // Case variants, bare and ".exe" forms, the updater's own ini and description, and Config.ini,
  // which only exists inside zephskin.
  const char* const names[] = {"zephplayer",     "ZephPlayer", "zephplayer.exe",  "Update",   "update.EXE",
                               "zephdisplay.so", "update.ini", "update.txt",      "zeph.ini", "Config.ini",
                               "zephskin",       "ZEPHSKIN",   "zephplaylist.xml"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Fresh();
    for (const auto& [file, bytes] : own) WriteProgramFile(file, bytes);
    PublishDescription(std::string("[BaseInfo]\r\nVersion=2.0\r\nUpdatePack=") + name + "\r\n");
    PublishPackage(name, "MZ package");
    const std::string ini = "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/1\r\nRecordUpdateDate=1\r\n";
    WriteIni(ini);
    forms::ScriptMsgBoxAnswers({forms::vbYes});

    RunUpdater();
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kOfferText, kFailureText}));
    // Refused before any request: not even the package URL is asked for.
    EXPECT_FALSE(ServerAskedFor("/down/"));
    EXPECT_EQ(Commands(), std::vector<std::string>{"0 cmd.exe /c taskkill /im razovazazuvi.exe /f"});
    EXPECT_EQ(IniBytes(), ini);
    for (const auto& [file, bytes] : own) EXPECT_EQ(ReadProgramFile(file), bytes) << file;
    EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
    EXPECT_EQ(std::distance(fs::directory_iterator(programFolder), fs::directory_iterator()), 6);
  }
}

// An error page answered for the package leaves a file of that name as it was.
TEST_F(UpdateCheckTest, ErrorStatusLeavesAnExistingPackageFileAsItWas) {
  for (const int status : {500, 403, 302}) {
    SCOPED_TRACE(status);
    Fresh();
    WriteProgramFile(kPackage, "MZ the installed one");
    PublishDescription(kDescription);
    Server().ServeStatus("/down/setup.exe", status, "<h1>error</h1>");
    WriteIni("[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2026/12/1\r\nRecordUpdateDate=1\r\n");
    const std::string ini = IniBytes();
    forms::ScriptMsgBoxAnswers({forms::vbYes});

    RunUpdater();
    // The request is made, so the refusal comes from the status; even so, the existing file keeps
    // its bytes.
    EXPECT_TRUE(ServerAskedFor("/down/setup.exe"));
    EXPECT_EQ(Prompts(), (std::vector<std::string>{kOfferText, kFailureText}));
    EXPECT_EQ(Commands(), std::vector<std::string>{"0 cmd.exe /c taskkill /im razovazazuvi.exe /f"});
    EXPECT_EQ(ReadProgramFile(kPackage), "MZ the installed one");
    EXPECT_EQ(IniBytes(), ini);
  }
}

// When the launcher cannot start the package, the run stops after the first kill and the attempted
// start, with update.ini unchanged and no update.txt left.
TEST_F(UpdateCheckTest, PackageThatCannotStartIsNotRecorded) {
  PublishDescription(kDescription);
  PublishPackage(kPackage, Body(100));
  WriteIni("[BaseInfo]\r\nUpdateDate=2026/12/1\r\n");
  const std::string before = IniBytes();
  launcher->failStarts = true;
  forms::ScriptMsgBoxAnswers({forms::vbYes});
  RunUpdater();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"0 cmd.exe /c taskkill /im razovazazuvi.exe /f",
                                                  "1 " + programFolder.string() + "\\setup.exe"}));
  EXPECT_EQ(IniBytes(), before);
  EXPECT_FALSE(fs::exists(ProgramPath("update.txt")));
}

}  // namespace
