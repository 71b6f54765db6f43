// Colour tables: bit scaling, the alpha and over tables, and the ordered-dither tables with their
// two threshold matrices.
#include "gui/surface/colors.h"

#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"
#include "os/memory.h"

// Computes the colour tables and blends with them. One routine, colors_fill, produces the scaling,
// alpha and over tables, both for the compiler's initial value and for a refill at run time. The
// dither tables depend on the screen, so they are built on the heap by build_dither_tables, which
// reads red_low_order; that must be set beforehand, and a change of it needs a rebuild. The two
// blending functions at the end work on unpacked components and use the alpha and over tables, not
// the dither tables.
uint16_t* dither_red = nullptr;
uint16_t* dither_green = nullptr;
uint16_t* dither_blue = nullptr;

// Since each threshold 0..255 occurs once, a fraction of f/256 raises exactly f of the 256 cells.
// A repeated or missing value would shift the average shade.
const uint8_t dither_matrix_rb[16][16] = {
    {23, 233, 121, 159, 89, 149, 46, 82, 157, 122, 24, 150, 52, 226, 61, 143},
    {170, 49, 205, 32, 215, 20, 248, 169, 37, 232, 98, 245, 128, 33, 182, 102},
    {200, 131, 93, 176, 109, 183, 132, 14, 197, 66, 190, 5, 209, 79, 238, 13},
    {69, 250, 7, 71, 229, 53, 96, 237, 116, 145, 87, 165, 44, 141, 120, 160},
    {38, 114, 189, 153, 29, 139, 191, 76, 31, 224, 55, 254, 104, 204, 28, 223},
    {138, 231, 60, 208, 84, 253, 2, 162, 211, 123, 179, 17, 152, 67, 174, 97},
    {78, 19, 167, 126, 103, 47, 203, 108, 62, 10, 134, 218, 81, 241, 1, 213},
    {196, 148, 246, 12, 220, 173, 73, 155, 243, 185, 100, 50, 194, 110, 156, 56},
    {119, 88, 43, 112, 144, 34, 234, 22, 91, 36, 249, 140, 21, 228, 40, 181},
    {26, 217, 127, 236, 59, 201, 135, 117, 193, 124, 166, 63, 177, 74, 133, 251},
    {161, 51, 186, 4, 178, 94, 15, 225, 48, 214, 6, 235, 95, 206, 8, 86},
    {99, 199, 68, 151, 80, 255, 164, 70, 147, 85, 158, 107, 30, 146, 221, 171},
    {227, 16, 242, 115, 210, 39, 105, 188, 27, 202, 58, 180, 240, 118, 35, 64},
    {106, 154, 41, 175, 25, 142, 239, 65, 230, 130, 252, 42, 136, 72, 192, 129},
    {45, 212, 137, 75, 195, 101, 0, 172, 113, 11, 92, 168, 18, 216, 3, 247},
    {187, 83, 9, 244, 57, 222, 125, 207, 54, 219, 184, 77, 198, 111, 163, 90},
};
// Green has its own arrangement: its first cell to step up is row 10, column 3, while for red and
// blue it is row 14, column 6.
const uint8_t dither_matrix_g[16][16] = {
    {192, 11, 183, 125, 26, 145, 44, 244, 8, 168, 139, 38, 174, 27, 141, 43},
    {115, 211, 150, 68, 194, 88, 177, 131, 61, 222, 87, 238, 74, 224, 100, 235},
    {59, 33, 96, 239, 51, 232, 16, 210, 117, 32, 187, 1, 157, 121, 14, 165},
    {248, 128, 217, 2, 163, 105, 154, 81, 247, 149, 97, 205, 52, 182, 209, 84},
    {20, 172, 80, 140, 202, 41, 185, 55, 24, 197, 65, 129, 252, 35, 70, 147},
    {201, 63, 189, 28, 90, 254, 116, 219, 137, 107, 231, 17, 144, 119, 228, 109},
    {46, 245, 103, 229, 134, 13, 67, 162, 6, 170, 47, 178, 76, 193, 4, 167},
    {133, 9, 159, 54, 175, 124, 225, 93, 242, 79, 214, 99, 241, 56, 221, 92},
    {186, 218, 78, 208, 37, 196, 25, 188, 42, 142, 29, 158, 21, 130, 156, 40},
    {102, 31, 148, 111, 234, 85, 151, 120, 207, 113, 255, 86, 184, 212, 69, 236},
    {176, 73, 253, 0, 138, 58, 249, 71, 10, 173, 62, 200, 50, 114, 12, 123},
    {23, 204, 118, 191, 91, 181, 19, 164, 216, 101, 233, 3, 135, 169, 246, 152},
    {223, 60, 143, 48, 240, 34, 220, 82, 132, 36, 146, 106, 227, 30, 95, 49},
    {83, 166, 18, 199, 98, 155, 122, 53, 237, 179, 57, 190, 77, 195, 127, 180},
    {230, 108, 215, 64, 171, 5, 206, 161, 22, 94, 251, 15, 153, 45, 243, 7},
    {72, 136, 39, 250, 104, 226, 75, 112, 198, 126, 66, 213, 110, 203, 89, 160},
};

