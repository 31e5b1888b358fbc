/*
 * Gives the back buffer sole ownership of one memory DC and of the bitmap it creates for it.
 * Construction makes the DC. Resize swaps in a new bitmap, and SelectFont selects a font; each
 * records what the DC held the first time it replaces it. Release puts those originals back before
 * deleting the bitmap and the DC. A move hands every handle and flag to the target and leaves the
 * source empty, so only one object ever releases them.
 */
#include "platform/gdi/back_buffer.h"

#include <utility>

namespace platform {

BackBuffer::BackBuffer(HDC like) : dc_(CreateCompatibleDC(like)) {}

// Delegates so that the DC exists before Resize, which does nothing without one.
BackBuffer::BackBuffer(HDC like, int width, int height) : BackBuffer(like) { Resize(like, width, height); }

BackBuffer::BackBuffer(BackBuffer&& other) noexcept
    : dc_(std::exchange(other.dc_, nullptr)),
      bitmap_(std::exchange(other.bitmap_, nullptr)),
      initialBitmap_(std::exchange(other.initialBitmap_, nullptr)),
      initialFont_(std::exchange(other.initialFont_, nullptr)),
      fontSelected_(std::exchange(other.fontSelected_, false)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

BackBuffer& BackBuffer::operator=(BackBuffer&& other) noexcept {
  if (this != &other) {
    // The target's own DC and bitmap are freed first; otherwise they would be overwritten and
    // never released.
    Release();
    dc_ = std::exchange(other.dc_, nullptr);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    initialBitmap_ = std::exchange(other.initialBitmap_, nullptr);
    initialFont_ = std::exchange(other.initialFont_, nullptr);
    fontSelected_ = std::exchange(other.fontSelected_, false);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

void BackBuffer::Resize(HDC like, int width, int height) {
  if (!dc_) return;
  HBITMAP fresh = CreateCompatibleBitmap(like, width, height);
  if (!fresh) return;  // a size the platform refuses keeps the current bitmap
  HBITMAP previous = SelectObject(dc_, fresh);
  if (bitmap_) {
    DeleteObject(bitmap_);
  } else {
    // Only the first bitmap displaces the DC's original one; later resizes displace a bitmap of
    // this buffer's own, which must not be recorded as the one to put back.
    initialBitmap_ = previous;
  }
  bitmap_ = fresh;
  width_ = width;
  height_ = height;
}

void BackBuffer::SelectFont(HFONT font) {
  if (!dc_) return;
  HFONT previous = SelectObject(dc_, font);
  // As with the bitmap, only the first selection records the original font, so that selecting a
  // second font does not make the first one the font put back.
  if (!fontSelected_) initialFont_ = previous;
  fontSelected_ = true;
}

void BackBuffer::Release() {
  if (!dc_) return;
  if (fontSelected_) SelectObject(dc_, initialFont_);
  if (bitmap_) {
    SelectObject(dc_, initialBitmap_);
    DeleteObject(bitmap_);
  }
  DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = initialBitmap_ = nullptr;
  initialFont_ = nullptr;
  fontSelected_ = false;
  width_ = height_ = 0;
}

}  // namespace platform
