// Rotation of the current layer by a free angle: a small "Rotate" dialog at the image window sets
// the angle while a dashed outline of the turned content box is drawn over the screen; OK samples
// the layer bilinearly into a new block that holds the whole turned content plus a one-pixel
// margin, centred where the content was. A right click, Cancel, Esc or the program's quit request
// end it without a change. Layers of 4-byte pixels only (8-bit RGB, and Lab with signed a and b);
// others get the colour-mode message. GUI thread only.
#pragma once
#include <cstdint>

// Degrees, -359..359; 0 at every start. A positive angle turns clockwise on the screen.
extern float rotate_angle;
// The dialog's window, 0 while closed.
extern int32_t rotate_window;

// Layer > Transform > "Rotate": works on current_image and its current layer; returns when the
// dialog is closed.
void image_rotate();
// Edit > Transform > "Rotate": the selected pixels lifted into their own layer, then image_rotate;
// one undo takes back turn and lift (or the lift alone when the rotation was cancelled).
void transform_rotate(int32_t image);

// Whether the image's layout is one the rotation takes (the menus grey "Rotate" elsewhere).
bool rotate_accepts(int32_t image);

// The work of OK: the layer turned by the angle (degrees). False, with nothing changed, for a
// layout other than 4-byte pixels, a turned block beyond 16000 pixels a side, a lack of memory or
// Esc during the work.
bool rotate_layer(int32_t image, int32_t layer, float degrees);
