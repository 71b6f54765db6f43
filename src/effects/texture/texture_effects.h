// The texture plug-in's workers: Add pattern embosses the active pattern into the layer as
// brightness changes; Pointilize darkens the layer through a fixed pattern of round dots.
#pragma once
#include <array>
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

void worker_add_pattern(intptr_t n);
void worker_pointilize(intptr_t n);
// The options of Add pattern ("Amount:") and its prepare step on the GUI thread: the active
// pattern's pixels loaded, or an error without a pattern.
void add_pattern_options(tpluginapi* api);
void add_pattern_prepare(tpluginapi* api);

// The dot weights 0..3 of an 8 x 8 cell (symmetric), indexed [row][column].
extern const std::array<std::array<uint8_t, 8>, 8> pointilize_dots;
// The weight of pixel (x, y) of a rectangle whose left edge is x1.
int32_t pointilize_weight(int32_t x, int32_t y, int32_t x1);
