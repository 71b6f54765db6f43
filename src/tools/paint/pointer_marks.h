// Pointer feedback drawn straight onto the screen over an image window, outside the window's own
// painting, and taken away by putting back what it covered (or by inverting twice): the outline of
// the active brush under the pointer while a painting tool is chosen, the two marks on the rulers
// at the pointer's position, and the cross-hair at the stamp tool's clone source. The main loop's
// hover handling calls them on every pointer move; the painting stroke calls the ruler marks and the
// cross-hair during its drag. GUI thread only; the saved screen blocks are valid only while nothing
// else has drawn over them.
#pragma once
#include <cstdint>

// The brush outline at screen point (x, y), for the current tool and image: drawn inside the
// image's picture, the previous one taken away first. Off a painting tool, without brushes, over
// another window or a web view other than Original, the outline is hidden instead; with the
// pointer off the picture the last outline stays.
void brushcursor_show(int32_t x, int32_t y);
void brushcursor_hide();
// The canvas of the window was painted anew inside the screen rectangle, where no other window
// covers it: there the pixels kept under the outline become the new ones, and the outline is drawn
// over them again, so that taking it away later puts back the canvas as it is now.
void brushcursor_repainted(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The marks at the pointer on the left and top rulers (while rulers are shown); the previous ones
// are put back first while their window has not moved or changed size.
void draw_rulermarks(int32_t x, int32_t y);
// The cross-hair at the clone source that the pointer at (x, y) would copy from (inverted screen
// pixels, 11 each way), with the one drawn before inverted back.
void clonesource_show(int32_t x, int32_t y);
void clonesource_hide();

// The two ruler-mark pictures in the built-in pictures' stored form (3 x 5 for the left ruler,
// 5 x 3 for the top ruler), our own drawing.
extern const uint8_t left_ruler_mark[12 + 15];
extern const uint8_t top_ruler_mark[12 + 15];
