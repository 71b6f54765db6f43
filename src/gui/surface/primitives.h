// The primitive table: every pixel of the interface is written and read through these 30 slots,
// filled by install_primitives for the screen's depth and channel order whenever the video mode is
// set. Callers never look at the depth: they pack a colour once with pack_color into a screen pixel
// value and hand that value to the drawing slots. All slots draw on the current drawing target
// (screen.h) through its row table. GUI thread only.
//
// Screen pixel value: an int32 in the target's format. 8 bits: an index of the 3-3-2 palette; 15 and
// 16 bits: 5-5-5 or 5-6-5 fields, red high or red low; 24 and 32 bits: 0x00RRGGBB (red high),
// 0x00BBGGRR (red low) or, at 32 bits only, 0xBBGGRR00 (shifted). Black is 0 at every depth.
//
// Coordinates are pixels of the drawing target, rectangles include both corners. The slots check
// nothing beyond their contract: the unclipped drawing slots need every pixel inside the target,
// the "_clipped" ones draw only inside the clip rectangle (screen_clip.h), lines and rectangles need
// first <= last, and the image slots need a picture of at least one pixel. The slots that save the
// screen and put it back (get_image, get_image_row, get_image_column, put_image, put_image_row,
// put_image_column) take any place instead: they are cut to the target's bounds (not the clip), so
// the screen saved around the pointer at an edge of the screen is safe to read and to put back.
#pragma once
#include <cstdint>

// A picture in the screen's format: width, height, then width x height pixels row by row from the
// top, screen_bytes_per_pixel bytes each, rows without gaps. Valid only at the depth it was made at.
// A row or column buffer has the same layout with the count in `width` and `height` unused; a
// picture of one row serves as a row buffer.
struct timagebuffer {
  int32_t width;
  int32_t height;
  uint8_t* pixels() { return reinterpret_cast<uint8_t*>(this) + sizeof(timagebuffer); }
  const uint8_t* pixels() const {
    return reinterpret_cast<const uint8_t*>(this) + sizeof(timagebuffer);
  }
};
static_assert(sizeof(timagebuffer) == 8, "timagebuffer: two int32 before the pixels");

