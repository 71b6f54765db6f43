// The drawing slots of the primitive table, one instance per pixel width (1, 2, 3 or 4 bytes):
// straight loops over the drawing target's row table, clipping done once per call.
#include <algorithm>
#include <cstring>

#include "gui/surface/primitives.h"
#include "gui/surface/primitives_internal.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"

namespace {

// Loading, storing and filling pixels of B bytes (little-endian, as the media layer stores them).
template <int B>
struct pixel_io;

template <>
struct pixel_io<1> {
  static constexpr uint32_t mask = 0xFFu;
  static uint32_t load(const uint8_t* p) { return p[0]; }
  static void store(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(v); }
  static void fill(uint8_t* p, int32_t n, uint32_t v) { std::memset(p, static_cast<int>(v & 0xFF), n); }
};

template <>
struct pixel_io<2> {
  static constexpr uint32_t mask = 0xFFFFu;
  static uint32_t load(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  static void store(uint8_t* p, uint32_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  }
  static void fill(uint8_t* p, int32_t n, uint32_t v) {
    // Eight pixels to a 16-byte block, then two to a 32-bit word, the odd one at the end.
    const uint32_t pair = (v & 0xFFFF) * 0x10001u;
    const uint32_t block[4] = {pair, pair, pair, pair};
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(p + i * 2, block, 16);
    for (; i + 2 <= n; i += 2) std::memcpy(p + i * 2, &pair, 4);
    if (i < n) store(p + i * 2, v);
  }
};

template <>
struct pixel_io<3> {
  static constexpr uint32_t mask = 0xFFFFFFu;
  static uint32_t load(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }
  static void store(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  }
  static void fill(uint8_t* p, int32_t n, uint32_t v) {
    // Four pixels to three 32-bit words, the rest one by one.
    const uint8_t b0 = static_cast<uint8_t>(v), b1 = static_cast<uint8_t>(v >> 8),
                  b2 = static_cast<uint8_t>(v >> 16);
    const uint8_t block[12] = {b0, b1, b2, b0, b1, b2, b0, b1, b2, b0, b1, b2};
    int32_t i = 0;
    for (; i + 3 < n; i += 4) std::memcpy(p + i * 3, block, 12);
    for (; i < n; ++i) store(p + i * 3, v);
  }
};

template <>
struct pixel_io<4> {
  static constexpr uint32_t mask = 0xFFFFFFFFu;
  static uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
  static void fill(uint8_t* p, int32_t n, uint32_t v) {
    // Four pixels to a 16-byte block, the rest one by one.
    const uint32_t block[4] = {v, v, v, v};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(p + i * 4, block, 16);
    for (; i < n; ++i) std::memcpy(p + i * 4, &v, 4);
  }
};

inline uint8_t* pixel_at(int32_t x, int32_t y, int32_t bytes) { return row_table[y] + x * bytes; }

// A block of w x h pixels whose top-left corner is (x, y), cut to the rectangle x1..x2, y1..y2:
// where the part inside lies, its size, and how far into the block it starts. False when nothing
// of it is inside. Sums are taken in 64 bits, so corners far outside cannot wrap round.
struct tcutblock {
  int32_t x, y, w, h;
  int32_t skip_x, skip_y;
};

bool cut_block(int32_t x, int32_t y, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               tcutblock& out) {
  if (w <= 0 || h <= 0) return false;
  const int64_t first_x = std::max<int64_t>(x, x1), first_y = std::max<int64_t>(y, y1);
  const int64_t last_x = std::min<int64_t>(int64_t{x} + w - 1, x2), last_y = std::min<int64_t>(int64_t{y} + h - 1, y2);
  if (first_x > last_x || first_y > last_y) return false;
  out.x = static_cast<int32_t>(first_x), out.y = static_cast<int32_t>(first_y);
  out.w = static_cast<int32_t>(last_x - first_x + 1), out.h = static_cast<int32_t>(last_y - first_y + 1);
  out.skip_x = static_cast<int32_t>(first_x - x), out.skip_y = static_cast<int32_t>(first_y - y);
  return true;
}

bool cut_to_clip(int32_t x, int32_t y, int32_t w, int32_t h, tcutblock& out) {
  return cut_block(x, y, w, h, clip_x1, clip_y1, clip_x2, clip_y2, out);
}

// The whole drawing target, whatever the clip: saved screen pixels are read from it and put back
// into it, so a block that hangs over the target's edge keeps and restores the part on it.
bool cut_to_target(int32_t x, int32_t y, int32_t w, int32_t h, tcutblock& out) {
  return cut_block(x, y, w, h, 0, 0, screen_max_x, screen_max_y, out);
}

// Where the cut part of a picture of the given width starts in its pixels.
const uint8_t* cut_source(const timagebuffer* image, const tcutblock& c, int32_t bytes) {
  return image->pixels() + (static_cast<int64_t>(c.skip_y) * image->width + c.skip_x) * bytes;
}

template <int B>
struct slots {
  using io = pixel_io<B>;

