// The interface's colour routines (see interface_colors.h).
#include "app/ui/interface_colors.h"

#include "gui/surface/primitives.h"

// Both pointers are chosen together from one primitive_table; single colours are packed through
// the first.
int32_t (*interface_pack_color)(uint8_t r, uint8_t g, uint8_t b) = nullptr;
void (*interface_convert_row)(const void* source, int32_t source_step, int32_t count,
                              void* destination) = nullptr;

// The slots are copied, so a changed table counts only after another call.
void set_interface_colors(bool dithered) {
  interface_pack_color = dithered ? primitive_table.pack_color_dithered : primitive_table.pack_color;
  interface_convert_row =
      dithered ? primitive_table.rgb_row_to_pixels_dithered : primitive_table.rgb_row_to_pixels;
}

int32_t pack_interface_color(uint8_t r, uint8_t g, uint8_t b, int32_t x, int32_t y) {
  if (!interface_pack_color) return pack_color(r, g, b);
  // The packer takes no position, so it travels in these globals.
  dither_x = x;
  dither_y = y;
  return interface_pack_color(r, g, b);
}