struct tprimitivetable {
  // 1: fills the drawing target (cut to the media layer's clip rectangle of the target).
  void (*clear_screen)(int32_t pixel);
  // 2: shows the whole drawing target on the display.
  void (*update_screen)();
  // 3: shows one pixel; nothing for a point outside the target.
  void (*update_pixel)(int32_t x, int32_t y);
  // 4: shows a rectangle (corners in any order), cut to the target; nothing when wholly outside.
  void (*update_rect)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // 5, 6: writes one pixel.
  void (*put_pixel)(int32_t x, int32_t y, int32_t pixel);
  void (*put_pixel_clipped)(int32_t x, int32_t y, int32_t pixel);
  // 7: the pixel at (x, y); 0 for a point outside the clip rectangle.
  int32_t (*get_pixel)(int32_t x, int32_t y);
  // 8, 9: fills a rectangle, cut to the media layer's clip rectangle (the same routine).
  void (*fill_rect)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);
  void (*fill_rect_clipped)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel);
  // 10, 11: horizontal line x1..x2 at y.
  void (*hline)(int32_t x1, int32_t x2, int32_t y, int32_t pixel);
  void (*hline_clipped)(int32_t x1, int32_t x2, int32_t y, int32_t pixel);
  // 12, 13: vertical line y1..y2 at x.
  void (*vline)(int32_t x, int32_t y1, int32_t y2, int32_t pixel);
  void (*vline_clipped)(int32_t x, int32_t y1, int32_t y2, int32_t pixel);
  // 14: the pixel value of a colour.
  int32_t (*pack_color)(uint8_t r, uint8_t g, uint8_t b);
  // 15: the ordered-dither pixel value at (dither_x, dither_y) (8, 15, 16 bits; else pack_color).
  int32_t (*pack_color_dithered)(uint8_t r, uint8_t g, uint8_t b);
  // 16: converts count colours of three bytes R, G, B, taken every source_step bytes (3 or 4), into
  // count pixels stored one after another.
  void (*rgb_row_to_pixels)(const void* source, int32_t source_step, int32_t count,
                            void* destination);
  // 17: the same with ordered dithering, the i-th pixel at (dither_x + i, dither_y).
  void (*rgb_row_to_pixels_dithered)(const void* source, int32_t source_step, int32_t count,
                                     void* destination);
  // 18: splits a pixel into 8-bit components (full range at 15 and 16 bits: white gives 255).
  void (*unpack_color)(int32_t pixel, int32_t& r, int32_t& g, int32_t& b);
  // 19: writes count pixels as R, G, B triples, each destination_step bytes after the previous
  // (the fields shifted up: white gives 248, 248, 248 at 15 bits).
  void (*pixels_to_rgb_row)(const void* source, int32_t count, void* destination,
                            int32_t destination_step);
  // 20, 21: copies the picture with its top-left corner at (x, y); 20 cut to the target, 21 to the
  // clip rectangle.
  void (*put_image)(int32_t x, int32_t y, const timagebuffer* image);
  void (*put_image_clipped)(int32_t x, int32_t y, const timagebuffer* image);
  // 22, 23: copies every pixel that differs from the key (compared in the pixel's own width).
  void (*put_image_keyed)(int32_t x, int32_t y, const timagebuffer* image, int32_t key);
  void (*put_image_keyed_clipped)(int32_t x, int32_t y, const timagebuffer* image, int32_t key);
  // 24: XORs every pixel that differs from the key into the target; twice restores the target.
  void (*xor_image_keyed_clipped)(int32_t x, int32_t y, const timagebuffer* image, int32_t key);
  // 25: draws a byte mask of (x2 - x1 + 1) x (y2 - y1 + 1) bytes as a two-colour dash pattern:
  // 0 leaves the pixel, m = 1..8 writes entry m - 1 of the pattern whose entry i is colour2 when
  // (i - phase) mod 8 is 0..3, else colour1.
  void (*draw_ants_mask)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* mask,
                         int32_t color1, int32_t color2, int32_t phase);
  // 26, 27: writes the buffer's count pixels rightwards / downwards from (x, y), cut to the target.
  void (*put_image_row)(int32_t x, int32_t y, const timagebuffer* row);
  void (*put_image_column)(int32_t x, int32_t y, const timagebuffer* column);
  // 28: reads the rectangle into the picture, setting width and height to the whole rectangle's:
  // the part on the target is read into its place, pixels off the target are 0 (black). Nothing is
  // read for x2 < x1 or y2 < y1.
  void (*get_image)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, timagebuffer* image);
  // 29, 30: reads x1..x2 of row y / y1..y2 of column x into the buffer, setting its count; as 28,
  // pixels off the target are 0.
  void (*get_image_row)(int32_t x1, int32_t x2, int32_t y, timagebuffer* row);
  void (*get_image_column)(int32_t x, int32_t y1, int32_t y2, timagebuffer* column);
};

// Empty until the first video mode is set; replaced only by install_primitives.
extern tprimitivetable primitive_table;

// The pixel value of white: 255 at 8 bits, 0x7FFF at 15, 0xFFFF at 16, 0xFFFFFF at 24, 0xFFFFFFFF
// at 32 (whatever the channel order). Set by install_primitives.
extern int32_t color_white;
// The position of the point that pack_color_dithered packs, and of the first point that
// rgb_row_to_pixels_dithered converts; callers set them before each call.
extern int32_t dither_x, dither_y;

// Fills the table (and screen_bytes_per_pixel, color_white) for screen_bpp and the channel order
// (red_low_order, shifted_order). Called by the mode setting; other depths leave the table as is.
void install_primitives();

