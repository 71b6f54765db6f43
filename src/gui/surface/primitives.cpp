// The primitive table: its installation per depth, the slots that go through the media layer
// (fills and display updates), and the picture-buffer helpers.
#include "gui/surface/primitives.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "gui/surface/primitives_internal.h"
#include "gui/surface/screen.h"
#include "os/memory.h"

tprimitivetable primitive_table = {};
int32_t color_white = 0;
int32_t dither_x = 0, dither_y = 0;

namespace {

// The display shows only the video surface; on any other target the update slots have no effect.
inline bool target_is_display() {
  return screen_surface != nullptr && screen_surface == SDL_GetVideoSurface();
}

void clear_target(int32_t pixel) { SDL_FillRect(screen_surface, nullptr, static_cast<uint32_t>(pixel)); }

void fill_target_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  // The media layer cuts the fill to its clip rectangle, which lies inside the target; cutting to
  // the target first only keeps the coordinates within the media layer's 16-bit rectangle fields.
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > screen_max_x) x2 = screen_max_x;
  if (y2 > screen_max_y) y2 = screen_max_y;
  if (x1 > x2 || y1 > y2) return;
  SDL_Rect r;
  r.x = static_cast<Sint16>(x1);
  r.y = static_cast<Sint16>(y1);
  r.w = static_cast<Uint16>(x2 - x1 + 1);
  r.h = static_cast<Uint16>(y2 - y1 + 1);
  SDL_FillRect(screen_surface, &r, static_cast<uint32_t>(pixel));
}

void show_target() {
  if (target_is_display()) SDL_UpdateRect(screen_surface, 0, 0, 0, 0);
}

void show_pixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x > screen_max_x || y > screen_max_y) return;
  if (target_is_display()) SDL_UpdateRect(screen_surface, x, y, 1, 1);
}

void show_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > screen_max_x || y1 > screen_max_y || x2 < 0 || y2 < 0) return;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > screen_max_x) x2 = screen_max_x;
  if (y2 > screen_max_y) y2 = screen_max_y;
  if (target_is_display()) SDL_UpdateRect(screen_surface, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

}  // namespace

void install_primitives() {
  int32_t bytes;
  switch (screen_bpp) {
    case 8: bytes = 1, color_white = 0xFF; break;
    case 15: bytes = 2, color_white = 0x7FFF; break;
    case 16: bytes = 2, color_white = 0xFFFF; break;
    case 24: bytes = 3, color_white = 0xFFFFFF; break;
    case 32: bytes = 4, color_white = static_cast<int32_t>(0xFFFFFFFFu); break;
    default: return;
  }
  screen_bytes_per_pixel = bytes;
  install_drawing_slots(bytes);
  install_color_slots(screen_bpp, red_low_order != 0, shifted_order != 0);
  tprimitivetable& t = primitive_table;
  t.clear_screen = clear_target;
  t.fill_rect = fill_target_rect;
  t.fill_rect_clipped = fill_target_rect;
  t.update_screen = show_target;
  t.update_rect = show_rect;
  t.update_pixel = show_pixel;
}

int32_t image_buffer_size(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return (std::abs(x2 - x1) + 1) * (std::abs(y2 - y1) + 1) * screen_bytes_per_pixel +
         static_cast<int32_t>(sizeof(timagebuffer));
}

int32_t image_buffer_width(const timagebuffer* image) { return image ? image->width : 0; }
int32_t image_buffer_height(const timagebuffer* image) { return image ? image->height : 0; }

timagebuffer* new_image_buffer(int32_t width, int32_t height) {
  timagebuffer* image = nullptr;
  mem_alloc(image, image_buffer_size(0, 0, width - 1, height - 1));
  image->width = width;
  image->height = height;
  return image;
}

void free_image_buffer(timagebuffer*& image) { mem_free(image); }

int32_t pack_color_32(uint8_t r, uint8_t g, uint8_t b) { return (r << 16) + (g << 8) + b; }

void unpack_color_32(int32_t value, int32_t& r, int32_t& g, int32_t& b) {
  r = (value >> 16) & 255;
  g = (value >> 8) & 255;
  b = value & 255;
}

void unpack_color_24(int32_t value, int32_t& r, int32_t& g, int32_t& b) { unpack_color_32(value, r, g, b); }