  static void put_pixel(int32_t x, int32_t y, int32_t pixel) { io::store(pixel_at(x, y, B), pixel); }

  static void put_pixel_clipped(int32_t x, int32_t y, int32_t pixel) {
    if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) return;
    io::store(pixel_at(x, y, B), pixel);
  }

  static int32_t get_pixel(int32_t x, int32_t y) {
    if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) return 0;
    return static_cast<int32_t>(io::load(pixel_at(x, y, B)));
  }

  static void hline(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
    if (x2 < x1) return;
    io::fill(pixel_at(x1, y, B), x2 - x1 + 1, pixel);
  }

  static void hline_clipped(int32_t x1, int32_t x2, int32_t y, int32_t pixel) {
    if (y < clip_y1 || y > clip_y2 || x2 < clip_x1 || x1 > clip_x2) return;
    if (x1 < clip_x1) x1 = clip_x1;
    if (x2 > clip_x2) x2 = clip_x2;
    hline(x1, x2, y, pixel);
  }

  static void vline(int32_t x, int32_t y1, int32_t y2, int32_t pixel) {
    if (y2 < y1) return;
    uint8_t* p = pixel_at(x, y1, B);
    for (int32_t n = y2 - y1 + 1; n > 0; --n, p += screen_pitch) io::store(p, pixel);
  }

  static void vline_clipped(int32_t x, int32_t y1, int32_t y2, int32_t pixel) {
    if (x < clip_x1 || x > clip_x2 || y2 < clip_y1 || y1 > clip_y2) return;
    if (y1 < clip_y1) y1 = clip_y1;
    if (y2 > clip_y2) y2 = clip_y2;
    vline(x, y1, y2, pixel);
  }

  static void copy_block(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* source,
                         int32_t source_pitch) {
    const size_t row_bytes = static_cast<size_t>(w) * B;
    for (int32_t j = 0; j < h; ++j, source += source_pitch)
      std::memcpy(pixel_at(x, y + j, B), source, row_bytes);
  }

  static void keyed_block(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* source,
                          int32_t source_pitch, int32_t key) {
    const uint32_t k = static_cast<uint32_t>(key) & io::mask;
    for (int32_t j = 0; j < h; ++j, source += source_pitch) {
      uint8_t* d = pixel_at(x, y + j, B);
      for (int32_t i = 0; i < w; ++i) {
        const uint32_t s = io::load(source + i * B);
        if (s != k) io::store(d + i * B, s);
      }
    }
  }

  static void xor_block(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* source,
                        int32_t source_pitch, int32_t key) {
    const uint32_t k = static_cast<uint32_t>(key) & io::mask;
    for (int32_t j = 0; j < h; ++j, source += source_pitch) {
      uint8_t* d = pixel_at(x, y + j, B);
      for (int32_t i = 0; i < w; ++i) {
        const uint32_t s = io::load(source + i * B);
        if (s != k) io::store(d + i * B, io::load(d + i * B) ^ s);
      }
    }
  }

  static void put_image(int32_t x, int32_t y, const timagebuffer* image) {
    tcutblock c;
    if (cut_to_target(x, y, image->width, image->height, c))
      copy_block(c.x, c.y, c.w, c.h, cut_source(image, c, B), image->width * B);
  }

  static void put_image_clipped(int32_t x, int32_t y, const timagebuffer* image) {
    tcutblock c;
    if (cut_to_clip(x, y, image->width, image->height, c))
      copy_block(c.x, c.y, c.w, c.h, cut_source(image, c, B), image->width * B);
  }

  static void put_image_keyed(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
    keyed_block(x, y, image->width, image->height, image->pixels(), image->width * B, key);
  }

  static void put_image_keyed_clipped(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
    tcutblock c;
    if (cut_to_clip(x, y, image->width, image->height, c))
      keyed_block(c.x, c.y, c.w, c.h, cut_source(image, c, B), image->width * B, key);
  }

  static void xor_image_keyed_clipped(int32_t x, int32_t y, const timagebuffer* image, int32_t key) {
    tcutblock c;
    if (cut_to_clip(x, y, image->width, image->height, c))
      xor_block(c.x, c.y, c.w, c.h, cut_source(image, c, B), image->width * B, key);
  }

  static void draw_ants_mask(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* mask,
                             int32_t color1, int32_t color2, int32_t phase) {
    if (x1 > clip_x2 || y1 > clip_y2 || x2 < clip_x1 || y2 < clip_y1) return;
    const int32_t mask_pitch = x2 - x1 + 1;
    int32_t cx1 = x1 < clip_x1 ? clip_x1 : x1, cy1 = y1 < clip_y1 ? clip_y1 : y1;
    int32_t cx2 = x2 > clip_x2 ? clip_x2 : x2, cy2 = y2 > clip_y2 ? clip_y2 : y2;
    uint32_t pattern[8];
    for (int32_t i = 0; i < 8; ++i)
      pattern[i] = static_cast<uint32_t>(((i - phase) & 7) < 4 ? color2 : color1);
    const uint8_t* m = mask + static_cast<int64_t>(cy1 - y1) * mask_pitch + (cx1 - x1);
    for (int32_t y = cy1; y <= cy2; ++y, m += mask_pitch) {
      uint8_t* d = pixel_at(cx1, y, B);
      for (int32_t i = 0; i <= cx2 - cx1; ++i)
        if (m[i]) io::store(d + i * B, pattern[(m[i] - 1) & 7]);
    }
  }

