#pragma once
// Image decoders of the pictures module. Each checks every size against the bytes it has
// and gives null (or false) for anything it cannot read whole.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"

namespace platform::pictures {

// Whether a picture of this size may be decoded at all: no side above 16384 pixels and no
// more than 4096 x 4096 pixels in all (a full skin at 4K is half of that). Checked from the
// header, before anything is allocated for the pixels.
bool DecodableSize(std::int64_t width, std::int64_t height);

std::shared_ptr<Surface> DecodeBmp(const unsigned char* data, std::size_t size);
std::shared_ptr<Surface> DecodeJpeg(const unsigned char* data, std::size_t size);
// The icon of an .ico file at the platform's large-icon size (32 x 32, or the nearest).
bool DecodeIco(const unsigned char* data, std::size_t size, IconImage* out);

}  // namespace platform::pictures