// Bytes of a timagebuffer for the rectangle (corners in any order):
// (|x2 - x1| + 1) x (|y2 - y1| + 1) x screen_bytes_per_pixel + 8.
int32_t image_buffer_size(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The width or height field; 0 for a nil buffer.
int32_t image_buffer_width(const timagebuffer* image);
int32_t image_buffer_height(const timagebuffer* image);
// A buffer for a width x height picture at the current depth (heap, mem_alloc), with its width and
// height set; free it with free_image_buffer, which also sets the pointer to nil.
timagebuffer* new_image_buffer(int32_t width, int32_t height);
void free_image_buffer(timagebuffer*& image);

// r << 16 + g << 8 + b whatever the screen depth: the plain 0x00RRGGBB integer.
int32_t pack_color_32(uint8_t r, uint8_t g, uint8_t b);
// Splits a 0x00RRGGBB integer: r = bits 16..23, g = bits 8..15, b = bits 0..7.
void unpack_color_32(int32_t value, int32_t& r, int32_t& g, int32_t& b);
void unpack_color_24(int32_t value, int32_t& r, int32_t& g, int32_t& b);
// The 32-bit red-high and shifted row conversions, for callers that know the screen is 32 bits.
void rgb_row_to_pixels_32(const void* source, int32_t source_step, int32_t count,
                          void* destination);
void rgb_row_to_pixels_32_shifted(const void* source, int32_t source_step, int32_t count,
                                  void* destination);

// Calls through the table under the slots' own names.
inline void clear_screen(int32_t pixel) { primitive_table.clear_screen(pixel); }
inline void update_screen() { primitive_table.update_screen(); }
inline void update_pixel(int32_t x, int32_t y) { primitive_table.update_pixel(x, y); }
inline void update_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  primitive_table.update_rect(x1, y1, x2, y2);
}
inline void put_pixel(int32_t x, int32_t y, int32_t pixel) { primitive_table.put_pixel(x, y, pixel); }
inline void put_pixel_clipped(int32_t x, int32_t y, int32_t pixel) {
  primitive_table.put_pixel_clipped(x, y, pixel);
}
inline int32_t get_pixel(int32_t x, int32_t y) { return primitive_table.get_pixel(x, y); }
inline void fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  primitive_table.fill_rect(x1, y1, x2, y2, pixel);
}
inline void fill_rect_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t pixel) {
  primitive_table.fill_rect_clipped(x1, y1, x2, y2, pixel);
}
inline void hline(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
  primitive_table.hline(x1, x2, y, pixel);
}
inline void hline_clipped(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
  primitive_table.hline_clipped(x1, x2, y, pixel);
}
inline void vline(int32_t x, int32_t y1, int32_t y2, int32_t pixel) {
  primitive_table.vline(x, y1, y2, pixel);
}
inline void vline_clipped(int32_t x, int32_t y1, int32_t y2, int32_t pixel) {
  primitive_table.vline_clipped(x, y1, y2, pixel);
}
inline int32_t pack_color(uint8_t r, uint8_t g, uint8_t b) { return primitive_table.pack_color(r, g, b); }
inline int32_t pack_color_dithered(uint8_t r, uint8_t g, uint8_t b) {
  return primitive_table.pack_color_dithered(r, g, b);
}
inline void rgb_row_to_pixels(const void* source, int32_t source_step, int32_t count,
                              void* destination) {
  primitive_table.rgb_row_to_pixels(source, source_step, count, destination);
}
inline void rgb_row_to_pixels_dithered(const void* source, int32_t source_step, int32_t count,
                                       void* destination) {
  primitive_table.rgb_row_to_pixels_dithered(source, source_step, count, destination);
}
inline void unpack_color(int32_t pixel, int32_t& r, int32_t& g, int32_t& b) {
  primitive_table.unpack_color(pixel, r, g, b);
}
inline void pixels_to_rgb_row(const void* source, int32_t count, void* destination,
                              int32_t destination_step) {
  primitive_table.pixels_to_rgb_row(source, count, destination, destination_step);
}
inline void put_image(int32_t x, int32_t y, const timagebuffer* image) {
  primitive_table.put_image(x, y, image);
}
inline void put_image_clipped(int32_t x, int32_t y, const timagebuffer* image) {
  primitive_table.put_image_clipped(x, y, image);
}
inline void put_image_keyed(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
  primitive_table.put_image_keyed(x, y, image, key);
}
inline void put_image_keyed_clipped(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
  primitive_table.put_image_keyed_clipped(x, y, image, key);
}
inline void xor_image_keyed_clipped(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
  primitive_table.xor_image_keyed_clipped(x, y, image, key);
}
inline void draw_ants_mask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* mask,
                           int32_t color1, int32_t color2, int32_t phase) {
  primitive_table.draw_ants_mask(x1, y1, x2, y2, mask, color1, color2, phase);
}
inline void put_image_row(int32_t x, int32_t y, const timagebuffer* row) {
  primitive_table.put_image_row(x, y, row);
}
inline void put_image_column(int32_t x, int32_t y, const timagebuffer* column) {
  primitive_table.put_image_column(x, y, column);
}
inline void get_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, timagebuffer* image) {
  primitive_table.get_image(x1, y1, x2, y2, image);
}
inline void get_image_row(int32_t x1, int32_t x2, int32_t y, timagebuffer* row) {
  primitive_table.get_image_row(x1, x2, y, row);
}
inline void get_image_column(int32_t x, int32_t y1, int32_t y2, timagebuffer* column) {
  primitive_table.get_image_column(x, y1, y2, column);
}
