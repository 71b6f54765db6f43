// Small PNG files written by tests through libpng; see png_fixture.h.
#include "support/png_fixture.h"

#include <png.h>

#include <stdexcept>

namespace {

// Encodes small PNG images into a string through libpng's write callbacks. Both makers at the end
// pass their rows to one writer, which sets header, palette and transparency before it writes the
// info, the rows and the end.
void append_bytes(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Given no flush procedure, libpng would use its own, which takes the io pointer for a stdio file;
// here it is a string.
void no_flush(png_structp) {}

std::string write_png(uint32_t width, uint32_t height, int color_type, int bit_depth, bool interlaced,
                      const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& palette_rgb,
                      const std::vector<uint8_t>& trns) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, width, height, bit_depth, color_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // An incomplete last triple is dropped: 7 bytes give two colours.
  for (size_t i = 0; i + 2 < palette_rgb.size(); i += 3)
    palette.push_back(png_color{palette_rgb[i], palette_rgb[i + 1], palette_rgb[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!trns.empty()) {
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
      // One alpha per palette entry, from entry 0; entries beyond the list stay opaque.
      png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    } else {
      // Other colour types name a single transparent colour: grey reads one byte of trns, the rest
      // need three.
      png_color_16 colour{};
      if (color_type == PNG_COLOR_TYPE_GRAY) colour.gray = trns[0];
      else {
        colour.red = trns[0];
        colour.green = trns[1];
        colour.blue = trns[2];
      }
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
  }
  png_write_info(png, info);
  // libpng reads height pointers without knowing the vector's length, so rows must hold that many,
  // each a full packed row.
  std::vector<png_bytep> pointers;
  for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  // For an interlaced image this call makes all the Adam7 passes itself, so the rows are given
  // once, in full.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

// Needs width * height * 4 bytes: at width 3, row 1 is bytes 12 to 23.
std::string make_png_rgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, bool interlaced) {
  std::vector<std::vector<uint8_t>> rows;
  for (uint32_t y = 0; y < height; ++y)
    rows.emplace_back(rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
  return write_png(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced, rows, {}, {});
}

std::string make_png_raw(uint32_t width, uint32_t height, int color_type, int bit_depth,
                         const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& palette_rgb,
                         const std::vector<uint8_t>& trns) {
  return write_png(width, height, color_type, bit_depth, false, rows, palette_rgb, trns);
}
