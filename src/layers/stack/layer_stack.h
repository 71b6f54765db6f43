// What every operation on an image's layer stack shares: the change epilogue that follows a
// change of layers or pixels, the removal of one layer record from the array, and the guard that
// makes pixel operations see layer pixels whatever the image's edit target says. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/rows.h"
#include "image/records/images.h"
#include "image/records/rows.h"

// The current layer of the image, or nil (no such image or layer).
tlayerrecord* current_layer_of(int32_t image);

// The image is modified with a new change stamp and the layer panels refresh; with rerender the
// whole image is composited again before this returns.
void layer_changed(int32_t image, bool rerender);

// Frees what layer n owns (the record stays); a native composite that was the layer's own buffer is
// dropped first, so it is never read after the free (the next render makes a new one).
void free_layer_data(int32_t image, int32_t layer);

// Frees layer n's data and closes the gap in the layer array (records above move down one place,
// the array shrinks by one record). The current layer keeps pointing at the same layer when it lay
// above n, and is lowered to the new count when it would lie beyond it.
void remove_layer_record(int32_t image, int32_t layer);

// The layer's cached content box is computed anew at its next use: its pixels moved within the
// block, which a change stamp of the same millisecond would not tell.
void forget_content_box(int32_t image, int32_t layer);

// The highest set id among the image's layers (0 when there is none).
int32_t highest_set_id(int32_t image);

// tpixeltarget (image/records/rows.h) keeps the edit target at the layer pixels for a scope.

// The memory message for a buffer of needed bytes that the tiled memory could not give.
void memory_message(int64_t needed);
// A plane of width x height bytes (rows of width) that reads as fill until written; false, with
// the memory message, when the tiled memory cannot give it.
bool alloc_byte_plane(tvbufferhandle& plane, int32_t width, int32_t height, uint8_t fill);
