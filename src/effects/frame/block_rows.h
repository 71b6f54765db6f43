// Effects defined pixel by pixel through the host's one-pixel procedures whose rows of blocks (or
// tiles) touch only their own rows: with plain pixels (fx_plain_pixels, effects/frame/row_bands.h)
// the rows of blocks go to the plug-in's threads, each reading a row of blocks' rows once into
// memory, making the blocks there in the effect's order through get and put (put drops what the
// one-pixel writer drops off the layer) and putting the rows once, which leaves the same bytes.
#pragma once
#include <cstdint>
#include <cstring>

#include "effects/frame/row_bands.h"

// The rows top .. top + rows - 1 of one row of blocks, columns x1 .. x1 + span - 1, in memory.
struct tfxblockrows {
  const tfxrun* run;
  int32_t top, rows, x1;
  int64_t span;
  uint8_t* pixels;
  uint8_t* at(int32_t x, int32_t y) const { return pixels + ((int64_t(y) - top) * span + (int64_t(x) - x1)) * 4; }
  void get(int32_t x, int32_t y, uint8_t* p) const { std::memcpy(p, at(x, y), 4); }
  void put(int32_t x, int32_t y, const uint8_t* p) const {
    if (fx_on_layer(*run, x, y)) std::memcpy(at(x, y), p, 4);
  }
};

// Rows of blocks k = 0 .. count - 1, row k being the rows y1 + k height .. + height - 1 over columns
// x1 .. x1 + span - 1: each made by make(context, rows), progress reported as row k of total, on
// threads threads (0: one per processor; the plug-in's own setting). Without memory nothing is
// written.
void fx_block_rows(const tfxrun& run, int32_t threads, int32_t height, int32_t count, int32_t total, int64_t span,
                   const void* context, void (*make)(const void* context, const tfxblockrows& rows));
