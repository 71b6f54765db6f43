// The image slot a file is read into: made ready before the plug-in runs, checked when it is done,
// and given back whole when the read failed, was refused or was cancelled, so that nothing a
// plug-in or a backup reader left in the slot outlives it. GUI thread only.
#pragma once
#include <cstdint>

// Zeroes slot n and gives it the state a reader starts from: not in use, no layers, RGB with 4
// channels of one byte, 72 DPI across and the New image dialog's resolution down, view tab 1,
// Layers-window display fields -1, HDR factors 1.0, change stamp now.
void prepare_image_slot(int32_t image);

// Frees everything slot n owns (free_image of the documents unit: layers, selection, composites,
// lists, profiles, history), also when the reader never marked it in use, and zeroes its record.
void release_image_slot(int32_t image);

// True when the slot holds what a successful read leaves: in use, at least one layer, a colour
// model and depth whose pixel layout agrees with the record's channel count and bytes per pixel,
// and every layer at most 16000 pixels a side with a pixel buffer of its size (layer sets and
// adjustment and fill layers may have none).
bool image_slot_sound(int32_t image);
