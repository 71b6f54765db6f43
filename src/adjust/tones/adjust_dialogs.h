// What the small adjustment dialogs share: the window opened centred with its close procedure, the
// opening checks (layout, adjustment-layer kind), the row buffer they read layer rows into, and the
// layouts each of them changes (the menus grey the others and the dialogs refuse them before any
// step). GUI thread only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "adjust/tones/adjust_globals.h"
#include "adjust/tones/live_preview.h"

// A modal dialog window of the client size (place_window), its close procedure set; 0 when none.
int32_t adjust_dialog_window(int32_t width, int32_t height, std::string_view title, int32_t flags,
                             void (*close_proc)());
// The image a dialog opens on: adjustable_image, then on a raster layer the layout test (refused
// with the message), on an adjustment layer (edit_layer) only the dialog's own effect kind (0: no
// layer editing). Sets adjust_image and adjust_newlayer. Nil: do nothing.
timagerecord* adjust_dialog_image(int32_t image, bool edit_layer, bool (*accepts)(const timagerecord&),
                                  int32_t layer_kind);
// Row x1..x2 of image row y of the layer read into a buffer kept for the dialogs (room for
// adjust_row_pixel_bytes per pixel); write it back with layer_put_row.
uint8_t* adjust_dialog_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
// Shows the open dialog (adjust_window) with its objects and runs its live preview until it
// closes: ints are int32 values watched, singles float ones.
void adjust_dialog_run(int32_t image, tadjustrowproc row, tadjustprepareproc prepare, void (*objects)(),
                       std::initializer_list<void*> ints, std::initializer_list<void*> singles = {});
// True when the current layer of the open dialog is an adjustment layer (its settings, not its
// pixels, are what the dialog changes).
bool adjust_dialog_on_layer(int32_t image);

// The layouts each dialog changes.
bool hue_accepts(const timagerecord& image);         // 8-bit RGB, HDR
bool balance_accepts(const timagerecord& image);     // RGB at 8 and 16 bits, HDR
bool contrast_accepts(const timagerecord& image);    // RGB, CMYK, grey at 8 and 16 bits
bool gamma_accepts(const timagerecord& image);       // RGB, grey at 8 and 16 bits, 8-bit CMYK, HDR
bool exposure_accepts(const timagerecord& image);    // every layout
bool desaturate_accepts(const timagerecord& image);  // RGB at 8 and 16 bits, HDR, Lab
bool invert_accepts(const timagerecord& image);      // RGB, CMYK, grey at 8 and 16 bits
bool bilevel_accepts(const timagerecord& image);     // threshold and posterize: 8-bit RGB
bool tonecolors_accepts(const timagerecord& image);  // RGB at 8 and 16 bits, HDR
