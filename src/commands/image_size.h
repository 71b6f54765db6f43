// The size dialog of Image > "Image size", Image > "Canvas size", Layer > Transform > "Resize" and
// Edit > Transform > "Resize", and its work: resampling every layer (or the current one) with the
// chosen remapping, or a new canvas that places the old content by the alignment cell. The dialog
// is modeless: image_size shows it and returns; OK closes it and then works. Every size is held to
// 1..16000 pixels; a change that would take a layer outside that changes nothing. GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

extern int32_t imagesize_image;
extern int32_t imagesize_whole;      // -1 whole image, 0 current layer
extern int32_t imagesize_stretch;    // "Stretch image"
extern int32_t imagesize_constrain;  // "Constrain image proportions"
extern int32_t imagesize_align;      // alignment cell 1..9, row by row from the top left
extern int32_t imagesize_method;     // remapping item: 1 none, 2 bilinear, 3 box average
extern tmenurecord* imagesize_methods;
extern int32_t imagesize_window;  // 0 while closed
extern int32_t imagesize_prev_width, imagesize_prev_height;
extern float imagesize_width_mm, imagesize_width_cm, imagesize_width_in;
extern float imagesize_height_mm, imagesize_height_cm, imagesize_height_in;

// Opens the dialog on the image (whole: the image, else its current layer; canvas: Canvas size).
void image_size(int32_t image, bool whole, bool canvas);
// Edit > Transform > "Resize": the selected pixels lifted into their own layer, then the dialog on
// that layer (the lift is one undo; the resize, done later, is one of its own).
void transform_resize(int32_t image);

// Dialog procedures.
void image_size_fields(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void image_size_anchor(int32_t x, int32_t y);
void image_size_double();
void image_size_halve();
void image_size_close();
void apply_image_size();

// The field rule that image_size_fields runs on each repaint: the unit sizes and the pixel sizes
// brought into step, then the constrain rule; every size held to 1..16000.
void image_size_field_rule();

// The offset of content size `size` placed in `new_size` by the alignment cell (1..9), along x
// (horizontal true) or y: 0, new_size div 2 - size div 2, or new_size - size.
int32_t alignment_offset(int32_t cell, int32_t size, int32_t new_size, bool horizontal);

// The work of OK for the image: size, method, stretch as the globals say. Shared with the tests.
void resize_image(int32_t image, bool whole, int32_t new_width, int32_t new_height, bool stretch, int32_t method);
