// Settings of the Layers window, selections and the internal clipboard that the configuration
// file keeps. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

// "Clipboards": the most internal clipboard buffers (a 0 in the file is read as 10).
extern int32_t clipboard_max;
// "LayerPreview": thumbnails in the Layers window; "LayerSelectedColor" (1..2): the current layer's
// highlight, 1 soft light, 2 solid colour.
extern int32_t layer_preview;
extern int32_t layer_selectedcolor;
// "SelectionHilight": the selection highlight used by layer cut and paste.
extern int32_t selection_hilight;
// Not kept in the file: how a new selection combines with the old one (1 at start).
extern int32_t selection_mode;
