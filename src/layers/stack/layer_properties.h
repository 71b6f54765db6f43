// The "Layer properties" dialog ("Frame properties" in an animation): the current layer's name,
// position relative to the image, opacity, blend mode, visibility and mask visibility, edited live.
// Every paint of its position preview writes the dialog's values into the layer and has the image
// re-rendered in the background; OK and the close button keep the changes. No history step is
// recorded. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// The dialog's state while it is open: the image and layer it edits, the name, relative X and Y,
// opacity in per cent, blend code, and its window.
extern int32_t properties_image, properties_layer;
extern string255 properties_name;
extern int32_t properties_x, properties_y, properties_opacity, properties_blend;
extern int32_t properties_window;

// Opens the dialog for the current layer of the current image (X from minus the layer's width to
// the image's width, Y likewise, opacity 0..100).
void layer_properties();
// The preview's paint procedure (its screen rectangle): the layer's place in the image, then the
// values the user changed written into the layer (only those: a value merely shown, such as the
// whole percent of a transparency of 1, is not written back).
void layer_properties_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// OK and the close button: closes the dialog, stores the name and, when anything changed, marks the
// image modified with a new change stamp; the layer panels refresh.
void apply_layer_properties();
