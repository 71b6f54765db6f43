// Selection by colour range: the picked colours (kept across uses and images), the fuzziness and
// the way the result joins the current selection; a pixel of the composite matching a picked colour
// (mean channel distance d within the fuzziness F) is selected with 255 - round(255 / max(F, 1) x d),
// the first matching colour deciding. 8-bit RGB and Lab only. GUI thread only.
#pragma once
#include <cstdint>

constexpr int32_t colorrange_max_colors = 256;

struct tcolorrangecolor {
  uint8_t red, green, blue;
};

extern int32_t colorrange_image;
extern int32_t colorrange_fuzziness;  // 0..127, 15 at start
extern int32_t colorrange_mode;       // 1 create new, 2 add to existing, 3 subtract, 4 invert
extern tcolorrangecolor colorrange_colors[colorrange_max_colors + 1];  // 1-based
extern int32_t colorrange_count;
extern int32_t colorrange_first;
extern int32_t colorrange_current;

// Appends a colour unless 256 are held or it is held already; false when not taken.
bool colorrange_add(uint8_t red, uint8_t green, uint8_t blue);
// The value of a pixel: false when no picked colour matches.
bool matchcolor(uint8_t red, uint8_t green, uint8_t blue, uint8_t& value);
bool colorrange_match(uint8_t red, uint8_t green, uint8_t blue);
// The OK button: closes the dialog (when open) and works on colorrange_image.
void apply_colorrange();

// ---- The dialog ----

// The open dialog's window; 0 while it is closed.
extern int32_t colorrange_window;
// Opens the dialog on the image (the mode starts at "Create new"); brings it forward when open.
void selectcolorrange(int32_t image);
// Cancel and the close button: the dialog closes and nothing changes.
void colorrange_close();
// The "+" button: each left click on an image window takes the composite's colour under it, until a
// left click on the dialog or a right click.
void colorrange_pick();
// The list's, the values' and the preview's painters (screen corners of their areas), the list's
// click (the swatch under it becomes current) and "Remove" (the current colour leaves the list).
void colorrange_list_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void colorrange_list_click(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void colorrange_values_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void colorrange_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void colorrange_remove();