namespace {

// round(v) with ties to even, for the over table's values, which lie within 0..255 (never NaN: e is
// not 0 there). The part after the point is exact, so the comparison with one half decides.
constexpr int32_t colors_round_weight(long double v) {
  // The cast truncates, which equals rounding down only because v is not negative. On a tie, whole
  // & 1 adds one to an odd number: 2.5 gives 2, 3.5 gives 4.
  const int32_t whole = static_cast<int32_t>(v);
  const long double part = v - whole;
  return part > 0.5L ? whole + 1 : part < 0.5L ? whole : whole + (whole & 1);
}

// Being constexpr, this can use only operations the compiler can evaluate, including
// odd_div_round.
constexpr void colors_fill(tcolortables& t) {
  for (int v = 0; v < 256; ++v) {
    // The divisors here and below are odd, so a quotient never lies exactly halfway. For example,
    // v = 128 gives 3968 / 255 = 15.56, stored as 16, and scale_5to8[16] gives 4080 / 31 = 131.6,
    // stored as 132.
    t.scale_8to5[v] = static_cast<uint8_t>(odd_div_round(v * 31, 255));
    t.scale_8to6[v] = static_cast<uint8_t>(odd_div_round(v * 63, 255));
  }
  for (int v = 0; v < 32; ++v) t.scale_5to8[v] = static_cast<uint8_t>(odd_div_round(v * 255, 31));
  for (int v = 0; v < 64; ++v) t.scale_6to8[v] = static_cast<uint8_t>(odd_div_round(v * 255, 63));

  for (int row = 0; row < 256; ++row) {
    t.alpha[row][0] = 0;
    // Row 128 with d = 100 holds 127 x 100 / 255 = 49.8, rounded to 50, so a top of 150 over a
    // base of 50 gives 100.
    for (int d = -255; d <= 255; ++d) t.alpha[row][d + 256] = odd_div_round((255 - row) * d, 255);
  }

  // The two opacities and the opacity of the result are single-precision values; the weights are
  // formed from them in extended precision and rounded ties to even.
  for (int lower = 0; lower < 256; ++lower) {
    const float c = static_cast<float>(1.0L - lower / 255.0L);
    for (int upper = 0; upper < 256; ++upper) {
      const float d = static_cast<float>(1.0L - upper / 255.0L);
      // c and d are the opacities of the lower and upper pixel; e is what they cover together.
      const float e = static_cast<float>(static_cast<long double>(c) + d -
                                         static_cast<long double>(c) * d);
      toverentry& o = t.over[lower][upper];
      o.unused = 0;
      // e is 0 only when both pixels are invisible (255 and 255). The weights below divide by e,
      // so this entry is set by hand.
      if (e == 0) {
        o.lower_weight = 0;
        o.upper_weight = 0;
        o.transparency = 255;
        continue;
      }
      const float one_minus_d = static_cast<float>(1.0L - d);
      // The lower colour counts only as far as the upper one lets it through. With both
      // transparencies 128, c and d are 0.498 and e is 0.748, giving weights 85 and 170 and a
      // transparency of 255 - 191 = 64.
      o.lower_weight = colors_round_weight(static_cast<long double>(c) * one_minus_d / e * 255);
      o.upper_weight = colors_round_weight(static_cast<long double>(d) / e * 255);
      o.transparency = 255 - colors_round_weight(static_cast<long double>(e) * 255);
    }
  }
}

}  // namespace

// constinit makes the build fail if the fill cannot be done at compile time, so the tables are
// ready before any dynamic initialiser runs. The record is not const because init_color_tables
// writes to it.
constinit tcolortables color_tables = [] {
  tcolortables t{};
  colors_fill(t);
  return t;
}();

// Refills the record in place, so the references to its members in colors.h stay valid.
void init_color_tables() { colors_fill(color_tables); }

namespace {
// One component of a dither table: the highest level of its field, the field's shift in the
// pixel and the threshold matrix.
void fill_dither_table(uint16_t* table, int32_t levels, int32_t shift, const uint8_t (*matrix)[16]) {
  for (int32_t v = 0; v < 256; ++v) {
    // Dividing by 256 rather than 255 keeps q below levels, so q + 1 still fits the field. With 31
    // levels, v = 100 gives q = 12 and f = 28: 28 cells get 13 and the other 228 get 12. v = 255
    // gives q = 30 and f = 225.
    const int32_t q = v * levels / 256;  // the level below v
    const int32_t f = v * levels % 256;  // how far v lies towards the next level, in 1/256
    uint16_t* cells = table + v * 256;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The comparison is strict, so at f = 0 no cell is raised and the shade stays even.
        const int32_t level = matrix[y][x] < f ? q + 1 : q;
        cells[y * 16 + x] = static_cast<uint16_t>(level << shift);
      }
  }
}

