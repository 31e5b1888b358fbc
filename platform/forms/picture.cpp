// The runtime's view of a picture: its bitmap and size, and drawing it onto a DC.
#include "platform/forms/picture.h"

#include <utility>

#include "platform/forms/runtime.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/windows.h"

namespace forms {

// An empty pointer gives a null handle, which DrawPicture treats as nothing to draw.
HBITMAP PictureHandle(const Picture& picture) { return picture ? picture->Handle() : nullptr; }

SIZE PicturePixels(const Picture& picture) {
  if (!picture) return SIZE{};
  return SIZE{picture->PixelWidth(), picture->PixelHeight()};
}

BOOL DrawPicture(HDC dst, const Picture& picture, int x, int y, int width, int height, int srcX, int srcY,
                 int srcWidth, int srcHeight, DWORD rop) {
  HBITMAP bmp = PictureHandle(picture);
  if (!bmp || !dst) return FALSE;
  HDC src = CreateCompatibleDC(dst);
  HBITMAP old = SelectObject(src, bmp);
  BOOL ok;
  // Equal sizes copy with BitBlt. Any difference, such as a 32x32 source into a 64x64 rectangle,
  // stretches with StretchBlt under the same raster operation.
  if (width == srcWidth && height == srcHeight) {
    ok = BitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
  } else {
    ok = StretchBlt(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
  }
  // The previous bitmap goes back into the memory DC before the DC is deleted, so the picture's
  // bitmap is no longer selected there.
  SelectObject(src, old);
  DeleteDC(src);
  return ok;
}

void ShowCursorOf(HWND hWnd, int mousePointer, const Picture& mouseIcon) {
  if (!hWnd) return;
  platform::CursorShape cursor{mousePointer, nullptr};
  // vbCustom with no MouseIcon sends a null image.
  if (mousePointer == vbCustom && mouseIcon) cursor.image = mouseIcon->Pixels();
  platform::SetWindowCursor(hWnd, std::move(cursor));
}

}  // namespace forms
