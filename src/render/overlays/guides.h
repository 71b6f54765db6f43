// Guides: horizontal and vertical lines kept with each image in image pixels, dragged out of the
// rulers, moved with the move tool, created in bulk by the "Create guides..." dialog or around the
// current layer's content, and cleared; every change is one undo step "Guidelines". Also the styled
// lines that draw them.
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/resource_records.h"
#include "image/records/image_records.h"

// The guide kinds guide_horizontal (2) and guide_vertical (3) are the templates' (resource_records.h).

// Styled screen lines, clipped: 1 solid, 2 four on and four off, 3 every even pixel, 5 the
// "on" pixels of style 2 inverted; others draw nothing. The pattern is anchored to the screen.
void draw_hguide(int32_t x1, int32_t x2, int32_t y, int32_t style, int32_t pixel);
void draw_vguide(int32_t x, int32_t y1, int32_t y2, int32_t style, int32_t pixel);

// Appends a guide to the image's list.
void append_guide(int32_t image, int32_t kind, int32_t position);
// The 1-based number of the guide within "SnapPrecision" screen pixels of the screen point, the
// last in list order; 0 for none or while guides are hidden.
int32_t guide_at(int32_t image, int32_t x, int32_t y);
// Drags new guides out of the rulers until the left button is released: where 1 the ruler corner
// (a horizontal and a vertical guide), 2 the top ruler (horizontal), 3 the left ruler (vertical).
void guide_drag_new(int32_t image, int32_t where);
// Drags the guide under the pointer; false when there is none.
bool guide_drag(int32_t image);
// The Clear guides command: asks whether to clear the active image's or every image's guides.
void clearguides();
// Clears the image's guides with an undo step; false (nothing recorded) when it has none.
bool clear_image_guides(int32_t image);
// Guidelines > "Create from layer": four guides framing the current layer's content (its pixels
// that are not fully transparent, the box Slice and Image map > "Create from layer" take):
// horizontal at its top row and below its bottom row, vertical at its left column and right of its
// right column, appended to the image's guides as one undo step "Guidelines". Nothing without an
// image or when the history cannot record the step.
void guides_from_layer(int32_t image);

// The positions that "Create guides..." makes along a side of the given size: mode 1 count evenly
// spaced guides, 2 one every spacing pixels from 0, 3 one at the distance.
std::vector<int32_t> guide_positions(int32_t size, int32_t mode, int32_t count, int32_t spacing, int32_t distance);

// The "Create guides..." dialog's state, kept between openings, per direction (0 horizontal, 1
// vertical), and its "Clear existing guides".
struct tguidedialogside {
  int32_t enabled;
  int32_t mode;  // 1 evenly spaced, 2 every N pixels, 3 one at a distance
  int32_t count;
  int32_t spacing;
  int32_t distance;
};
extern tguidedialogside guide_dialog_sides[2];
extern int32_t guide_dialog_clear;
extern int32_t guide_dialog_window;
// Opens the dialog for the current image; its OK adds the guides with one undo step.
void createguides();
void createguides_ok();
void createguides_cancel();
