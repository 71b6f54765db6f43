// Selection files (".gvs") and the transfers between the selection and the current layer's
// transparency or mask, and the selection made from the current web slice. GUI thread only.
#pragma once
#include <cstdint>

// Through the file selector.
void save_selection(int32_t image);
void load_selection(int32_t image);
// The file itself: false, with the file's message, when it cannot be written, or when it is not a
// selection file, its sides are outside 1..32767 or it is short (then nothing changed).
bool save_selection_file(int32_t image, const char* path);
bool load_selection_file(int32_t image, const char* path);

// The selection merged into the current layer's transparency (every layout's transparency byte),
// then dropped (kept for Reselect).
void save_selection_alpha(int32_t image);
// The selection made from the current layer's opacity (255 - T), from its mask, or from the
// rectangle of the image's current slice; inside an existing box only.
void load_selection_alpha(int32_t image);
void load_selection_mask(int32_t image);
void selection_from_slice(int32_t image);
