// DrawTextA and text measuring over FreeType: one face per pixel size, glyphs rendered
// once and kept.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/gdi/font_files.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/wrap.h"

namespace platform::gdi {
namespace {

constexpr int kMaxEm = 512;  // no caller needs more; it bounds the glyph buffers

// Coverage bytes, row by row, already passed through the ink table; top is how far the first row
// sits above the baseline. A glyph that fails to load or render stays all zero, so it draws
// nothing and does not move the pen.
struct Glyph {
  int width = 0, rows = 0, left = 0, top = 0, advance = 0;
  std::vector<std::uint8_t> alpha;
};

// Ascent and cell come from the engine's design metrics, so they exist even when face is null.
// Glyphs are keyed by code point, with bold and italic in bits 32 and 33.
struct Face {
  FT_Face face = nullptr;
  int em = 0;
  int ascent = 0, cell = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
};

// The design metrics that turn a cell height into an em size and back.
struct Design {
  int upem = 1000, ascent = 880, descent = 120;
};

// Keeps the first listed font file that FreeType accepts mapped for its whole life, because every
// face is a memory face over those bytes; ok_ says whether faces can be opened at all.
class Engine {
 public:
  Engine() {
    // The coverage-to-weight table is a rounded power curve with exponent kInkGamma; 255 stays
    // 255.
    for (int a = 0; a < 256; ++a)
      ink_[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(std::lround(255 * std::pow(a / 255.0, kInkGamma)));
    // Without FreeType, ok_ stays false, the default metrics stand and every glyph is empty.
    if (FT_Init_FreeType(&lib_)) return;
    for (const char* path : kCjkFontFiles) {
      if (!Map(path)) continue;
      FT_Face probe = nullptr;
      if (FT_New_Memory_Face(lib_, Bytes(), Size(), 0, &probe) == 0) {
        design_.upem = probe->units_per_EM ? probe->units_per_EM : 1000;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2));
        // Prefers the OS/2 Windows ascent and descent when they sum above zero, else the face's
        // ascender and its descender negated.
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
          design_.ascent = os2->usWinAscent;
          design_.descent = os2->usWinDescent;
        } else {
          design_.ascent = probe->ascender;
          design_.descent = -probe->descender;
        }
        FT_Done_Face(probe);
        ok_ = true;
        return;
      }
      // A rejected file is unmapped before the next one is tried.
      Unmap();
    }
  }
  // Faces go before the library that owns them, and the mapping last because faces read from it.
  ~Engine() {
    for (auto& [em, f] : faces_)
      if (f.face) FT_Done_Face(f.face);
    if (lib_) FT_Done_FreeType(lib_);
    Unmap();
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const Design& Metrics() const { return design_; }

  // A std::map keeps each Face at one address as others are added, so the Face pointers held in
  // Style stay valid.
  Face& FaceFor(int em) {
    auto it = faces_.find(em);
    if (it != faces_.end()) return it->second;
    Face& f = faces_[em];
    f.em = em;
    const Design& d = design_;
    // With the default design (1000, 880, 120) and em 16: ascent is (14080 + 500) / 1000 = 14 and
    // cell is (16000 + 500) / 1000 = 16.
    f.ascent = (em * d.ascent + d.upem / 2) / d.upem;
    f.cell = (em * (d.ascent + d.descent) + d.upem / 2) / d.upem;
    // A failed open leaves face null and the Face stays cached, so the open is not retried for
    // that size.
    if (ok_ && FT_New_Memory_Face(lib_, Bytes(), Size(), 0, &f.face) == 0) FT_Set_Pixel_Sizes(f.face, 0, em);
    return f;
  }

  const Glyph& GlyphFor(Face& f, char32_t cp, bool bold, bool italic) {
    const std::uint64_t key = cp | (std::uint64_t{bold} << 32) | (std::uint64_t{italic} << 33);
    auto it = f.glyphs.find(key);
    if (it != f.glyphs.end()) return it->second;
    // The entry is created before loading, so a failure is cached as an empty glyph.
    Glyph& g = f.glyphs[key];
    if (!f.face || FT_Load_Char(f.face, cp, kGlyphLoadFlags)) return g;
    FT_GlyphSlot slot = f.face->glyph;
    // Both change the outline in the slot, so they must come before rendering.
    if (bold) FT_GlyphSlot_Embolden(slot);
    if (italic) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The advance is 26.6 fixed point rounded to whole pixels: 620 (9.6875 px) gives 652 >> 6 =
    // 10.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.alpha.resize(static_cast<std::size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
      // Copied row by row because the bitmap's pitch need not equal its width.
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      std::uint8_t* out = g.alpha.data() + static_cast<std::ptrdiff_t>(y) * g.width;
      for (int x = 0; x < g.width; ++x) out[x] = ink_[src[x]];
    }
    return g;
  }

