#pragma once
// Picture objects as the runtime hands them out (StdPicture), the picture loader, each
// program's compiled-in bitmaps, and icons.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

inline constexpr int vbPicTypeNone = 0;
inline constexpr int vbPicTypeBitmap = 1;
inline constexpr int vbPicTypeIcon = 3;
inline constexpr int vbResBitmap = 0;
inline constexpr int vbResIcon = 1;

// Icons (shell32/user32 vocabulary). The path is in the ANSI code page; a UTF-8 path that
// names an existing file is taken as it is. Index 0 is the file's icon; 0 when the file is
// missing or holds none; 1 (no handle) when it exists but is no icon file.
HICON ExtractIconA(const void* hInst, const char* path, UINT index);
BOOL DestroyIcon(HICON icon);

// OleCreatePictureIndirect's description of an icon picture. The handle is pointer-sized
// here; cbSizeofstruct is the caller's own record length and is not checked.
inline constexpr UINT PICTYPE_ICON = 3;
struct PICTDESC {
  UINT cbSizeofstruct = 0;
  UINT picType = 0;
  HICON hicon = nullptr;
  DWORD unused = 0;  // a palette handle's place in a bitmap description
};
inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057u);

namespace platform {
class Picture;
}  // namespace platform
std::int32_t OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, std::shared_ptr<platform::Picture>* picture);

namespace platform {

// A picture: a bitmap or an icon that it owns. Shared: the last reference frees the handle.
class Picture {
 public:
  // Takes the bitmap; null when bmp is not a bitmap.
  static std::shared_ptr<Picture> FromBitmap(HBITMAP bmp);
  // An icon picture; with own, releasing the picture destroys the icon.
  static std::shared_ptr<Picture> FromIcon(HICON icon, bool own);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // The bitmap handle (null for an icon picture).
  HBITMAP Handle() const { return bitmap_; }
  HICON Icon() const { return icon_; }
  int Type() const { return icon_ ? vbPicTypeIcon : vbPicTypeBitmap; }
  // Size in HIMETRIC (0.01 mm), as the runtime reports it: pixels at 96 per inch.
  int Width() const;
  int Height() const;
  int PixelWidth() const;
  int PixelHeight() const;
  // The pixels (an icon's colour image; its transparency is in IconAlpha).
  std::shared_ptr<Surface> Pixels() const;

 private:
  friend std::int32_t(::OleCreatePictureIndirect)(const PICTDESC*, BOOL, std::shared_ptr<Picture>*);
  Picture() = default;
  HBITMAP bitmap_ = nullptr;
  HICON icon_ = nullptr;
  bool ownIcon_ = false;
};

using PicturePtr = std::shared_ptr<Picture>;

// LoadPicture: a JPEG or BMP file (24 or 32 bits, either row order) by content. "" gives no
// picture; so does a missing or unreadable file (null: the caller raises its error).
PicturePtr LoadPicture(const std::string& path);
// Decodes a JPEG or BMP image in memory; null when it is neither or is damaged.
std::shared_ptr<Surface> DecodeImage(const unsigned char* data, std::size_t size);

// LoadResPicture: a bitmap (vbResBitmap) or an icon (vbResIcon) of the current program's
// compiled-in table; null for another type or an unknown id. An icon picture owns its icon,
// the image nearest the platform's large-icon size.
PicturePtr LoadResPicture(int id, int type = vbResBitmap);

// The compiled-in tables. Each program's resource library registers its table at start-up;
// LoadResPicture reads the table chosen with SetResourceProgram, or the only one linked in.
// Bitmaps and icons have ids of their own: the bytes tell which an entry is.
struct ResourceBitmap {
  int id;
  const unsigned char* bytes;  // a BMP file, or an ICO file for an icon
  std::size_t size;
};
bool RegisterProgramBitmaps(const char* program, const ResourceBitmap* table, std::size_t count);
void SetResourceProgram(const std::string& program);
std::vector<std::string> ResourcePrograms();

// An icon's image: colours and per-pixel opacity (0 transparent .. 255 opaque).
struct IconImage {
  std::shared_ptr<Surface> pixels;
  std::vector<std::uint8_t> alpha;
};
const IconImage* GetIconImage(HICON icon);
int LiveIcons();

}  // namespace platform

// Makes an icon picture (IID_IPicture); with own, releasing it destroys the icon. Like the
// platform it takes any handle it is given without looking at it (a handle that names no
// icon gives a picture without pixels); E_INVALIDARG, and no picture, for another type or
// a null handle.
std::int32_t OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, platform::PicturePtr* picture);
