/*
 * Keeps the pictures module's shared state: a registry of decoded icons addressed by made-up HICON
 * numbers, and per-program tables of compiled-in resources registered at start-up. A file or
 * resource bitmap goes from bytes through a decoder to a Surface, then to a bitmap handle from
 * CreateBitmapFromSurface, then into a Picture. An icon goes from bytes through DecodeIco and
 * AddIcon to a handle, and its picture looks the image up through GetIconImage on every call. The
 * reset hook clears the icons and the chosen program, but not the tables or the icon counter.
 */
#include "platform/pictures/pictures.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "platform/base/arith.h"
#include "platform/base/files.h"
#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/base/text.h"
#include "platform/pictures/decode.h"

namespace platform {
namespace {

// Cap on a file read whole: 256 << 20 bytes, 256 MiB; a larger file fails ReadRegularFile and the
// load gives null.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

struct State {
  std::unordered_map<std::uintptr_t, IconImage> icons;
  // Number of the next icon handle. It only grows, by 4 per icon, and the reset hook leaves it
  // alone, so a handle that was destroyed or dropped by a reset is never issued again for a later
  // icon.
  std::uintptr_t nextIcon = 0x20000000;
  std::string program;  // empty: the only table linked in
};

// Never destroyed: pictures held in statics may still be released while the process exits.
State& S() {
  static State* s = [] {
    auto* state = new State;
    AddResetHook([state] {
      state->icons.clear();
      state->program.clear();
    });
    return state;
  }();
  return *s;
}

// Registration runs during static initialisation, so the tables live apart from State.
std::map<std::string, std::vector<ResourceBitmap>>& Tables() {
  static auto* tables = new std::map<std::string, std::vector<ResourceBitmap>>;
  return *tables;
}

// Only a regular file: a FIFO or a device in the program folder must not hold the program.
bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes) {
  std::string read;
  if (!ReadRegularFile(path, read, kMaxFileBytes)) return false;
  bytes->assign(read.begin(), read.end());
  return true;
}

// Turns pixels at 96 per inch into HIMETRIC: 32 pixels give 32 * 2540 / 96, about 846.7, which
// MulDiv makes an int.
int Himetric(int pixels) { return MulDiv(pixels, 2540, 96); }

HICON AddIcon(IconImage image) {
  State& s = S();
  const std::uintptr_t id = s.nextIcon;
  s.nextIcon += 4;
  s.icons.emplace(id, std::move(image));
  return reinterpret_cast<HICON>(id);
}

// The type, not the bytes, picks the decoder. An entry whose bytes are the other kind fails to
// decode here, and LoadResPicture moves on to the next entry with the same id; the icon picture
// owns its icon.
PicturePtr ResourcePicture(const ResourceBitmap& r, int type) {
  if (type == vbResIcon) {
    IconImage image;
    if (!pictures::DecodeIco(r.bytes, r.size, &image)) return nullptr;
    return Picture::FromIcon(AddIcon(std::move(image)), true);
  }
  auto surface = pictures::DecodeBmp(r.bytes, r.size);
  return surface ? Picture::FromBitmap(CreateBitmapFromSurface(std::move(surface))) : nullptr;
}

}  // namespace

std::shared_ptr<Picture> Picture::FromBitmap(HBITMAP bmp) {
  if (!SurfaceOfBitmap(bmp)) return nullptr;
  std::shared_ptr<Picture> p(new Picture);
  p->bitmap_ = bmp;
  return p;
}

std::shared_ptr<Picture> Picture::FromIcon(HICON icon, bool own) {
  if (!GetIconImage(icon)) return nullptr;
  std::shared_ptr<Picture> p(new Picture);
  p->icon_ = icon;
  p->ownIcon_ = own;
  return p;
}

Picture::~Picture() {
  if (bitmap_) DeleteObject(bitmap_);
  if (icon_ && ownIcon_) DestroyIcon(icon_);
}

// An icon picture looks its image up on every call, so after DestroyIcon or a reset it has no
// pixels, and PixelWidth, PixelHeight, Width and Height give 0.
std::shared_ptr<Surface> Picture::Pixels() const {
  if (icon_) {
    const IconImage* image = GetIconImage(icon_);
    return image ? image->pixels : nullptr;
  }
  return SurfaceOfBitmap(bitmap_);
}

int Picture::PixelWidth() const {
  auto s = Pixels();
  return s ? s->Width() : 0;
}
int Picture::PixelHeight() const {
  auto s = Pixels();
  return s ? s->Height() : 0;
}
int Picture::Width() const { return Himetric(PixelWidth()); }
int Picture::Height() const { return Himetric(PixelHeight()); }