 private:
  // The font file is mapped read-only rather than read: its pages are shared with every
  // process that maps it (and with the page cache), and only the glyphs used are touched.
  bool Map(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    void* at = MAP_FAILED;
    // Empty files are refused; the descriptor is closed either way, and the mapping outlives it.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
      at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) return false;
    file_ = static_cast<const FT_Byte*>(at);
    size_ = static_cast<std::size_t>(st.st_size);
    return true;
  }
  void Unmap() {
    if (file_) ::munmap(const_cast<FT_Byte*>(file_), size_);
    file_ = nullptr;
    size_ = 0;
  }
  const FT_Byte* Bytes() const { return file_; }
  FT_Long Size() const { return static_cast<FT_Long>(size_); }

  FT_Library lib_ = nullptr;
  const FT_Byte* file_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = false;
  Design design_;
  std::map<int, Face> faces_;
  std::array<std::uint8_t, 256> ink_{};  // coverage to blend weight
};

// Built on first use and kept until exit.
Engine& Fonts() {
  static Engine engine;
  return engine;
}

// The em size in pixels: a negative height is the character height, a positive one the
// cell height, zero the platform's default.
int EmSize(const Font& font) {
  const Design& d = Fonts().Metrics();
  // Zero is taken as 16. A negative height is the em itself; a positive one is scaled by upem /
  // (ascent + descent), rounded, so with the default design 20 gives (20000 + 500) / 1000 = 20.
  long long h = font.height == 0 ? 16 : font.height;
  long long em = h < 0 ? -h : (h * d.upem + (d.ascent + d.descent) / 2) / (d.ascent + d.descent);
  return static_cast<int>(std::clamp<long long>(em, 1, kMaxEm));
}

struct Char {
  char32_t cp;
  bool underline;
};
using Line = std::vector<Char>;

// A bad sequence draws as one '?'.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const platform::Utf8Char c = platform::DecodeUtf8(s, i);
  i += c.length;
  return c.valid ? c.cp : U'?';
}

// Decodes the text and applies the mnemonic prefix: "&x" underlines x, "&&" is "&".
std::vector<Line> Lines(std::string_view text, UINT format) {
  // Starts with one empty line, so a text ending in a line feed keeps a final empty line.
  std::vector<Line> lines(1);
  bool prefix = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    // Carriage returns always vanish; under DT_SINGLELINE line feeds do too, joining the lines.
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      if (!(format & DT_SINGLELINE)) lines.emplace_back();
      continue;
    }
    // A lone '&' is swallowed and marks the next character; in "&&" the second is kept as plain
    // text; a '&' at the very end vanishes.
    if (!(format & DT_NOPREFIX) && cp == U'&' && !prefix) {
      prefix = true;
      continue;
    }
    lines.back().push_back({cp, prefix && cp != U'&'});
    prefix = false;
  }
  return lines;
}

struct Style {
  Face* face;
  bool bold, italic;
};

int Width(const Line& line, const Style& st) {
  int w = 0;
  for (const Char& c : line) w += Fonts().GlyphFor(*st.face, c.cp, st.bold, st.italic).advance;
  return w;
}

