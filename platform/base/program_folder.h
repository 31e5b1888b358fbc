#pragma once
// The program folder: both programs and zephskin/ sit in it. It is the running
// executable's folder, with "/" separators and no trailing one; tests set it to a folder
// of their own. forms::App::Path() is this folder.
#include <string>
#include <string_view>

namespace platform {

std::string ProgramFolder();
// Trailing separators are dropped ("/tmp/prog/" is "/tmp/prog"; "/" stays "/").
void SetProgramFolder(std::string folder);

// The programs build their paths the platform's way (App.Path & "\zephskin\Config.ini");
// this turns one into a path here: every '\' becomes '/'. File access in the platform
// layer passes every path it is given through this.
std::string LocalPath(std::string_view path);

}  // namespace platform
