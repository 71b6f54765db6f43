// The checkerboard rows (see config_checker.h). The grey shades of each format are fixed values;
// the custom colours of pattern 4 are converted into each format: gray as the mean of red, green
// and blue, 16 bits as x 257, CMYK through the RGB to CMYK formula, Lab through colour management
// (a neutral grey of the mean's lightness without it), and floating point as the fractions of 255.
#include "app/config/config_checker.h"

#include <algorithm>
#include <cstring>

#include "app/config/active_color_convert.h"
#include "app/config/settings_render.h"

uint8_t background_rows[checker_format_count][2][checker_row_pixels * checker_pixel_bytes];

namespace {

enum tshade { shade_white, shade_light, shade_dark, shade_color1, shade_color2 };

// The fixed shades white, light grey and dark grey per format (Lab with signed a and b).
struct tfixedshades {
  int32_t values[3][4];
};
constexpr tfixedshades fixed_shades[checker_format_count] = {
    {{{255, 255, 255, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}}},
    {{{0, 0, 0, 0}, {71, 48, 48, 2}, {122, 94, 94, 46}}},
    {{{255, 0, 0, 0}, {192, 0, 0, 0}, {128, 0, 0, 0}}},
    {{{255, 0, 0, 0}, {198, -1, 0, 0}, {128, -1, -1, 0}}},
    {{{65535, 65535, 65535, 0}, {49344, 49344, 49344, 0}, {32896, 32896, 32896, 0}}},
    {{{0, 0, 0, 0}, {18247, 12336, 12336, 514}, {31354, 24158, 24158, 11822}}},
    {{{65535, 0, 0, 0}, {49344, 0, 0, 0}, {32896, 0, 0, 0}}},
    {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},  // floating point: see pixel_of
};
constexpr float hdr_shades[3] = {1.0f, 0.75f, 0.5f};
constexpr int32_t channels_of[checker_format_count] = {3, 4, 1, 3, 3, 4, 1, 3};
constexpr int32_t pixel_sizes[checker_format_count] = {4, 8, 2, 4, 8, 16, 4, 16};

void put_channels(int32_t format, const int32_t* v, uint8_t* pixel) {
  const bool words = format == checker_rgb16 || format == checker_cmyk16 || format == checker_gray16;
  for (int32_t i = 0; i < channels_of[format]; ++i) {
    if (words) {
      const uint16_t w = static_cast<uint16_t>(v[i]);
      std::memcpy(pixel + 2 * i, &w, 2);
    } else {
      pixel[i] = static_cast<uint8_t>(v[i]);
    }
  }
}

// One pixel of a custom colour in the format.
void colour_pixel(int32_t format, const tcolorsetting& setting, uint8_t* pixel) {
  const uint8_t rgb[3] = {static_cast<uint8_t>(std::clamp(setting.red, 0, 255)),
                          static_cast<uint8_t>(std::clamp(setting.green, 0, 255)),
                          static_cast<uint8_t>(std::clamp(setting.blue, 0, 255))};
  const int32_t mean = (rgb[0] + rgb[1] + rgb[2]) / 3;
  int32_t v[4] = {rgb[0], rgb[1], rgb[2], 0};
  switch (format) {
    case checker_gray8: v[0] = mean; break;
    case checker_gray16: v[0] = mean * 257; break;
    case checker_rgb16: for (int i = 0; i < 3; ++i) v[i] = rgb[i] * 257; break;
    case checker_cmyk8: {
      uint8_t c, m, y, k;
      rgb_to_cmyk8(rgb[0], rgb[1], rgb[2], c, m, y, k);
      v[0] = c, v[1] = m, v[2] = y, v[3] = k;
      break;
    }
    case checker_cmyk16: {
      uint16_t c, m, y, k;
      rgb_to_cmyk16(rgb[0] * 257, rgb[1] * 257, rgb[2] * 257, c, m, y, k);
      v[0] = c, v[1] = m, v[2] = y, v[3] = k;
      break;
    }
    case checker_lab8: {
      uint8_t lab[3];
      if (rgb8_to_lab8_color(rgb, lab)) v[0] = lab[0], v[1] = static_cast<int8_t>(lab[1]), v[2] = static_cast<int8_t>(lab[2]);
      else v[0] = mean, v[1] = v[2] = 0;
      break;
    }
    case checker_hdr:
      for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(rgb[i]) / 255.0f;
        std::memcpy(pixel + 4 * i, &f, 4);
      }
      return;
    default: break;
  }
  put_channels(format, v, pixel);
}

void shade_pixel(int32_t format, tshade shade, uint8_t* pixel) {
  std::memset(pixel, 0, static_cast<size_t>(pixel_sizes[format]));
  if (shade == shade_color1) return colour_pixel(format, image_background_color1, pixel);
  if (shade == shade_color2) return colour_pixel(format, image_background_color2, pixel);
  if (format == checker_hdr) {
    for (int i = 0; i < 3; ++i) std::memcpy(pixel + 4 * i, &hdr_shades[shade], 4);
    return;
  }
  put_channels(format, fixed_shades[format].values[shade], pixel);
}

}  // namespace

int32_t checker_pixel_size(int32_t format) {
  return format >= 0 && format < checker_format_count ? pixel_sizes[format] : 0;
}

void build_checker_rows() {
  // Per pattern: row A's pair (P, Q), then row B's.
  static constexpr tshade patterns[4][2][2] = {
      {{shade_light, shade_dark}, {shade_dark, shade_light}},
      {{shade_light, shade_white}, {shade_white, shade_light}},
      {{shade_light, shade_white}, {shade_dark, shade_light}},
      {{shade_color1, shade_color2}, {shade_color2, shade_color1}},
  };
  if (image_background < 1 || image_background > 4) return;
  const auto& pattern = patterns[image_background - 1];
  for (int32_t format = 0; format < checker_format_count; ++format) {
    const int32_t size = pixel_sizes[format];
    for (int32_t row = 0; row < 2; ++row) {
      uint8_t p[checker_pixel_bytes], q[checker_pixel_bytes];
      shade_pixel(format, pattern[row][0], p);
      shade_pixel(format, pattern[row][1], q);
      uint8_t* out = background_rows[format][row];
      std::memset(out, 0, sizeof(background_rows[format][row]));
      for (int32_t i = 0; i < checker_row_pixels; ++i) std::memcpy(out + i * size, (i & 8) ? q : p, size);
    }
  }
}
