// What opening and saving images need of the units above the plug-in host (colour management, live
// effects, image commands, web output) and what they share with the image browser: procedure
// variables that those units' set-ups fill, nil until then. A nil hook does nothing (or gives the
// neutral answer named beside it), so files open and save before those units exist. GUI thread
// only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// ---- Colour management ----

// Colour-manages a freshly opened image with the named profile, or by the management policy when
// the name is empty. Filled by the program entry's hand-over (hand_over_to_startup,
// program/composition_root.cpp) with colour management's manage_opened_image (color/color_setup.h).
extern void (*image_mgmt_apply_hook)(int32_t image, std::string_view profile_name);

// ---- Image commands ----

// The turns of a photo by its EXIF orientation use the undo store's image_rotate_left_hook and
// image_rotate_right_hook (image/undo/undo_hooks.h).
// The New image dialog's resolution (dots per inch); nil: 72. Filled by the program's entry
// (hand_over_to_startup, program/composition_root.cpp) with the New image dialog's newimage_dpi
// (commands/newimage.h).
extern const int32_t* newimage_dpi_ptr;

// ---- Web output ----

// Names a slice's output file for a web output type (1-based into web_formats). Filled by the web
// output's set-up (web_output_setup, services/web/web_setup.cpp).
extern void (*set_slice_filename_hook)(int32_t image, int32_t slice, int32_t web_format);
// The web tools' dither amount in per cent (not kept in the configuration); nil: 100. Filled by the
// web output's set-up (web_output_setup, services/web/web_setup.cpp).
extern const int32_t* web_dither_amount_ptr;
// The bytes a lossy slice was encoded to by the last optimisation, while the image and the slice
// are unchanged since: save for web writes them as they are, so the file is the one the estimate
// measured and the preview decoded (encoding the decoded preview again would lose more). False:
// the slice's plug-in writes it. Filled by the web output's set-up (web_output_setup,
// services/web/web_setup.cpp).
extern bool (*web_slice_stream_hook)(int32_t image, int32_t slice, std::string& bytes);

// ---- The image browser's thumbnail request ----

// Set by the image browser's thumbnail loaders around their calls of image_open (0, 0, 0, 0):
// thumbnail_request -1 while a reduced picture of at most thumbnail_width x thumbnail_height is
// wanted. The loaders read the slot's in-use flag and layer count afterwards.
extern int32_t thumbnail_request;
extern int32_t thumbnail_width;
extern int32_t thumbnail_height;
