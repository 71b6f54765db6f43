// Where a built-in picture shows on the screen: the pixels it puts unchanged (the opaque ones of a
// 32-bit BMP picture, those of a keyed screen-format picture other than its key) compared with RGB
// rows read back from a 32-bit surface or from the program's window, at a given place or anywhere in
// a rectangle.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/draw/builtin_picture.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "support/screenshot.h"

struct tpicturepixel {
  int32_t x, y;  // from the picture's top-left corner
  uint8_t r, g, b;
};

// The pixels of a 32-bit BMP picture that draw_bitmap puts as they are (opacity 255); none for nil.
inline std::vector<tpicturepixel> opaque_pixels(const tbmpimage* p) {
  std::vector<tpicturepixel> out;
  if (!p) return out;
  int32_t w = 0, h = 0;
  std::memcpy(&w, p->header + 18, 4);
  std::memcpy(&h, p->header + 22, 4);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* q = p->pixels() + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
      if (q[3] == 255) out.push_back({x, y, q[2], q[1], q[0]});
    }
  return out;
}

// The pixels of a screen-format picture at 32 bits a pixel that a keyed put draws; none for nil.
inline std::vector<tpicturepixel> unkeyed_pixels(const timagebuffer* p, int32_t key) {
  std::vector<tpicturepixel> out;
  if (!p) return out;
  for (int32_t y = 0; y < p->height; ++y)
    for (int32_t x = 0; x < p->width; ++x) {
      int32_t v = 0;
      std::memcpy(&v, p->pixels() + (static_cast<size_t>(y) * p->width + x) * 4, 4);
      if ((v & 0xFFFFFF) != (key & 0xFFFFFF)) out.push_back({x, y, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
  return out;
}

// The pixels a keyed put draws of the table's entry of that name, a picture in the GUI library's
// stored form converted at the screen's depth (its key the stored transparent code); none when the
// table has no such picture. Like every load, it leaves picture_key_color at that key.
inline std::vector<tpicturepixel> stored_picture_pixels(const tstoredpicture* table, int32_t count, const char* name) {
  const tstoredpicture* stored = find_stored_picture(table, count, name);
  if (!stored || stored->size < builtin_picture_header) return {};
  int32_t key_code = 0;
  std::memcpy(&key_code, stored->data + 8, 4);
  timagebuffer* picture = nullptr;
  load_builtin_picture(stored->data, stored->size, picture);
  std::vector<tpicturepixel> out = unkeyed_pixels(picture, builtin_code_color(key_code));
  free_image_buffer(picture);
  return out;
}

// RGB rows (3 bytes a pixel, top row first) with their size.
struct trgbpicture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

inline trgbpicture rgb_of(const SDL_Surface* s) { return {s->w, s->h, surface_rgb(s)}; }

// How many of the pixels the screen does not show with the picture's top-left corner at (x, y); -1
// when there are none to look for (a nil picture, or one without such pixels).
inline int32_t pixels_missing(const trgbpicture& screen, int32_t x, int32_t y, const std::vector<tpicturepixel>& pixels) {
  if (pixels.empty()) return -1;
  int32_t missing = 0;
  for (const tpicturepixel& p : pixels) {
    const int32_t sx = x + p.x, sy = y + p.y;
    if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) {
      ++missing;
      continue;
    }
    const uint8_t* q = &screen.rgb[(static_cast<size_t>(sy) * screen.width + sx) * 3];
    missing += q[0] != p.r || q[1] != p.g || q[2] != p.b;
  }
  return missing;
}

// Looks for a place in the rectangle (x1, y1)-(x2, y2) for the picture's corner where the screen
// shows every one of the pixels; false when there is none.
inline bool picture_found(const trgbpicture& screen, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          const std::vector<tpicturepixel>& pixels, int32_t& at_x, int32_t& at_y) {
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x)
      if (pixels_missing(screen, x, y, pixels) == 0) {
        at_x = x, at_y = y;
        return true;
      }
  return false;
}
