#pragma once
// Pictures as the forms runtime holds them: shared picture objects of the pictures module
// (an empty pointer is "no picture", the runtime's Nothing).
#include <memory>

#include "platform/base/types.h"
#include "platform/pictures/pictures.h"

namespace forms {

using Picture = std::shared_ptr<platform::Picture>;

// The picture's bitmap and its size in pixels (null / 0 x 0 for no picture).
HBITMAP PictureHandle(const Picture& picture);
SIZE PicturePixels(const Picture& picture);

// Copies a picture's source rectangle into a destination rectangle of a DC, stretched when
// the sizes differ. Returns FALSE (drawing nothing) for no picture.
// Tells a window which cursor to show: a MousePointer value and, for vbCustom, the icon.
void ShowCursorOf(HWND hWnd, int mousePointer, const Picture& mouseIcon);

BOOL DrawPicture(HDC dst, const Picture& picture, int x, int y, int width, int height, int srcX, int srcY,
                 int srcWidth, int srcHeight, DWORD rop);

}  // namespace forms
