#pragma once
// The byte copy under BitBlt between two surfaces.
#include <cstddef>

namespace platform {

// Copies n bytes between buffers that do not overlap, at memcpy's speed also where the
// destination lies a few bytes past the source within a 4 KiB page.
void CopyBytes(void* to, const void* from, std::size_t n);

}  // namespace platform
