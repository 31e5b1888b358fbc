// Pictures from files: BMP, JPEG and ICO decoding.
#include "fuzz/fuzz_support.h"
#include "platform/pictures/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::pictures;
  // Both decoders see the same bytes, and any surface they return must have a size DecodableSize
  // accepts.
  for (const auto& surface : {DecodeBmp(data, size), DecodeJpeg(data, size)}) {
    if (surface) FUZZ_CHECK(DecodableSize(surface->Width(), surface->Height()));
  }
  platform::IconImage icon;
  if (DecodeIco(data, size, &icon)) {
    FUZZ_CHECK(icon.pixels != nullptr);
    // The alpha plane holds one entry per pixel, so a 16 by 16 icon has 256.
    FUZZ_CHECK(icon.alpha.size() == static_cast<std::size_t>(icon.pixels->Width()) * icon.pixels->Height());
  }
  return 0;
}
