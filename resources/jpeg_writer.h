/*
 * Compresses a Canvas into a memory buffer with libjpeg, then writes the finished bytes to the
 * file. The file is opened only after compression has completed.
 */
#pragma once
// Writes a Canvas as a baseline JPEG through libjpeg, with full-resolution colour (4:4:4)
// so that flat colours and thin coloured lines survive the encoding.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "resources/bmp_writer.h"

namespace resources {

inline bool SaveJpeg(const Canvas& c, const char* path, int quality = 92) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);  // a failure ends the drawer with libjpeg's message
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the buffer itself and sets size when compression finishes; the
  // buffer is released with free below.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(c.Width());
  cinfo.image_height = static_cast<JDIMENSION>(c.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // This must come after in_color_space is set, because the defaults are chosen from it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // The defaults subsample colour at 2x2; setting every component to 1x1 overrides them to give
  // 4:4:4.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  // Computes Huffman tables for this image, at the cost of an extra pass.
  cinfo.optimize_coding = TRUE;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(c.Width()) * 3);
  // jpeg_write_scanlines advances next_scanline, so rows go top to bottom, one per call.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < c.Width(); ++x) {
      const Rgb p = c.Get(x, y);
      row[static_cast<std::size_t>(x) * 3] = p.r;
      row[static_cast<std::size_t>(x) * 3 + 1] = p.g;
      row[static_cast<std::size_t>(x) * 3 + 2] = p.b;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  bool ok = false;
  // If fopen fails, ok stays false, but the buffer is still freed.
  if (std::FILE* f = std::fopen(path, "wb")) {
    ok = std::fwrite(buffer, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
  }
  std::free(buffer);
  return ok;
}

}  // namespace resources
