#pragma once
// Icon files as pictures: the main window's own icon comes from zephskin\icon.ico.
#include <string>

#include "platform/forms/picture.h"

namespace 高清图标 {

// The first icon of the file as a picture that owns it; no picture when the file is
// missing, holds no icon or is no icon file.
forms::Picture LoadIconPicture(const std::string& path);

}  // namespace 高清图标
