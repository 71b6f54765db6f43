// The "Web tools" tool window: how the current slice is optimised for the web ("Optimize"), its
// colour table ("Color table"), its link, target, content and cell colour ("Slice") and the current
// image map's name, link and target ("Map"). The fields are the global web settings, loaded from the
// slice or map when another becomes current and written back into it at every paint. GUI thread
// only.
#pragma once
#include <cstdint>
#include <string>

// The window's outer width (fixed) and its height without any format options.
constexpr int32_t web_tools_width = 201;
constexpr int32_t web_tools_base_height = 173;

// Builds and opens the window; an open one stays as it is.
void open_web_tools();
// Keeps the window's client rectangle for the layout, closes it and frees the preset list.
void close_web_tools();
// Fits the window's height to 173 + the chosen format's options height.
void fit_web_tools();
// Adds the controls of web format `format`'s option items (1-based) from y on and answers the
// format's options height, max(0, final y - 125).
int32_t process_parameters(int32_t format, int32_t y);
// The options height process_parameters found for a format when the window was built; 0 for
// formats outside the list.
int32_t web_tools_options_height(int32_t format);
// The number the colours field shows fixed for the chosen format and palette, or "" while the field
// is editable ("Auto" and "Grayscale"). A 1-bit format shows "2" and sets the palette to
// "Black & White".
std::string web_colors_fixed_text();
