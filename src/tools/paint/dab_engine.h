// The machinery all dab families share: the active brush's stamp, the same-point test, the fade
// amount and the step of dab_counter, and the one dab routine behind the brush, spray and airbrush
// families of every paint mode. A dab lays the stamp centred on an image point: its top-left pixel
// at (x - width div 2, y - height div 2); each stamp row reads one image row piece into the row
// buffer, paints it and writes it back through the row access, which clips to the layer and applies
// the selection and the locks. GUI thread only; dabs are not re-entrant.
#pragma once
#include <cstdint>

#include "tools/paint/paint_state.h"

// The stamp of the active brush: width x height coverage bytes, or four bytes a pixel (red, green,
// blue, transparency) for a full-colour brush.
struct tstamp {
  const uint8_t* pixels;
  int32_t width, height;
  bool colour;
};
// False when there is no brush to stamp with.
bool active_stamp(tstamp& stamp);

// True when (x, y) is the previous dab's point (the dab then does nothing); otherwise the point
// becomes the previous one.
bool repeats_last_dab(int32_t x, int32_t y);
// round(brush_fadeout / 10 x dab_counter) in extended precision; 0 while fading is off.
int32_t fade_amount();
// After a dab was laid: dab_counter grows by brush_spacing + 1.
void count_dab();

// How a family weighs each stamp byte c before the fade: the brush as it is, the spray by a fresh
// random share (round(c x r / 255), one draw per covered pixel), the airbrush by its fixed flow
// (round(c x 32 / 255)) and without the same-point test.
enum tdabflow : int32_t { flow_brush = 0, flow_spray = 1, flow_airbrush = 2 };
constexpr int32_t flow_count = 3;
// The sources: the paint modes 1..6 (paint_state.h), and the full-colour brush's own pixels.
constexpr int32_t source_full_color = 7;

// One dab of the family with the source at (x, y). The sources other than "Color" paint only rows of
// four 8-bit bytes (four_byte_rows of paint_over.h); on other rows the dab does nothing.
void lay_dab(int32_t flow, int32_t source, int32_t x, int32_t y);
