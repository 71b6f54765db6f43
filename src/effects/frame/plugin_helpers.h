// What the render, animation and weather plug-ins share beyond the common option helpers: a colour
// item's value, one pixel laid over another through the host's composite procedure and a rectangle
// fill that takes no memory.
#pragma once
#include <cstdint>

#include "effects/frame/effect_options.h"
#include "plugins/sdk/plugin_sdk.h"

// p (red, green, blue, transparency) becomes the host's composite of p under the colour with the
// upper transparency t. Unchanged when the host has no composite procedure.
void blend_over(const tpluginapi* api, uint8_t* p, int32_t red, int32_t green, int32_t blue, int32_t t);
// round(percent x 2.55), halves to even.
int32_t percent_byte(int32_t percent);

// The red, green and blue of the colour item at index (low bytes), or the fallback colour.
void option_color(const tpluginapi* api, int32_t index, int32_t rgb[3], int32_t red, int32_t green, int32_t blue);

// Fills the rectangle, clipped to the record's processing rectangle, with one 4-byte pixel, as the
// host's rectangle fill does, but through a row the caller took beforehand (the processing
// rectangle's width at least), so that a run never stops half-way for want of memory.
void fill_rect_through(tpluginapi* api, int32_t image, int32_t layer, uint8_t* row, int32_t x1, int32_t y1,
                       int32_t x2, int32_t y2, uint32_t pixel);

struct tgradienttable;
// The table of the record's gradient (nil or without stops: every entry 0).
void host_gradient_table(const tpluginapi* api, tgradienttable& table);
