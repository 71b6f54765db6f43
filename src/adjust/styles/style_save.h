// Saving a layer's effect list as a layer style: a ".sty" file in the user folder's "Styles" (the
// program folder is read-only) and a new entry at the end of the style table, with the preview
// block the Live effects window shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/resources/resource_records.h"

// The bytes of a style file: "GSTY", version 1.3, the effect count, the preview block (int32 width,
// int32 height, width x height x 4 bytes) and each effect (kind, enabled, setting count, settings).
std::vector<uint8_t> style_file_bytes(const std::vector<uint8_t>& preview_block, const std::vector<tstyleeffect>& effects);

// The layer's effects as a style (kind, enabled, settings).
std::vector<tstyleeffect> style_effects_of(int32_t image, int32_t layer);

// Writes the style to the first free name "styleNNN.sty" from style_count + 1 on, never over a file
// that exists (through a temporary file renamed into place), and appends it to the style table
// named "style" + its number. Returns that number; 0 after the message "Failed to save style to %s"
// (the table unchanged).
int32_t style_save(int32_t image, int32_t layer, const std::vector<uint8_t>& preview_block);

// The preview block of a layer's effects, in two steps on a 64 x 64 RGB image slot p (its layer
// 1): the grey square with copies of the layer's effects, prepared; then the block (int32 width,
// int32 height, then R, G, B, T pixels) of that layer's effected rows over a grey checkerboard.
void style_preview_prepare(int32_t p, int32_t image, int32_t layer);
void style_preview_build(int32_t p, std::vector<uint8_t>& block);
