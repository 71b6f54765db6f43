// The colour sampler's list on the sampler page of the Tool options window: one entry per recorded
// sample (color_samples, tools/dispatch/measure_tools.h) with the image's name, its colour model,
// the point and the value in the image's own model and depth, and a swatch; a click takes an
// entry's colour as the foreground. The list belongs to the program, not to an image. GUI thread
// only.
#pragma once
#include <cstdint>
#include <string>

struct tcolorsample;

// The list's scroll offset and its largest value, in pixels.
extern int32_t sampler_scroll, sampler_scroll_max;

// The entry height and the wheel step of the list.
constexpr int32_t sampler_entry_height = 36;
constexpr int32_t sampler_wheel_step = 30;

// The list's painter over its screen rectangle.
void draw_color_readout(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A click at (x, y) relative to the list's top-left corner; returns once the left button is up.
void sampler_list_click(int32_t x, int32_t y);
// "Clear": empties the list.
void sampler_clear();
// The wheel over the list (key -1 up, -2 down), as the Tool options window's keys pass it.
void sampler_keys(int32_t key);
// The sampler page's controls, for the Tool options window's stream.
void add_sampler_page_objects();

// An entry's value text and swatch colour in the image's model and depth.
std::string sample_value_text(const tcolorsample& sample);
void sample_swatch(const tcolorsample& sample, uint8_t rgb[3]);