  // The row and column buffers and saved pictures go back only where they lie on the target.
  static void put_image_row(int32_t x, int32_t y, const timagebuffer* row) {
    tcutblock c;
    if (cut_to_target(x, y, row->width, 1, c))
      std::memcpy(pixel_at(c.x, c.y, B), row->pixels() + static_cast<size_t>(c.skip_x) * B, static_cast<size_t>(c.w) * B);
  }

  static void put_image_column(int32_t x, int32_t y, const timagebuffer* column) {
    tcutblock c;
    if (!cut_to_target(x, y, 1, column->width, c)) return;
    uint8_t* d = pixel_at(c.x, c.y, B);
    const uint8_t* s = column->pixels() + static_cast<size_t>(c.skip_y) * B;
    for (int32_t n = c.h; n > 0; --n, d += screen_pitch, s += B) std::memcpy(d, s, B);
  }

  // The reads keep the buffer's layout of the whole rectangle asked for: what lies on the target is
  // read into its place, the rest is black. So a caller that saves the screen around the pointer
  // near an edge puts the same picture back at the same corner and only what is on the target
  // changes.
  static void get_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, timagebuffer* image) {
    const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    image->width = w;
    image->height = h;
    if (w <= 0 || h <= 0) return;
    const size_t row_bytes = static_cast<size_t>(w) * B;
    uint8_t* d = image->pixels();
    tcutblock c;
    const bool on_target = cut_to_target(x1, y1, w, h, c);
    if (!on_target || c.w != w || c.h != h) std::memset(d, 0, row_bytes * static_cast<size_t>(h));
    if (!on_target) return;
    d += static_cast<size_t>(c.skip_y) * row_bytes + static_cast<size_t>(c.skip_x) * B;
    for (int32_t j = 0; j < c.h; ++j, d += row_bytes)
      std::memcpy(d, pixel_at(c.x, c.y + j, B), static_cast<size_t>(c.w) * B);
  }

  static void get_image_row(int32_t x1, int32_t x2, int32_t y, timagebuffer* row) {
    row->width = x2 - x1 + 1;
    if (row->width <= 0) return;
    tcutblock c;
    const bool on_target = cut_to_target(x1, y, row->width, 1, c);
    if (!on_target || c.w != row->width) std::memset(row->pixels(), 0, static_cast<size_t>(row->width) * B);
    if (on_target)
      std::memcpy(row->pixels() + static_cast<size_t>(c.skip_x) * B, pixel_at(c.x, c.y, B), static_cast<size_t>(c.w) * B);
  }

  static void get_image_column(int32_t x, int32_t y1, int32_t y2, timagebuffer* column) {
    column->width = y2 - y1 + 1;
    if (column->width <= 0) return;
    tcutblock c;
    const bool on_target = cut_to_target(x, y1, 1, column->width, c);
    if (!on_target || c.h != column->width) std::memset(column->pixels(), 0, static_cast<size_t>(column->width) * B);
    if (!on_target) return;
    const uint8_t* s = pixel_at(c.x, c.y, B);
    uint8_t* d = column->pixels() + static_cast<size_t>(c.skip_y) * B;
    for (int32_t n = c.h; n > 0; --n, s += screen_pitch, d += B) std::memcpy(d, s, B);
  }

  static void install() {
    tprimitivetable& t = primitive_table;
    t.put_pixel = put_pixel;
    t.put_pixel_clipped = put_pixel_clipped;
    t.get_pixel = get_pixel;
    t.hline = hline;
    t.hline_clipped = hline_clipped;
    t.vline = vline;
    t.vline_clipped = vline_clipped;
    t.put_image = put_image;
    t.put_image_clipped = put_image_clipped;
    t.put_image_keyed = put_image_keyed;
    t.put_image_keyed_clipped = put_image_keyed_clipped;
    t.xor_image_keyed_clipped = xor_image_keyed_clipped;
    t.draw_ants_mask = draw_ants_mask;
    t.put_image_row = put_image_row;
    t.put_image_column = put_image_column;
    t.get_image = get_image;
    t.get_image_row = get_image_row;
    t.get_image_column = get_image_column;
  }
};

}  // namespace

void install_drawing_slots(int32_t bytes_per_pixel) {
  switch (bytes_per_pixel) {
    case 1: slots<1>::install(); break;
    case 2: slots<2>::install(); break;
    case 3: slots<3>::install(); break;
    case 4: slots<4>::install(); break;
    default: break;
  }
}
