#pragma once
// What the main window launches before it plays: the other players ended by image name.
#include <vector>

#include "platform/process/process.h"

namespace shelltest {

inline const std::vector<platform::LaunchRecord> kPlayerKills = {
    {"cmd.exe /c taskkill /im BaiduP2PService.exe /f", 0},
    {"cmd.exe /c taskkill /im QvodPlayer.exe /f", 0},
    {"cmd.exe /c taskkill /im QvodTerminal.exe /f", 0},
    {"cmd.exe /c taskkill /im bofangqi.exe /f", 0}};

}  // namespace shelltest