// BMP is tried first, then JPEG on the same bytes; null only when both decoders give null.
std::shared_ptr<Surface> DecodeImage(const unsigned char* data, std::size_t size) {
  if (auto s = pictures::DecodeBmp(data, size)) return s;
  return pictures::DecodeJpeg(data, size);
}

PicturePtr LoadPicture(const std::string& path) {
  if (path.empty()) return nullptr;
  std::vector<unsigned char> bytes;
  if (!ReadFile(platform::LocalPath(path), &bytes)) return nullptr;
  auto surface = DecodeImage(bytes.data(), bytes.size());
  if (!surface) return nullptr;
  return Picture::FromBitmap(CreateBitmapFromSurface(std::move(surface)));
}

// Calls for the same program append, so its entries build up in registration order, which is the
// order LoadResPicture scans; the result is always true.
bool RegisterProgramBitmaps(const char* program, const ResourceBitmap* table, std::size_t count) {
  auto& list = Tables()[program];
  list.insert(list.end(), table, table + count);
  return true;
}

void SetResourceProgram(const std::string& program) { S().program = program; }

std::vector<std::string> ResourcePrograms() {
  std::vector<std::string> names;
  for (const auto& [name, table] : Tables()) names.push_back(name);
  return names;
}

// A named program must be registered, or the result is null. With no name set, a lone registered
// table is used, and two or more tables give null. Within the table, the first entry with the id
// that decodes as the type wins.
PicturePtr LoadResPicture(int id, int type) {
  if (type != vbResBitmap && type != vbResIcon) return nullptr;
  const auto& tables = Tables();
  const std::string& program = S().program;
  auto it = program.empty() ? (tables.size() == 1 ? tables.begin() : tables.end()) : tables.find(program);
  if (it == tables.end()) return nullptr;
  for (const ResourceBitmap& r : it->second) {
    if (r.id != id) continue;
    if (PicturePtr p = ResourcePicture(r, type)) return p;
  }
  return nullptr;
}

const IconImage* GetIconImage(HICON icon) {
  auto& icons = S().icons;
  auto it = icons.find(reinterpret_cast<std::uintptr_t>(icon));
  return it == icons.end() ? nullptr : &it->second;
}

int LiveIcons() { return static_cast<int>(S().icons.size()); }

}  // namespace platform

HICON ExtractIconA(const void*, const char* path, UINT index) {
  using namespace platform;
  // One .ico file holds one icon. As on the real platform, a readable file that is no icon
  // file at all gives 1, which is no handle; a missing file or an icon file without a
  // usable image gives 0.
  if (!path || index != 0) return nullptr;
  std::string file = platform::LocalPath(path);
  std::error_code ec;
  // The path is first tried as given, so a UTF-8 name of an existing file is used unchanged;
  // otherwise it is converted from the ANSI code page.
  if (!std::filesystem::exists(file, ec)) file = AnsiToUtf8(file);
  std::vector<unsigned char> bytes;
  if (!ReadFile(file, &bytes)) return nullptr;
  // The ICO header's first four bytes: a reserved zero word, then type 1, little-endian.
  const bool iconFile = bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
  // 1 is no id that AddIcon issues, since those start at nextIcon's initial value and are 4 apart,
  // so GetIconImage finds nothing for it.
  if (!iconFile) return reinterpret_cast<HICON>(std::uintptr_t{1});
  IconImage image;
  if (!pictures::DecodeIco(bytes.data(), bytes.size(), &image)) return nullptr;
  return AddIcon(std::move(image));
}

// An unknown handle, one already destroyed, or the 1 from ExtractIconA gives FALSE.
BOOL DestroyIcon(HICON icon) { return platform::S().icons.erase(reinterpret_cast<std::uintptr_t>(icon)) ? TRUE : FALSE; }

std::int32_t OleCreatePictureIndirect(const PICTDESC* desc, BOOL own, platform::PicturePtr* picture) {
  // The out pointer is cleared before the other checks, so every E_INVALIDARG after this point
  // leaves it null.
  if (!picture) return E_INVALIDARG;
  *picture = nullptr;
  if (!desc || desc->picType != PICTYPE_ICON || !desc->hicon) return E_INVALIDARG;
  // Built directly rather than through FromIcon, which would reject a handle that has no
  // registered image.
  std::shared_ptr<platform::Picture> p(new platform::Picture);
  p->icon_ = desc->hicon;
  p->ownIcon_ = own != FALSE;
  *picture = std::move(p);
  return S_OK;
}
