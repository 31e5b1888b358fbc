#pragma once
// Image decoders of the pictures module. Each checks every size against the bytes it has
// and gives null (or false) for anything it cannot read whole.
#include <cstddef>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/pictures/pictures.h"

namespace platform::pictures {

std::shared_ptr<Surface> DecodeBmp(const unsigned char* data, std::size_t size);
std::shared_ptr<Surface> DecodeJpeg(const unsigned char* data, std::size_t size);
// The icon of an .ico file at the platform's large-icon size (32 x 32, or the nearest).
bool DecodeIco(const unsigned char* data, std::size_t size, IconImage* out);

}  // namespace platform::pictures
