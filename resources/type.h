#pragma once
// Text for the picture drawers: the platform's CJK font through FreeType, grey-scale
// anti-aliased with light hinting, blended onto a Canvas.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/gdi/font_files.h"
#include "resources/paint.h"

namespace resources {

class Type {
 public:
  Type() {
    if (FT_Init_FreeType(&lib_)) return;
    for (const char* path : platform::gdi::kCjkFontFiles)
      if (FT_New_Face(lib_, path, 0, &face_) == 0) return;
    face_ = nullptr;
  }
  ~Type() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;

  bool Ok() const { return face_ != nullptr; }

  // Advance width in pixels of text at the given pixel size, as Draw moves its pen.
  int Measure(std::u32string_view text, int px, double bold = 0) const {
    int pen = 0;
    for (char32_t cp : text)
      if (Load(cp, px, bold)) pen += static_cast<int>(std::lround(face_->glyph->advance.x / 64.0));
    return pen;
  }

  // Draws text with its left edge at x and its baseline at row baseline. bold widens the
  // strokes by that many pixels.
  void Draw(Canvas& canvas, int x, int baseline, std::u32string_view text, int px, Rgb colour, double bold = 0) const {
    int pen = x;
    for (char32_t cp : text) {
      if (!Load(cp, px, bold) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL)) continue;
      const FT_GlyphSlot g = face_->glyph;
      const FT_Bitmap& bm = g->bitmap;
      for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
          const int a = bm.buffer[static_cast<long>(row) * bm.pitch + col];
          if (a)
            Blend(canvas, pen + g->bitmap_left + static_cast<int>(col),
                  baseline - g->bitmap_top + static_cast<int>(row), colour,
                  std::pow(a / 255.0, platform::gdi::kInkGamma));
        }
      pen += static_cast<int>(std::lround(g->advance.x / 64.0));
    }
  }

 private:
  bool Load(char32_t cp, int px, double bold) const {
    if (!face_ || FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px))) return false;
    if (FT_Load_Char(face_, cp, platform::gdi::kGlyphLoadFlags)) return false;
    if (bold > 0 && face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      const auto strength = static_cast<FT_Pos>(std::lround(bold * 64));
      FT_Outline_Embolden(&face_->glyph->outline, strength);
      face_->glyph->advance.x += strength;
    }
    return true;
  }

  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace resources
