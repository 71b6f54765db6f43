// The live-effect engine: the table that gives every effect kind its name and procedures, the
// installing of those procedures into an effect record read from a file or a style, the growing of
// a changed rectangle by the reach of a layer's effects, and the accessors of an effect's working
// state. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/image_records.h"

constexpr int32_t liveeffect_kind_count = 24;  // kinds 0..23
constexpr int32_t liveeffect_last_kind = 23;

// One kind: the name the interface shows and its four procedures (nil where the kind has none).
struct tliveeffectkind {
  const char* name;
  teffectprepareproc prepare;
  teffectrowproc row;
  teffectreleaseproc release;
  teffectextentproc extent;
};

// Kinds 0..23. The layer styles (kinds 9-17 and 22, style_kinds.h) live in this library and stand in
// the table from the start; the adjustment and fill layers' kinds 1-8 and 18-21 get their row at
// init_proc3 (adjust/styles/adjust_setup.cpp). An entry without procedures renders nothing.
extern tliveeffectkind liveeffect_kinds[liveeffect_kind_count];

// Clears the record's four procedures; a kind 1..23 whose table entry has a procedure becomes the
// record's kind with the entry's procedures. Any other kind leaves the record's kind as it was.
// Callers pass a valid image, layer and effect number.
void install_liveeffect(int32_t image, int32_t layer, int32_t effect, int32_t kind);

// The rectangle of output pixels that a change of the layer's pixels inside x1..x2, y1..y2 (image
// coordinates, inclusive) may alter: grown by the extent of every effect of the layer, each effect
// prepared over its own reach (disabled ones too), then clamped to the image. A layer number
// outside the image gives the input unchanged.
void liveeffects_extent(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t& ex1, int32_t& ey1, int32_t& ex2, int32_t& ey2);

// Entry n (1-based) of an effect's working state: stores do nothing and reads give 0 for an image
// not in use, a layer, effect or entry out of range, or a missing array.
void set_effect_param(int32_t image, int32_t layer, int32_t effect, int32_t entry, int32_t value);
void set_effect_param_pointer(int32_t image, int32_t layer, int32_t effect, int32_t entry, void* value);
int32_t get_effect_param(int32_t image, int32_t layer, int32_t effect, int32_t entry);
void* get_effect_param_pointer(int32_t image, int32_t layer, int32_t effect, int32_t entry);
