// The undo store: every editing operation records what it is about to change as one step in the
// history of its image (undo_history, image/records/images.h), and Undo takes the newest step, or
// the newest group of steps, back. A history is a plain stack: no redo, no limit on steps or
// memory. A step owns a snapshot (a zero-filled image record) holding what its kind saved: pixel
// buffers of the tiled memory, marked oldest so that they are swapped out first, and heap copies
// of lists. Nothing is shared with the image.
//
// A step that needs a buffer the tiled memory cannot give (every handle in use, or a swapped page
// that cannot be read back) is not recorded: the memory message is shown, the history stays as it
// was and the recorder returns false; the caller then refuses its operation.
//
// GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "image/records/images.h"

// The kinds of step: what recording saves and undoing puts back. Kinds above 22 are kept like 0.
enum tundokind : int32_t {
  undo_kind_none = 0,              // nothing (merge down records it for the lower layer)
  undo_kind_pixels = 1,            // a rectangle of the layer, its mask or the selection (edit target)
  undo_kind_layer_moved = 2,       // the caller writes the distance into the saved layer's x, y
  undo_kind_layer_added = 3,       // recorded after the layer was added and made current
  undo_kind_layer_removed = 4,     // the whole layer: properties, pixels, mask, live effects
  undo_kind_layer_replaced = 5,    // properties, pixels and mask of one layer
  undo_kind_layer_rotated_left = 6,
  undo_kind_layer_rotated_right = 7,
  undo_kind_mask_added = 8,
  undo_kind_mask_removed = 9,      // the mask and its flags
  undo_kind_whole_image = 10,      // size, layout, profiles, selection, slices, maps, every layer
  undo_kind_all_rotated_right = 11,
  undo_kind_all_rotated_left = 12,
  undo_kind_maps = 13,
  undo_kind_slices = 14,
  undo_kind_selection = 15,
  undo_kind_effects = 16,          // a layer's live effects
  undo_kind_layer_properties = 17, // blend mode, transparency, locks
  undo_kind_paths = 18,
  undo_kind_text = 19,             // a text layer's properties and text record; then after_undo
  undo_kind_guides = 20,
  undo_kind_selection_moved = 21,  // the caller writes the distance into selection_x, selection_y
  undo_kind_html = 22,
};
constexpr int32_t undo_kind_count = 23;

// Pushes one step of the kind for the layer (kinds 3, 6, 7, 8 and 10 take the current layer) and
// saves what the kind needs. The rectangle (inclusive image pixels) is used by kind 1 only and is
// clipped to the image. False, with the memory message shown and the history unchanged, when the
// tiled memory cannot give a buffer the step needs; the caller must then refuse its operation.
bool undo_add_rect(int32_t image, int32_t layer, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   std::string_view description);
// undo_add_rect with the rectangle 0, 0, 0, 0, for the kinds that need none.
bool undo_add(int32_t image, int32_t layer, int32_t kind, std::string_view description);
// A pixel step (kind 1) of the layer's whole rectangle, for a caller about to overwrite every byte
// of some pages of the layer's pixel buffer (one byte a page, as vbuffer_clone_handing_over takes
// them): when the step keeps the whole buffer, those pages are handed to the step instead of
// being copied, and read as the buffer's fill pattern until the caller writes them; `kept` is then
// the step's buffer, where the caller finds the bytes the layer had (it must not change it).
// Otherwise (an edit target other than the layer, a layer not wholly in the image) the step is
// undo_add_rect's and `kept` is 0.
bool undo_add_layer_overwriting(int32_t image, int32_t layer, const std::vector<uint8_t>& overwritten,
                                std::string_view description, tvbufferhandle& kept);

// Takes back the newest step and, as its span says, the steps below it; marks the image modified
// with a new change stamp and sets layers_changed. Returns the rectangle that needs re-rendering
// (x1 > x2 when nothing does). With an empty history it returns at once and leaves the four
// values untouched.
void undo_step(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// Frees the newest step of the image (the step number is always the step count) and pops it.
void undo_free_step(int32_t image, int32_t step);
// Frees every step, newest first, and leaves the history empty.
void undo_clear(int32_t image);
// The newest step, for the callers that fold steps (span), write a moved distance into its
// snapshot or set its after-undo procedure right after recording; nil for an empty history.
tundostep* undo_newest_step(int32_t image);

// The rectangle grown by how far the layer's live effects reach (each effect's extent procedure,
// or the rectangle itself), every effect's prepare procedure run on its area, clamped to the image.
void undo_effects_extent(int32_t image, int32_t layer, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// The store's own rows, for the edit target given (0 layer pixels in the image's layout, 1 the
// layer's mask, 2 the selection; mask and selection rows are one byte a pixel). The reader gives
// 255 wherever the row leaves the layer (and a whole row of 255 when the layer is not one of the
// image's); the selection is read only where the layer covers the row and part of the range. The
// writer clips to the layer and replaces pixels without the selection's softening, keeping the
// channels that the active channel protects and a locked transparency; mask bytes go only where
// the selection covers the pixel (when the image has a selection).
void undo_get_row(int32_t image, int32_t layer, int32_t target, int32_t x1, int32_t y, int32_t x2,
                  uint8_t* destination);
void undo_put_row(int32_t image, int32_t layer, int32_t target, int32_t x1, int32_t y, int32_t x2,
                  const uint8_t* source);
