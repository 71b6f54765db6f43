// The two active colours, foreground and background, kept at once in every colour model the
// program knows (RGB, HSV, gray, CMYK, Lab, HDR), so that every panel can show them in its own
// model; the routines that set them from a value of any model and read them back in any model and
// depth. GUI thread only.
#pragma once
#include <cstdint>
#include <cstring>

#include "gui/controls/hsv_picker.h"
#include "image/records/images.h"

// Models 1 RGB, 2 Lab, 3 CMYK, 4 gray and 5 HDR are the image unit's colour models; HSV is known
// only to the colour panels and the active colours.
constexpr int32_t color_model_hsv = 10;

// One colour in one model, four 32-bit words: RGB bytes red, green, blue; HSV three int32 0..255
// (hue 255 = 360 degrees); gray one int32 0..255; CMYK bytes cyan, magenta, yellow, black; Lab
// bytes L (0..255 for 0..100), signed a and b; HDR three floats (1.0 = full). At 16 bits the same
// channels are 16-bit words (value x 257). The unused bytes are 0, so an 8-bit entry is also a pixel
// of that model with transparency 0.
struct tcolorvalue {
  uint8_t bytes[16];
};
static_assert(sizeof(tcolorvalue) == 16, "tcolorvalue: four 32-bit words");

inline int32_t color_int(const tcolorvalue& v, int i) {
  int32_t x;
  std::memcpy(&x, v.bytes + 4 * i, 4);
  return x;
}
inline void set_color_int(tcolorvalue& v, int i, int32_t x) { std::memcpy(v.bytes + 4 * i, &x, 4); }
inline uint16_t color_word(const tcolorvalue& v, int i) {
  uint16_t x;
  std::memcpy(&x, v.bytes + 2 * i, 2);
  return x;
}
inline void set_color_word(tcolorvalue& v, int i, uint16_t x) { std::memcpy(v.bytes + 2 * i, &x, 2); }
inline float color_float(const tcolorvalue& v, int i) {
  float x;
  std::memcpy(&x, v.bytes + 4 * i, 4);
  return x;
}
inline void set_color_float(tcolorvalue& v, int i, float x) { std::memcpy(v.bytes + 4 * i, &x, 4); }

// An active colour in every model, in this order.
struct tactivecolor {
  tcolorvalue rgb, hsv, gray, cmyk, lab, hdr;
};
static_assert(sizeof(tactivecolor) == 96, "tactivecolor: six colour values");

extern tactivecolor foreground_color;
extern tactivecolor background_color;

// The last colour set, as the colour panels show it, in the units of the model it was set in: RGB
// slots 1-3 the bytes; Lab L in percent, a and b signed; CMYK the inks in percent; gray the level;
// HSV hue in degrees, saturation and value in percent; HDR the three floats.
struct tcolorcomponents {
  int32_t slots[4];
  float hdr[3];
};
extern tcolorcomponents color_components;

// -1 while colour management is loaded and offers its one-colour transforms (set by colour
// management); Lab entries are computed only then.
extern int32_t color_management_loaded;

// The HSV conversions of the compositing kernels, in their argument order (all 0..255); while nil
// the HSV entry stays 0 (and an HSV colour gives black). hsv_to_rgb_hook belongs to the GUI library
// (gui/controls/hsv_picker.h), whose quick HSV field uses it too. Filled by the compositor's set-up
// (render_kernels_setup, render/compositor/compositor_setup.cpp).
extern void (*rgb_to_hsv_hook)(int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& s, int32_t& v);
// The kernels' RGB to CMYK conversion; offered to lower units, not used by the active colours.
// Filled by the compositor's set-up (render_kernels_setup, render/compositor/compositor_setup.cpp).
extern void (*rgb_to_cmyk_hook)(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y,
                                uint8_t& k);

// Colour management's one-colour transforms: one pixel of three bytes or three 16-bit words from
// source to destination (Lab with signed a and b); the last kind takes three doubles (L 0..100,
// signed a and b) to red, green and blue 0..1. Nil until colour management starts.
constexpr int32_t transform_rgb8_to_lab8 = 1;
constexpr int32_t transform_lab8_to_rgb8 = 2;
constexpr int32_t transform_rgb16_to_lab16 = 3;
constexpr int32_t transform_lab16_to_rgb16 = 4;
constexpr int32_t transform_labdouble_to_rgbdouble = 5;
// Filled by colour management's set-up (init_proc4, color/color_setup.cpp).
extern void (*color_transform_hook)(int32_t transform, const void* source, void* destination);

// Sets the foreground (which 1) or background (2) colour from a value of the model and computes it
// in every other model; any other which computes but stores nothing. An unknown model stores zeros.
void set_active_color(int32_t which, const tcolorvalue& value, int32_t model);
// The same from a colour picker's pixel of the model at depth 1 or 2; a 16-bit value is narrowed to
// 8 bits first (HDR and HSV values are passed on as they are).
void set_active_color_picker(int32_t which, const tcolorvalue& value, int32_t model, int32_t depth);
void set_active_color_rgb(int32_t which, uint8_t red, uint8_t green, uint8_t blue);
// The stored entry of the model (zeros for an unknown which or model); at depth 2 the 8-bit channels
// widened by 257 (RGB, Lab with signed a and b, CMYK with the fifth byte in the next word, gray;
// HDR and HSV give zeros).
void get_active_color(int32_t which, int32_t model, int32_t depth, tcolorvalue& value);

// Offers get_active_color to the image unit (its get_active_color_hook).
void active_colors_init();
