// The parts of controls that both the painter draws and the click dispatch hits, one rectangle
// each, so that a press lands on the part drawn there.
#pragma once
#include "gui/controls/object_reader.h"
#include "gui/surface/screen_clip.h"

// The arrow button at the right of drop-down lists, combo edit fields, colour and picker buttons.
inline tpixelrect object_arrow_part(const tobjectheader& h) {
  return {h.x2 - 15, h.y1 + 2, h.x2 - 2, h.y2 - 2};
}
// The up and down arrows of spin fields.
inline tpixelrect object_spin_up_part(const tobjectheader& h) {
  return {h.x2 - 8, h.y1 + 2, h.x2 - 2, h.y1 + 8};
}
inline tpixelrect object_spin_down_part(const tobjectheader& h) {
  return {h.x2 - 8, h.y1 + 9, h.x2 - 2, h.y2 - 2};
}
