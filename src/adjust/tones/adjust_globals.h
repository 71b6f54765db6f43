// What every adjustment dialog shares: the procedure types the live preview runs, the image and
// window of the open dialog, the 8-bit lookup tables, the channel chosen in Levels and the
// Histogram window, the channel lists built at start-up, and the check of which pixel layouts an
// adjustment changes. GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;
struct timagerecord;

// Changes pixels x1..x2 of image row y of the layer (image coordinates) in place.
using tadjustrowproc = void (*)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
// Turns the dialog's values into adjust_lut at the start of every preview pass.
using tadjustprepareproc = void (*)(int32_t image, int32_t layer);

extern int32_t adjust_image;
extern int32_t adjust_newlayer;  // -1 when opened right after an adjustment layer was made
extern int32_t adjust_window;
// Index = old channel value, entry = new value; two further tables follow for the tone colours.
extern uint8_t adjust_lut[3 * 256];
// 1 every channel, 2.. one channel of the colour model.
extern int32_t adjust_channel;

// The channel lists: RGB (Levels for every model, Histogram for RGB and HDR), CMYK, Lab, grey.
extern tmenurecord* rgb_channels_menu;
extern tmenurecord* cmyk_channels_menu;
extern tmenurecord* lab_channels_menu;
extern tmenurecord* gray_channel_menu;
// The Histogram window's channel list for the image's colour model (the RGB list when unknown).
tmenurecord* histogram_channel_menu(const timagerecord& image);

// The layouts the one-step corrections and Curves change; the menus grey the others and the
// commands refuse them before any step.
bool curves_accepts(const timagerecord& image);       // 8-bit RGB and CMYK
bool autolevels_accepts(const timagerecord& image);   // 8 and 16 bits, every model but HDR
bool autocontrast_accepts(const timagerecord& image); // RGB and CMYK at 8 and 16 bits, HDR
bool autobalance_accepts(const timagerecord& image);  // 8-bit RGB
bool whitebalance_accepts(const timagerecord& image); // 8-bit Lab

// The image whose current layer an adjustment may change: in use, a current raster layer (or, when
// an adjustment layer's dialog is asked for, an adjustment layer), and no effect job running on it.
// Otherwise nil, with the reason shown when there is one.
timagerecord* adjustable_image(int32_t image, bool edit_layer = false);
// The bytes a pixel takes in the rows the layer routines give: the layout's, or 4 (v v v 0) while the
// mask or the selection is the edit target.
int32_t adjust_row_pixel_bytes(const timagerecord& image);
// Shows the refusal of a colour mode that the adjustment does not change.
void refuse_color_mode();