// Breaks each paragraph into the lines that fit the room.
std::vector<Line> WrapLines(const std::vector<Line>& paragraphs, int room, const Style& st) {
  std::vector<Line> lines;
  std::vector<char32_t> cps;
  std::vector<int> advances;
  // The spans returned index back into the paragraph, so characters keep their underline flag; an
  // empty paragraph comes back as one empty line.
  for (const Line& paragraph : paragraphs) {
    cps.clear();
    advances.clear();
    for (const Char& c : paragraph) {
      cps.push_back(c.cp);
      advances.push_back(Fonts().GlyphFor(*st.face, c.cp, st.bold, st.italic).advance);
    }
    for (const LineSpan& span : WrapParagraph(cps, advances, room))
      lines.emplace_back(paragraph.begin() + static_cast<std::ptrdiff_t>(span.begin),
                         paragraph.begin() + static_cast<std::ptrdiff_t>(span.end));
  }
  return lines;
}

Style StyleOf(const Dc& dc) {
  const Font& font = dc.font ? *dc.font : *StockFont();
  return {&Fonts().FaceFor(EmSize(font)), font.weight >= 600, font.italic};
}

// Cuts a line that is wider than the room and ends it with "...".
void Ellipsize(Line& line, int room, const Style& st) {
  // Drops characters from the end until the rest plus the dots fits; if even the dots alone do not
  // fit, the line is just the dots.
  if (Width(line, st) <= room) return;
  const Line dots(3, Char{U'.', false});
  const int dotsWidth = Width(dots, st);
  while (!line.empty() && Width(line, st) + dotsWidth > room) line.pop_back();
  line.insert(line.end(), dots.begin(), dots.end());
}

// Where drawing may land: the rectangle, the surface and the DC's region.
struct Clip {
  const Dc& dc;
  Surface& to;
  RECT box;
  template <class F>
  void Row(int y, int x1, int x2, F&& f) const {
    // Rows outside the box are dropped and columns clamped to it before the DC is consulted.
    if (y < box.top || y >= box.bottom) return;
    ForEachSpan(dc, y, std::max<int>(x1, box.left), std::min<int>(x2, box.right), f);
  }
};

COLORREF Blend(COLORREF fg, COLORREF bg, unsigned a) {
  auto mix = [&](int shift) {
    unsigned f = (fg >> shift) & 0xFF, b = (bg >> shift) & 0xFF;
    // A rounded mix per channel: fg 255 over bg 0 at a = 128 gives 32767 / 255 = 128. The top byte
    // of the result is always zero.
    return ((f * a + b * (255 - a) + 127) / 255) << shift;
  };
  return mix(0) | mix(8) | mix(16);
}

void FillSpan(const Clip& clip, int y, int x1, int x2, COLORREF c) {
  clip.Row(y, x1, x2, [&](int a, int b) { std::fill(clip.to.Row(y) + a, clip.to.Row(y) + b, c); });
}

void DrawGlyph(const Clip& clip, const Glyph& g, int penX, int baseline, COLORREF color) {
  for (int r = 0; r < g.rows; ++r) {
    const int y = baseline - g.top + r;
    const int x0 = penX + g.left;
    const std::uint8_t* alpha = g.alpha.data() + static_cast<std::ptrdiff_t>(r) * g.width;
    clip.Row(y, x0, x0 + g.width, [&](int a, int b) {
      COLORREF* row = clip.to.Row(y);
      for (int x = a; x < b; ++x) {
        unsigned al = alpha[x - x0];
        // Full coverage overwrites the pixel, none leaves it, anything between blends with what is
        // already there.
        if (al == 255)
          row[x] = color;
        else if (al)
          row[x] = Blend(color, row[x], al);
      }
    });
  }
}

std::string FmtRect(const RECT& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  return buf;
}

std::string FmtFormat(UINT f) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", f);
  return buf;
}

}  // namespace

