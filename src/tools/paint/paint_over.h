// How paint of a colour and a transparency is laid over one pixel of the stroke's target, in every
// pixel layout, and which layout that is: the image's own while the layer pixels are edited, or the
// four-byte grey rows (v, v, v, 0) through which the row access shows a layer mask or the selection.
// The 8-bit rule is the row access's own over rule (image/records/pixel_rules.h); the 16-bit and
// float rule works in single precision. Lab a and b are signed at both depths. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/images.h"

struct tdabtarget {
  tpixellayout layout;
  int32_t model;          // the colour model whose rule applies; grey rows paint by the RGB rule
  int32_t grey_rows;      // -1 while a mask or the selection is the edit target
};

// The target rows of the image's edit target; false for an image not in use, a negative edit
// target or a layout without rules.
bool dab_target(int32_t image, tdabtarget& target);
// The rows of the image's own pixels, whatever its edit target (its layers and composite).
bool pixel_target(int32_t image, tdabtarget& target);
// True when the target's rows are pixels of four 8-bit bytes (8-bit RGB or Lab, or grey rows): the
// rows that the pattern, gradient, random-colour and full-colour sources paint.
bool four_byte_rows(const tdabtarget& target);

// Lays paint (a pixel of the target's layout whose transparency and spare bytes are not read) with
// transparency t (0 opaque .. 255 nothing) over pixel. The transparency stays one byte; spare
// bytes are kept.
void paint_over(const tdabtarget& target, uint8_t* pixel, const uint8_t* paint, int32_t t);
// The 8-bit RGB rule on a four-byte pixel, whatever the image's model: the sources of the paint
// modes put red, green and blue into the three colour bytes as they are.
void paint_over4(uint8_t* pixel, const uint8_t* paint, int32_t t);

// The active colour as paint for the target (which 1 foreground, 2 background): the colour's red,
// green and blue bytes from stroke_color for 8-bit RGB and grey rows, stroke_color_hdr for float
// channels, and the colour in the image's model and depth for the other layouts (16-bit channels
// are the 8-bit ones x 257). paint holds 16 bytes.
void active_paint(const tdabtarget& target, int32_t which, uint8_t* paint);
