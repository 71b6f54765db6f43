// Layer masks: one byte per pixel over the layer (over the image for a layer without pixels), 0
// hides and 255 shows. Adding (filled, or made from the selection), removing, applying into the
// transparency, inverting, and the mask files (".gvm"). They work on the current layer of the
// image named (of the current image where no image is named). GUI thread only.
#pragma once
#include <cstdint>

// The size of the layer's mask: the layer's, or the image's for a layer without pixels.
void layer_mask_size(int32_t image, int32_t layer, int32_t& width, int32_t& height);
// Gives the layer a new enabled mask of that size filled with the byte; false (with the memory
// message) when the memory cannot give it. No history step.
bool make_layer_mask(int32_t image, int32_t layer, uint8_t fill);

// 255 "Show all", 0 "Hide all".
void addlayermask(int32_t fill);
void addlayermask_selection();
// Asks first.
void removelayermask();
void applylayermask(int32_t image);
void invertlayermask(int32_t image);
void savelayermask(int32_t image);
void loadlayermask(int32_t image);

// The mask file's bytes put into the current layer's mask (made when missing), after every check:
// false, with the file's message, when it is not a mask file, does not fit the layer or is short.
bool load_mask_file(int32_t image, const char* path);
bool save_mask_file(int32_t image, const char* path);
