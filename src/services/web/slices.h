// Web slices: the list of rectangles of an image that save for web writes as pictures of their own,
// each with its output format, palette settings, file name and cell texts. Adding, removing and
// selecting slices, naming their files, and the Image menu's Slice commands (clear, from the current
// layer, from the guides). Every change of the list marks the image modified; the menu commands
// record one undo step (kind 14) first. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The web tools' dither amount in per cent, not kept in the configuration (save for web reads it
// through web_dither_amount_ptr); new slices take it and selecting a slice loads it.
extern int32_t web_dither_amount;

// Appends a slice with the web settings' defaults and makes it current; nothing for a reversed
// rectangle, one wholly outside the image or one equal to an existing slice. The rectangle is
// clamped to the image. No undo step: callers record it.
void image_slice_add(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Removes slice n with what it owns; the current slice stays within 1..count (0 when none is left).
void image_slice_delete(int32_t image, int32_t slice);
// Makes the slice current and loads its settings into the web settings; with redraw set, the image
// window and the Web tools window follow.
void image_slice_select(int32_t image, int32_t slice, int32_t redraw);
// The slice's file name for web format f (1-based into web_formats): the image name without its
// extension, kept to A-Z a-z 0-9 . _ -, then "s", the slice number and the format's extension.
void set_slice_filename(int32_t image, int32_t slice, int32_t web_format);
// The file name that set_slice_filename gives for an image name, a slice number and an extension
// list ("*.gif" or "*.jpg,jpe,jpeg").
std::string slice_file_name(std::string_view image_name, int32_t slice, std::string_view extensions);

// Image > Slice: "Clear slices", "Create from layer", "Create from guides".
void image_slice_clear(int32_t image);
void image_slice_fromlayer(int32_t image);
void image_slice_fromguides(int32_t image);

// Marks the image changed for the overlays and the compositor: modified, a new change stamp,
// layers_changed, and its window redrawn.
void web_image_changed(int32_t image);
