#pragma once
// The folder of the running executable, with "/" separators and no trailing one. Tests set
// it to a folder of their own.
#include <string>

namespace platform {

std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

}  // namespace platform
