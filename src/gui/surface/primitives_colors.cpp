// The colour slots of the primitive table: packing and unpacking per depth and channel order, the
// row conversions, and the ordered-dither variants at 8, 15 and 16 bits.
#include <cstring>

#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/primitives_internal.h"

namespace {

// Pixel layouts: depth and channel order.
enum class tlayout { d8, d15_high, d15_low, d16_high, d16_low, d24_high, d24_low, d32_high, d32_low,
                     d32_shifted };

// Must stay constexpr: its result sizes conv's pixels, is a template argument of the dithered row
// conversion and decides the if constexpr in install_layout.
constexpr int32_t bytes_of(tlayout l) {
  switch (l) {
    case tlayout::d8: return 1;
    case tlayout::d15_high: case tlayout::d15_low: case tlayout::d16_high: case tlayout::d16_low: return 2;
    case tlayout::d24_high: case tlayout::d24_low: return 3;
    default: return 4;
  }
}

// Reads one pixel of 1 to 4 bytes into the low bits of the result, with the unused high bits 0.
// The 2- and 4-byte cases go through memcpy because a pixel pointer need not be aligned; the
// 3-byte case builds the value lowest byte first, so it touches no byte beyond the pixel.
inline uint32_t load_pixel(const uint8_t* p, int32_t bytes) {
  switch (bytes) {
    case 1: return p[0];
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

// The counterpart of load_pixel, with the same byte order. Bits of v above the pixel's width are
// dropped, and a 3-byte store leaves the following byte alone, which matters for the last pixel of
// a buffer.
inline void store_pixel(uint8_t* p, int32_t bytes, uint32_t v) {
  switch (bytes) {
    case 1: p[0] = static_cast<uint8_t>(v); break;
    case 2: { const uint16_t w = static_cast<uint16_t>(v); std::memcpy(p, &w, 2); break; }
    case 3: p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8), p[2] = static_cast<uint8_t>(v >> 16); break;
    default: std::memcpy(p, &v, 4); break;
  }
}

// One set of colour routines per layout. L is a template parameter, so the slots take no layout
// argument, and the members are static because the table holds plain function pointers.
template <tlayout L>
struct conv {
  static constexpr int32_t B = bytes_of(L);

  // Components must be 0..255, since they index the scale tables directly. The shifted fields
  // don't overlap, so adding them equals OR-ing them. At 8 bits (255, 128, 64) gives 224 + 16 + 1
  // = 241.
  static uint32_t pack(uint32_t r, uint32_t g, uint32_t b) {
    switch (L) {
      case tlayout::d8: return ((r >> 5) << 5) + ((g >> 5) << 2) + (b >> 6);
      case tlayout::d15_high: return (scale_8to5[r] << 10) + (scale_8to5[g] << 5) + scale_8to5[b];
      case tlayout::d15_low: return (scale_8to5[b] << 10) + (scale_8to5[g] << 5) + scale_8to5[r];
      case tlayout::d16_high: return (scale_8to5[r] << 11) + (scale_8to6[g] << 5) + scale_8to5[b];
      case tlayout::d16_low: return (scale_8to5[b] << 11) + (scale_8to6[g] << 5) + scale_8to5[r];
      case tlayout::d24_high: case tlayout::d32_high: return (r << 16) + (g << 8) + b;
      case tlayout::d24_low: case tlayout::d32_low: return (b << 16) + (g << 8) + r;
      case tlayout::d32_shifted: return (b << 24) + (g << 16) + (r << 8);
    }
    // Not reached for a named layout, since the switch returns for each of them; a new layout
    // without a case would pack everything to 0.
    return 0;
  }

  // Full-range components (unpack_color).
  static void unpack(uint32_t p, int32_t& r, int32_t& g, int32_t& b) {
    switch (L) {
      // The 3-3-2 fields are only moved to the top of their bytes, not stretched, so pixel 255
      // gives 224, 224, 192.
      case tlayout::d8: r = p & 0xE0, g = (p & 0x1C) << 3, b = (p & 3) << 6; break;
      case tlayout::d15_high:
        r = scale_5to8[(p >> 10) & 31], g = scale_5to8[(p >> 5) & 31], b = scale_5to8[p & 31]; break;
      case tlayout::d15_low:
        b = scale_5to8[(p >> 10) & 31], g = scale_5to8[(p >> 5) & 31], r = scale_5to8[p & 31]; break;
      case tlayout::d16_high:
        r = scale_5to8[(p >> 11) & 31], g = scale_6to8[(p >> 5) & 63], b = scale_5to8[p & 31]; break;
      case tlayout::d16_low:
        b = scale_5to8[(p >> 11) & 31], g = scale_6to8[(p >> 5) & 63], r = scale_5to8[p & 31]; break;
      case tlayout::d24_high: case tlayout::d32_high:
        r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255; break;
      case tlayout::d24_low: case tlayout::d32_low:
        b = (p >> 16) & 255, g = (p >> 8) & 255, r = p & 255; break;
      case tlayout::d32_shifted:
        r = (p >> 8) & 255, g = (p >> 16) & 255, b = (p >> 24) & 255; break;
    }
  }

  // The fields shifted up to 8 bits (pixels_to_rgb_row).
  static void shifted_up(uint32_t p, uint8_t* rgb) {
    int32_t r, g, b;
    switch (L) {
      // Mask and shift leave each 5-bit field in the top bits of its byte with zeros below,
      // without the scale tables: a field of 31 becomes 248. The 6-bit green at 16 bits reaches
      // 252.
      case tlayout::d15_high: r = (p & 0x7C00) >> 7, g = (p & 0x3E0) >> 2, b = (p & 31) << 3; break;
      case tlayout::d15_low: b = (p & 0x7C00) >> 7, g = (p & 0x3E0) >> 2, r = (p & 31) << 3; break;
      case tlayout::d16_high: r = (p & 0xF800) >> 8, g = (p & 0x7E0) >> 3, b = (p & 31) << 3; break;
      case tlayout::d16_low: b = (p & 0xF800) >> 8, g = (p & 0x7E0) >> 3, r = (p & 31) << 3; break;
      // The other layouts already hold their fields at the top of a byte or as whole bytes, so
      // unpack gives the same result.
      default: unpack(p, r, g, b); break;
    }
    rgb[0] = static_cast<uint8_t>(r), rgb[1] = static_cast<uint8_t>(g), rgb[2] = static_cast<uint8_t>(b);
  }

  // The cast keeps the bit pattern, so a 32-bit shifted pixel with blue of 128 or more is a
  // negative number. Compare pixels for equality, not by size.
  static int32_t pack_color(uint8_t r, uint8_t g, uint8_t b) { return static_cast<int32_t>(pack(r, g, b)); }

  static void unpack_color(int32_t pixel, int32_t& r, int32_t& g, int32_t& b) {
    unpack(static_cast<uint32_t>(pixel), r, g, b);
  }

  // Only the first three bytes of each source step are read, so a fourth byte is ignored. A count
  // of 0 or less writes nothing.
  static void rgb_row_to_pixels(const void* source, int32_t source_step, int32_t count, void* destination) {
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i, s += source_step, d += B) store_pixel(d, B, pack(s[0], s[1], s[2]));
  }

  // Writes three bytes per step; with a destination_step of 4 the fourth byte keeps its value.
  static void pixels_to_rgb_row(const void* source, int32_t count, void* destination, int32_t destination_step) {
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i, s += B, d += destination_step) shifted_up(load_pixel(s, B), d);
  }

