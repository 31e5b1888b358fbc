#pragma once
// A back buffer: a memory DC with a bitmap of its own, drawn on off screen and copied to
// the window in one BitBlt. It keeps what the DC held when it was made (its initial bitmap,
// and the initial font once a font is selected through it) and on release puts those back
// before it deletes its bitmap and the DC, the order the platform requires: an object still
// selected into a DC cannot be deleted. Move-only; empty when default-made or moved from.
#include "platform/gdi/gdi.h"

namespace platform {

class BackBuffer {
 public:
  BackBuffer() = default;
  // A DC compatible with like, still without a bitmap: Bitmap() is null until Resize.
  explicit BackBuffer(HDC like);
  // A DC compatible with like, with a width x height bitmap (zero filled).
  BackBuffer(HDC like, int width, int height);
  BackBuffer(BackBuffer&& other) noexcept;
  BackBuffer& operator=(BackBuffer&& other) noexcept;
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;
  ~BackBuffer() { Release(); }

  // A fresh zero-filled bitmap of the size, compatible with like, takes the place of the
  // current one, which is deleted once it has left the DC. Nothing on an empty buffer.
  void Resize(HDC like, int width, int height);
  // Selects font into the DC; the DC's initial font is put back on release. The caller
  // keeps owning font (and may delete it only after selecting another one or releasing).
  void SelectFont(HFONT font);
  // Puts back the initial bitmap and font, deletes the bitmap and the DC. The buffer is
  // empty afterwards; releasing an empty buffer does nothing.
  void Release();

  HDC Dc() const { return dc_; }
  HBITMAP Bitmap() const { return bitmap_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HBITMAP initialBitmap_ = nullptr;
  HFONT initialFont_ = nullptr;
  bool fontSelected_ = false;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform
