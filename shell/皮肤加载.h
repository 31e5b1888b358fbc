#pragma once
// The main window's skin: its pictures from zephskin\skin\, its icon, and the start-page
// timer that follows the skin.
#include <optional>
#include <string>
#include <vector>

namespace 皮肤加载 {

// Called once, first in the main window's load. Each picture loads on its own: a missing
// or unreadable file leaves its holder empty, the rest still load, and the files that
// failed are reported once. The start-page timer T4 is armed in any case.
void LoadSkin();

// The files the last LoadSkin could not load (skin files by name, then "icon.ico").
const std::vector<std::string>& FailedFiles();

// The path of a file in a folder: the name exactly when such a file exists, else the one
// file whose name differs only in ASCII letter case (the first in name order if several).
std::optional<std::string> FindFile(const std::string& folder, const std::string& name);

}  // namespace 皮肤加载