  static void install() {
    tprimitivetable& t = primitive_table;
    t.pack_color = pack_color;
    t.rgb_row_to_pixels = rgb_row_to_pixels;
    t.unpack_color = unpack_color;
    t.pixels_to_rgb_row = pixels_to_rgb_row;
    // No dithering at 24 and 32 bits; the dithered slots are the plain ones.
    t.pack_color_dithered = pack_color;
    t.rgb_row_to_pixels_dithered = rgb_row_to_pixels;
  }
};

// Picks a cell of a 16 x 16 pattern and adds one table entry per component. Each table holds 256
// cells per component value: at x = 18, y = 5 the cell is 80 + 2 = 82, and red 200 reads entry
// 51282. The masks also wrap negative coordinates. No layout is passed, so the table entries must
// already be in the current pixel format.
inline uint32_t dithered(uint32_t r, uint32_t g, uint32_t b, int32_t x, int32_t y) {
  const uint32_t cell = ((y & 15) << 4) + (x & 15);
  return dither_red[(r << 8) + cell] + dither_green[(g << 8) + cell] + dither_blue[(b << 8) + cell];
}

int32_t pack_color_dithered_tables(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<int32_t>(dithered(r, g, b, dither_x, dither_y));
}

template <int32_t B>
void rgb_row_to_pixels_dithered_tables(const void* source, int32_t source_step, int32_t count,
                                       void* destination) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* d = static_cast<uint8_t*>(destination);
  // The position is copied to locals and dither_x is not advanced, so a caller converting several
  // rows sets dither_y itself for each.
  const int32_t y = dither_y;
  int32_t x = dither_x;
  for (int32_t i = 0; i < count; ++i, s += source_step, d += B, ++x)
    store_pixel(d, B, dithered(s[0], s[1], s[2], x, y));
}

template <tlayout L>
void install_layout() {
  // Must come first: install also sets the two dithered slots to the plain routines, which the
  // block below replaces at 8, 15 and 16 bits.
  conv<L>::install();
  if constexpr (bytes_of(L) <= 2) {
    primitive_table.pack_color_dithered = pack_color_dithered_tables;
    primitive_table.rgb_row_to_pixels_dithered = rgb_row_to_pixels_dithered_tables<bytes_of(L)>;
  }
}

}  // namespace

// red_low has no effect at 8 bits, and shifted counts only at 32 bits, where it takes precedence
// over red_low. Another depth leaves the slots unchanged.
void install_color_slots(int32_t depth, bool red_low, bool shifted) {
  switch (depth) {
    case 8: install_layout<tlayout::d8>(); break;
    case 15: red_low ? install_layout<tlayout::d15_low>() : install_layout<tlayout::d15_high>(); break;
    case 16: red_low ? install_layout<tlayout::d16_low>() : install_layout<tlayout::d16_high>(); break;
    case 24: red_low ? install_layout<tlayout::d24_low>() : install_layout<tlayout::d24_high>(); break;
    case 32:
      if (shifted) install_layout<tlayout::d32_shifted>();
      else if (red_low) install_layout<tlayout::d32_low>();
      else install_layout<tlayout::d32_high>();
      break;
    default: break;
  }
}

// Bypasses the table, so the result is 4-byte red-high pixels whatever layout is installed.
void rgb_row_to_pixels_32(const void* source, int32_t source_step, int32_t count, void* destination) {
  conv<tlayout::d32_high>::rgb_row_to_pixels(source, source_step, count, destination);
}

void rgb_row_to_pixels_32_shifted(const void* source, int32_t source_step, int32_t count,
                                  void* destination) {
  conv<tlayout::d32_shifted>::rgb_row_to_pixels(source, source_step, count, destination);
}
