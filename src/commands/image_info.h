// The Information window: one image's name, creation date, gamma, size and resolution, the memory
// it takes and its selection, the facts of a layer chosen from a list, and on a second page the
// EXIF entries read from its file. At most one window; it shows one image until it is opened for
// another. And "Count unique colors" of an 8-bit RGB image. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

struct tmenurecord;

// The window (0 while closed), the image it shows, the layer chosen (1 at opening) with the list of
// layer names, the page (1 "Information", 2 "EXIF") and the EXIF list's scroll position and maximum.
extern int32_t info_window, info_image, info_layer;
extern tmenurecord* info_layer_menu;
extern int32_t info_page, exif_scroll, exif_scroll_max;

// The texts of the window's lines. The packed creation date as "13.dec 2026, 20:51.26" ("unknown"
// for 0); the gamma by the image's gamma mode (one value, or red, green and blue, with 2 decimals;
// else "unknown"); the memory the image takes in kB (the display composite, the selection mask and
// every layer's pixels in the image's layout, twice for a layer with a mask), counted in 64 bits.
std::string info_date_text(uint32_t packed);
std::string info_gamma_text(int32_t image);
int64_t info_size_kb(int32_t image);
// "640x480, 72 DPI".
std::string info_resolution_text(int32_t image);

// Opens the window for the image, or brings it forward when it already shows that image.
void image_information(int32_t image);
// Close procedure: closes the window and frees the layer list.
void image_information_close();
// Paint procedures: the chosen layer's facts, and the EXIF list (every second row darkened).
void paint_imageinfo(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void paint_exiflist(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The number of distinct colours of the composite's pixels that are not fully transparent; -1 for
// an image that is not 8-bit RGB, or when the memory cannot give the table.
int64_t count_unique_colors(int32_t image);
// Counts and reports them ("This image has total %s of unique colors."), or says that the feature
// is only for 8-bit RGB images.
void image_countcolors(int32_t image);
