// The selection of an image: a box in image pixels and one byte per box pixel (0 not selected ..
// 255 fully selected), the copy kept for Reselect, and the commands of the Select menu and the
// shortcuts that make, move and change it (select all, deselect, invert, reselect, flips, feather,
// grow, shrink, align, arrow moves). Grow, shrink and feather also work on a layer mask. Every
// command records its history step before it changes anything and refuses (nothing changed) when
// the step or a buffer cannot be had. GUI thread only.
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"

// Replaces the image's kept copy by a copy of its selection (empties it without a selection).
// False when the copy's buffer cannot be had (the memory message is shown; the old copy is gone).
bool keep_last_selection(int32_t image);
// The kept copy becomes the selection (one history step); nothing without a kept copy.
void reselect(int32_t image);
void selectall(int32_t image);
void deselect(int32_t image);
void invertselection(int32_t image);
void selection_flip_horiz(int32_t image);
void selection_flip_vert(int32_t image);
// on_mask false: the selection; true: the layer's mask (the edit target becomes the mask).
void selection_smooth(int32_t image, int32_t layer, bool on_mask);
void selection_grow(int32_t image, int32_t layer, bool on_mask);
void selection_shrink(int32_t image, int32_t layer, bool on_mask);
// Mode 1 centre, 2 horizontal centre, 3 vertical centre, 4 left, 5 right, 6 top, 7 bottom; on the
// current image.
void selection_align(int32_t mode);
// The box moves by (dx, dy) with a history step that keeps the distance.
void selection_move(int32_t image, int32_t dx, int32_t dy);
// The box grows to the union of itself and the image rectangle (new bytes 0).
void selection_extend_to_image(int32_t image);

// ---- Shared by the commands that make selections ----

// A selection over the image rectangle with every byte 0, made when the image has none; false
// (with the memory message) when its buffer cannot be had.
bool selection_ensure(int32_t image);
// Every byte of the image rectangle inside the box set to value.
void selection_fill_image_rect(int32_t image, uint8_t value);
// Frees the mask; the image has no selection afterwards.
void selection_drop(int32_t image);
// The end of a selection change: the panels refresh, the outline is rebuilt, the window redrawn.
void selection_changed(int32_t image);

// Greyscale dilation (grow) or erosion (shrink) of a plane of width x height bytes by the disc of
// radius 5 (the 81 offsets with dx*dx + dy*dy <= 25), edges replicated, into a new buffer; 0 when
// that buffer cannot be had.
tvbufferhandle morph_plane_disc5(tvbufferhandle plane, int32_t width, int32_t height, bool grow);
