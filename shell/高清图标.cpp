#include "shell/高清图标.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/base/text.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/pictures.h"

namespace 高清图标 {

forms::Picture LoadIconPicture(const std::string& path) {
  std::error_code ec;
  // Only a missing file fails here; its length is of no use.
  (void)std::filesystem::file_size(forms::LocalPath(path), ec);
  if (ec) return nullptr;
  HICON icon = ExtractIconA(nullptr, platform::Utf8ToAnsi(path).c_str(), 0);
  // 1 is the platform's answer for a file that is no icon file: no handle either.
  if (reinterpret_cast<std::uintptr_t>(icon) <= 1) return nullptr;
  PICTDESC desc{16, PICTYPE_ICON, icon, 0};
  forms::Picture picture;
  if (OleCreatePictureIndirect(&desc, TRUE, &picture) != S_OK) {
    DestroyIcon(icon);
    return nullptr;
  }
  return picture;
}

}  // namespace 高清图标
