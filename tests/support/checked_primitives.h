// For tests of painters on very small screens: the primitive table's unclipped drawing slots
// wrapped so that a call reaching outside the drawing target is counted and left out instead of
// writing beyond the surface (where it would crash the program, or quietly damage memory).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"

class tcheckedprimitives {
 public:
  // Wraps the slots of the table installed now; the destructor puts the originals back.
  tcheckedprimitives() {
    original_ = primitive_table;
    outside_calls().clear();
    primitive_table.put_pixel = put_pixel_checked;
    primitive_table.hline = hline_checked;
    primitive_table.vline = vline_checked;
    primitive_table.put_image = put_image_checked;
    primitive_table.put_image_keyed = put_image_keyed_checked;
    primitive_table.put_image_row = put_image_row_checked;
    primitive_table.get_image = get_image_checked;
  }
  ~tcheckedprimitives() { primitive_table = original_; }
  tcheckedprimitives(const tcheckedprimitives&) = delete;
  tcheckedprimitives& operator=(const tcheckedprimitives&) = delete;

  // The calls that reached outside the target, as "slot(arguments)".
  static std::vector<std::string>& outside_calls() {
    static std::vector<std::string> calls;
    return calls;
  }

 private:
  static tprimitivetable& original() {
    static tprimitivetable table;
    return table;
  }
  static bool inside(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x1 >= 0 && y1 >= 0 && x2 <= screen_max_x && y2 <= screen_max_y;
  }
  static bool allowed(const char* slot, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (inside(x1, y1, x2, y2)) return true;
    outside_calls().push_back(std::string(slot) + "(" + std::to_string(x1) + "," + std::to_string(y1) + "," +
                              std::to_string(x2) + "," + std::to_string(y2) + ")");
    return false;
  }
  static void put_pixel_checked(int32_t x, int32_t y, int32_t pixel) {
    if (allowed("put_pixel", x, y, x, y)) original().put_pixel(x, y, pixel);
  }
  static void hline_checked(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
    if (x2 < x1 || allowed("hline", x1, y, x2, y)) original().hline(x1, x2, y, pixel);
  }
  static void vline_checked(int32_t x, int32_t y1, int32_t y2, int32_t pixel) {
    if (y2 < y1 || allowed("vline", x, y1, x, y2)) original().vline(x, y1, y2, pixel);
  }
  static void put_image_checked(int32_t x, int32_t y, const timagebuffer* image) {
    if (allowed("put_image", x, y, x + image->width - 1, y + image->height - 1)) original().put_image(x, y, image);
  }
  static void put_image_keyed_checked(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
    if (allowed("put_image_keyed", x, y, x + image->width - 1, y + image->height - 1))
      original().put_image_keyed(x, y, image, key);
  }
  static void put_image_row_checked(int32_t x, int32_t y, const timagebuffer* row) {
    if (allowed("put_image_row", x, y, x + row->width - 1, y)) original().put_image_row(x, y, row);
  }
  static void get_image_checked(int32_t x1, int32_t y1, int32_t x2, int32_t y2, timagebuffer* image) {
    if (allowed("get_image", x1, y1, x2, y2)) original().get_image(x1, y1, x2, y2, image);
  }

  // The table as it was: the constructor fills it, the wrapped slots call through it.
  tprimitivetable& original_ = original();
};