// Room for 256 component values of 16 x 16 cells each. The caller owns the block, and
// fill_dither_table writes every entry.
uint16_t* new_dither_table() {
  uint16_t* table = nullptr;
  mem_alloc(table, 65536 * sizeof(uint16_t));
  return table;
}
}  // namespace

void free_dither_tables() {
  mem_free(dither_red);
  mem_free(dither_green);
  mem_free(dither_blue);
}

void build_dither_tables(int32_t depth) {
  // Freeing comes before the depth is examined, so the early return for other depths leaves no
  // table of the previous mode behind.
  free_dither_tables();
  int32_t red_levels, red_shift, green_levels, green_shift, blue_levels, blue_shift;
  switch (depth) {
    case 8:
      // Three bits of red, three of green and two of blue; red_low_order plays no part at this
      // depth.
      red_levels = 7, red_shift = 5, green_levels = 7, green_shift = 2, blue_levels = 3, blue_shift = 0;
      break;
    case 15:
      red_levels = green_levels = blue_levels = 31;
      green_shift = 5;
      // Green stays in the middle at bits 5 to 9, while red and blue swap the two ends.
      red_shift = red_low_order ? 0 : 10;
      blue_shift = red_low_order ? 10 : 0;
      break;
    case 16:
      red_levels = blue_levels = 31;
      green_levels = 63;
      // Green has six bits here, 5 to 10, so the upper field starts at 11 instead of 10.
      green_shift = 5;
      red_shift = red_low_order ? 0 : 11;
      blue_shift = red_low_order ? 11 : 0;
      break;
    default:
      return;
  }
  dither_red = new_dither_table();
  dither_green = new_dither_table();
  dither_blue = new_dither_table();
  fill_dither_table(dither_red, red_levels, red_shift, dither_matrix_rb);
  fill_dither_table(dither_green, green_levels, green_shift, dither_matrix_g);
  fill_dither_table(dither_blue, blue_levels, blue_shift, dither_matrix_rb);
}

void alpha_blend_rgb(int32_t base_r, int32_t base_g, int32_t base_b, int32_t top_r, int32_t top_g,
                     int32_t top_b, int32_t t, int32_t& r, int32_t& g, int32_t& b) {
  // The inputs are passed by value, so r, g and b may be the caller's own base or top variables.
  // With t = 128, base 200 and top 100, the result is 200 - 50 = 150.
  r = base_r + alpha_entry(t, top_r - base_r);
  g = base_g + alpha_entry(t, top_g - base_g);
  b = base_b + alpha_entry(t, top_b - base_b);
}

void composite_pixel(int32_t lower_r, int32_t lower_g, int32_t lower_b, int32_t lower_t,
                     int32_t upper_r, int32_t upper_g, int32_t upper_b, int32_t upper_t, int32_t& r,
                     int32_t& g, int32_t& b, int32_t& t) {
  // The order of the cases matters. An opaque upper pixel hides everything, and an invisible one
  // returns the lower pixel unchanged, even when that is invisible too.
  if (upper_t == 0) {
    r = upper_r, g = upper_g, b = upper_b, t = 0;
  } else if (upper_t == 255) {
    r = lower_r, g = lower_g, b = lower_b, t = lower_t;
  } else if (lower_t == 0) {
    // Over an opaque lower pixel the result is opaque as well, so the plain alpha blend is enough.
    r = lower_r + alpha_entry(upper_t, upper_r - lower_r);
    g = lower_g + alpha_entry(upper_t, upper_g - lower_g);
    b = lower_b + alpha_entry(upper_t, upper_b - lower_b);
    t = 0;
  } else if (lower_t == 255) {
    r = upper_r, g = upper_g, b = upper_b, t = upper_t;
  } else {
    // Both transparencies are 1..254 here if the caller keeps to the byte range; nothing checks
    // this, and larger or negative values would index outside the table.
    const toverentry& o = over_table[lower_t][upper_t];
    r = multiply_table[lower_r][o.lower_weight] + multiply_table[upper_r][o.upper_weight];
    g = multiply_table[lower_g][o.lower_weight] + multiply_table[upper_g][o.upper_weight];
    b = multiply_table[lower_b][o.lower_weight] + multiply_table[upper_b][o.upper_weight];
    t = o.transparency;
  }
}