int DrawText(Dc& dc, const char* text, int count, RECT* rc, UINT format) {
  const std::string_view s = count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
  const bool calc = format & DT_CALCRECT;
  const COLORREF color = TranslateColor(dc.textColor);
  // Measuring draws nothing, so it stays out of the draw log.
  if (!calc && DrawLogOn())
    Log("DrawText '" + std::string(s) + "' " + FmtRect(*rc) + " fmt=" + FmtFormat(format) + " color=" + Hex(color));
  // Empty text measures as an empty rectangle at the top-left corner and draws nothing.
  if (s.empty()) {
    if (calc) *rc = {rc->left, rc->top, rc->left, rc->top};
    return 0;
  }
  const Font& font = dc.font ? *dc.font : *StockFont();
  const int em = EmSize(font);
  const Style st = StyleOf(dc);
  const int lineH = st.face->cell;
  // Layout arithmetic stays far from overflow whatever rectangle a caller passes.
  constexpr LONG kFar = 1 << 28;
  const RECT r{std::clamp(rc->left, -kFar, kFar), std::clamp(rc->top, -kFar, kFar), std::clamp(rc->right, -kFar, kFar),
               std::clamp(rc->bottom, -kFar, kFar)};
  // An inverted rectangle gives a negative room: wrapping then puts each word or wide character on
  // its own line, and DT_END_ELLIPSIS leaves every line as just the dots.
  const int roomW = r.right - r.left, roomH = r.bottom - r.top;
  std::vector<Line> lines = Lines(s, format);
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) lines = WrapLines(lines, roomW, st);
  if (format & DT_END_ELLIPSIS)
    for (Line& line : lines) Ellipsize(line, roomW, st);
  const int height = static_cast<int>(lines.size()) * lineH;

  // Reports the widest line and the total height from the clamped left and top, and returns the
  // height.
  if (calc) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, Width(line, st));
    *rc = {r.left, r.top, r.left + widest, r.top + height};
    return height;
  }

  int top = r.top;
  const bool vcenter = (format & DT_SINGLELINE) && (format & DT_VCENTER);
  // Room 30 and line height 16 move the top down by (30 - 16) / 2 = 7.
  if (vcenter) top += (roomH - lineH) / 2;

  Surface* to = dc.Target();
  // With no target nothing is drawn, yet the height is still returned.
  if (to) {
    RECT box{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, to->Width()),
             std::min<LONG>(r.bottom, to->Height())};
    const Clip clip{dc, *to, box};
    // The whole clipped box is passed to Damage, not only the pixels that get inked.
    Damage(dc, *to, box.left, box.top, box.right, box.bottom);
    // One pixel thick up to em 27, two from em 28.
    const int thick = std::max(1, em / 14);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      const int lineTop = top + static_cast<int>(i) * lineH;
      // Lines only go downward, so the first one starting below the box ends the loop.
      if (lineTop >= box.bottom) break;
      const int w = Width(line, st);
      int x = r.left;
      // When centred or right-aligned, a line wider than the room can start left of the rectangle.
      if (format & DT_CENTER)
        x += (roomW - w) / 2;
      else if (format & DT_RIGHT)
        x = r.right - w;
      const int baseline = lineTop + st.face->ascent;
      if (dc.bkMode == OPAQUE) {
        const COLORREF bk = TranslateColor(dc.bkColor);
        for (int y = lineTop; y < lineTop + lineH; ++y) FillSpan(clip, y, x, x + w, bk);
      }
      for (const Char& c : line) {
        const Glyph& g = Fonts().GlyphFor(*st.face, c.cp, st.bold, st.italic);
        DrawGlyph(clip, g, x, baseline, color);
        // Lines are drawn per character, so a mnemonic underlines only its own advance; strike-out
        // sits a third of the ascent above the baseline.
        const int under = baseline + 1;
        if (font.underline || c.underline)
          for (int t = 0; t < thick; ++t) FillSpan(clip, under + t, x, x + g.advance, color);
        if (font.strikeOut)
          for (int t = 0; t < thick; ++t) FillSpan(clip, baseline - st.face->ascent / 3 + t, x, x + g.advance, color);
        x += g.advance;
      }
    }
  }
  // Centred text reports how far below the rectangle's top it ends, as the platform does.
  return vcenter ? top - r.top + height : height;
}

// Measures one line only: '&' and line feeds are measured as glyphs, and the height is one cell.
SIZE TextExtent(const Dc& dc, std::string_view text) {
  const Style st = StyleOf(dc);
  int width = 0;
  for (std::size_t i = 0; i < text.size();)
    width += Fonts().GlyphFor(*st.face, NextCodePoint(text, i), st.bold, st.italic).advance;
  return {width, st.face->cell};
}

}  // namespace platform::gdi
