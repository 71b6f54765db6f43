// What the object painter's stream walk hands to the painters of the single object types.
#pragma once
#include <cstdint>

#include "gui/controls/object_reader.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/window_table.h"

struct tpaintcontext {
  int32_t window;
  twinrecord* record;
  tpixelrect client;      // the object area on the drawing target
  int32_t screen_dx;      // screen position = drawing-target position + (screen_dx, screen_dy)
  int32_t screen_dy;
  int32_t paint_x1, paint_y1;  // the window's top-left corner on the drawing target
  int32_t button_counter;      // push buttons shown so far, the record at hand included
};

// Paints one record (not a structural one) at its decoded rectangle; the object cursor is at its
// payload. Types the painter does not know draw nothing.
void paint_object(tpaintcontext& context, const tobjectheader& header);

// The "grey" of greyed captions and the grey of greyed field texts.
int32_t grey_color();
int32_t field_grey_color();
