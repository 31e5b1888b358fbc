#pragma once
// The skin the build draws (zephskin/skin/*.jpg and zephskin/icon.ico), laid into a test's
// program folder. Header-only: ZEPH_SKIN_FOLDER comes with the resources_zephskin target,
// which a test using this links.
#include <filesystem>

namespace testsupport {

inline void CopyBuiltSkin(const std::filesystem::path& programFolder) {
  namespace fs = std::filesystem;
  const fs::path built(ZEPH_SKIN_FOLDER);
  const fs::path skin = programFolder / "zephskin";
  fs::create_directories(skin);
  fs::copy(built / "skin", skin / "skin", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(built / "icon.ico", skin / "icon.ico", fs::copy_options::overwrite_existing);
}

}  // namespace testsupport
