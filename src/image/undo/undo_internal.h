// What the files of the undo store share: the context a kind records and restores in, the table
// of kinds, the dirty rectangle of the undo in progress and the saved-layer helpers.
#pragma once
#include <cstdint>

#include "image/undo/undo_store.h"

// One kind at work: the image, the step's layer, the snapshot being filled or read, and (while
// recording) the rectangle of kind 1.
struct tundocontext {
  int32_t image;
  timagerecord& record;
  int32_t layer;
  timagerecord& snapshot;
  tundostep* step;  // nil while recording
  int32_t x1, y1, x2, y2;
};

// A kind's two procedures. record returns false when the tiled memory could not give a buffer
// (after noting its size with undo_note_missing_buffer); restore puts back what record saved,
// taking the snapshot's buffers and lists over, and widens the dirty rectangle.
struct tundokindprocs {
  bool (*record)(tundocontext& c);
  void (*restore)(tundocontext& c);
};
// Entry k for kind k, 0..22.
extern const tundokindprocs undo_kinds[undo_kind_count];

// ---- Dirty rectangle of the undo in progress (image pixels) ----

void undo_grow_dirty(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void undo_grow_dirty_whole(const timagerecord& r);
// The effect extent of the whole image for the layer (which also re-prepares its effects).
void undo_grow_dirty_effects(int32_t image, int32_t layer);
// Set by the whole-image kind: the window is placed anew at the fitting zoom after the undo.
extern bool undo_replace_window;

// ---- Recording failures ----

// Notes the size of a buffer the tiled memory could not give; returns false for the recorder.
bool undo_note_missing_buffer(int64_t bytes);

// ---- Saved layers (undo_layers.cpp) ----

// count zero-filled saved layers in the snapshot (replacing none: the snapshot has none yet).
tlayerrecord* undo_new_saved_layers(timagerecord& snapshot, int32_t count);
// Every field but the buffers, live effects, expanded flag, thumbnails, object mark and random id;
// the text record deep-copied.
void undo_save_properties(const tlayerrecord& from, tlayerrecord& to);
// The live effects (copies, no working state) and the expanded flag.
void undo_save_effects(const tlayerrecord& from, tlayerrecord& to);
// Clones of the pixel and mask buffers; false when a clone could not be made.
bool undo_clone_buffers(const tlayerrecord& from, tlayerrecord& to);
// Putting back: the saved properties replace the layer's (its text record freed, the saved one
// taken over); the layer's effects are freed and the saved ones taken over; the layer's buffers
// released and the saved ones taken over.
void undo_put_back_properties(tlayerrecord& saved, tlayerrecord& layer);
void undo_put_back_effects(int32_t image, int32_t layer, tlayerrecord& saved);
void undo_put_back_buffers(timagerecord& r, tlayerrecord& saved, tlayerrecord& layer);
// The layer's pixel buffer released and the kept one taken over (kept becomes 0).
void undo_take_pixels(timagerecord& r, tlayerrecord& layer, tvbufferhandle& kept);
// A layer without pixels added as layer `at` (add_layer above layer at - 1), then given everything
// the saved layer holds, its random id included. Returns its number (0 when none could be added).
int32_t undo_insert_layer(int32_t image, int32_t at, tlayerrecord& saved);
// Releases and frees what the snapshot's saved layers hold, and the array.
void undo_free_saved_layers(timagerecord& snapshot);

// The pages undo_add_layer_overwriting hands to the pixel step it records (nil otherwise), and the
// step's buffer that took them (set by the pixel kind, 0 when it kept no whole buffer).
extern const std::vector<uint8_t>* undo_overwritten_pages;
extern tvbufferhandle undo_pages_taken_into;

// ---- Kinds shared by the whole-image kind, and the kinds of their own files ----

bool undo_record_pixels(tundocontext& c);  // kind 1 (undo_rows.cpp)
void undo_restore_pixels(tundocontext& c);
bool undo_record_whole(tundocontext& c);  // kind 10 (undo_whole.cpp)
void undo_restore_whole(tundocontext& c);
bool undo_record_selection(tundocontext& c);  // kind 15
void undo_restore_selection(tundocontext& c);
bool undo_record_maps(tundocontext& c);  // kind 13
void undo_restore_maps(tundocontext& c);
bool undo_record_slices(tundocontext& c);  // kind 14
void undo_restore_slices(tundocontext& c);
