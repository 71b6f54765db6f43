// Pictures that tests read back and write for people to review; see screenshot.h.
#include "support/screenshot.h"

#include <png.h>

#include <cstring>

// Turns 32-bit surfaces into packed RGB rows and writes those as PNG files: write_surface_png
// collects the rows through surface_rgb, which reads them pixel by pixel, and hands them to
// write_rgb_png. Reading back stops at a file's header.
uint32_t surface_pixel(const SDL_Surface* s, int32_t x, int32_t y) {
  uint32_t p;
  std::memcpy(&p, static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                      static_cast<size_t>(x) * 4, 4);
  return p & 0xFFFFFF;
}

void copy_surface_rgb(const SDL_Surface* s, std::vector<uint8_t>& rgb, int32_t total_width, int32_t left) {
  for (int32_t y = 0; y < s->h; ++y)
    for (int32_t x = 0; x < s->w; ++x) {
      const uint32_t p = surface_pixel(s, x, y);
      // The surface lands inside a wider picture: with total_width 10 and left 4, pixel (1, 2)
      // starts at byte (20 + 4 + 1) * 3 = 75. The caller must have sized rgb for this.
      uint8_t* o = &rgb[(static_cast<size_t>(y) * total_width + left + x) * 3];
      o[0] = static_cast<uint8_t>(p >> 16);
      o[1] = static_cast<uint8_t>(p >> 8);
      o[2] = static_cast<uint8_t>(p);
    }
}

std::vector<uint8_t> surface_rgb(const SDL_Surface* s) {
  std::vector<uint8_t> rgb(static_cast<size_t>(s->w) * s->h * 3);
  copy_surface_rgb(s, rgb, s->w, 0);
  return rgb;
}

bool write_rgb_png(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
}

bool write_surface_png(const SDL_Surface* s, const std::string& path) {
  return write_rgb_png(path, s->w, s->h, surface_rgb(s));
}

tpngsize read_png_size(const std::string& path) {
  png_image back{};
  back.version = PNG_IMAGE_VERSION;
  tpngsize size;
  size.read = png_image_begin_read_from_file(&back, path.c_str()) != 0;
  size.message = back.message;
  if (size.read) {
    size.width = back.width;
    size.height = back.height;
  }
  // The pixels are never read, so the state libpng keeps after a successful header read must be
  // released here.
  png_image_free(&back);
  return size;
}
