// Pictures that tests read back and write for people to review: the pixels of a 32-bit 0xRRGGBB
// surface, taken one at a time or as 8-bit red, green, blue rows, such rows written as a PNG file,
// and a written PNG file's size read back.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The pixel at (x, y) of a 32-bit surface as 0xRRGGBB (the top byte dropped).
uint32_t surface_pixel(const SDL_Surface* s, int32_t x, int32_t y);
// Copies the surface into rgb, whose rows are total_width pixels of 3 bytes, with the surface's
// left column at column left.
void copy_surface_rgb(const SDL_Surface* s, std::vector<uint8_t>& rgb, int32_t total_width, int32_t left);
// The surface's pixels as rows of 3-byte RGB pixels, top row first.
std::vector<uint8_t> surface_rgb(const SDL_Surface* s);
// Writes width x height RGB pixels (rows of width * 3 bytes) as a PNG file; false when it could
// not be written.
bool write_rgb_png(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
// Writes the surface as an RGB PNG file; false when it could not be written.
bool write_surface_png(const SDL_Surface* s, const std::string& path);

// A PNG file's size as its header gives it; read false, with libpng's reason in message, when the
// file could not be read as a PNG file.
struct tpngsize {
  bool read = false;
  uint32_t width = 0, height = 0;
  std::string message;
};
tpngsize read_png_size(const std::string& path);
