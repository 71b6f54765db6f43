// The layer styles' procedures: the plane-based members (inner shadow, outer and inner glow, drop
// shadow, bevel and emboss, stroke) keep an 8-bit plane derived from the layer's transparency, the
// per-pixel members (ambient, colour overlay, colour noise, pattern overlay) change each pixel from
// its own value. The kind table (liveeffects.h) holds them. They change 8-bit RGB layers only and
// only inside the layer's own rectangle. GUI thread only.
#pragma once
#include <cstdint>

constexpr int32_t style_kind_ambient = 9;
constexpr int32_t style_kind_color_overlay = 10;
constexpr int32_t style_kind_color_noise = 11;
constexpr int32_t style_kind_inner_shadow = 12;
constexpr int32_t style_kind_outer_glow = 13;
constexpr int32_t style_kind_inner_glow = 14;
constexpr int32_t style_kind_drop_shadow = 15;
constexpr int32_t style_kind_bevel = 16;
constexpr int32_t style_kind_stroke = 17;
constexpr int32_t style_kind_pattern_overlay = 22;
constexpr int32_t style_kind_gradient_overlay = 23;

// Working-state entries (1-based) shared by the plane members.
constexpr int32_t style_entry_plane = 1;
constexpr int32_t style_entry_width = 2;
constexpr int32_t style_entry_height = 3;
constexpr int32_t style_entry_taps = 4;  // the stroke: the radius the plane was made for
constexpr int32_t style_entry_size = 5;
constexpr int32_t style_entry_table = 6;

// The offsets' distance is kept within this (no image side is longer).
constexpr int32_t style_largest_distance = 16000;

// True for an image whose pixels the styles read and change (8-bit RGB).
bool style_layout_ok(int32_t image);
// Setting n (0-based) of an effect; 0 when it does not exist.
int32_t style_setting(int32_t image, int32_t layer, int32_t effect, int32_t n);
// A percentage 0..100 as 0..255: round(percent x 2.55) (50 % gives 127).
int32_t style_percent_to_byte(int32_t percent);
// The offset of a distance along an angle in degrees: round(cos(a) d), round(sin(a) d).
void style_offset(int32_t angle, int32_t distance, int32_t& dx, int32_t& dy);

void effect_dropshadow_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_dropshadow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                           void* pixels, void* extra);
void effect_dropshadow_release(int32_t image, int32_t layer, int32_t effect);
void effect_dropshadow_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2);

void effect_innershadow_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_innershadow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                            void* pixels, void* extra);
void effect_innershadow_release(int32_t image, int32_t layer, int32_t effect);
void effect_innershadow_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2);

void effect_outerglow_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_outerglow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                          void* pixels, void* extra);
void effect_outerglow_release(int32_t image, int32_t layer, int32_t effect);
void effect_outerglow_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2);

void effect_innerglow_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_innerglow_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                          void* pixels, void* extra);
void effect_innerglow_release(int32_t image, int32_t layer, int32_t effect);
void effect_innerglow_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2);

void effect_bevel_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_bevel_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count, void* pixels,
                      void* extra);
void effect_bevel_release(int32_t image, int32_t layer, int32_t effect);
void effect_bevel_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2);

void effect_stroke_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void effect_stroke_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count, void* pixels,
                       void* extra);
void effect_stroke_release(int32_t image, int32_t layer, int32_t effect);
void effect_stroke_extent(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t* ex1, int32_t* ey1, int32_t* ex2, int32_t* ey2);

void effect_ambient_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                        void* pixels, void* extra);
void effect_coloroverlay_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                             void* pixels, void* extra);
void effect_colornoise_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                           void* pixels, void* extra);
void effect_patternoverlay_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                               void* pixels, void* extra);
