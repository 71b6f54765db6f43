// The text tool's edit mode: the modal loop that runs from a click with the text tool (a new text
// box dragged out, or the visible text layer under the point opened) until the text is stored back
// into its layer (Escape, a quit request, a click on the Tools window or the bare desktop, the bar's
// accept button) or the edit is undone (the bar's cancel button). It owns keyboard and mouse
// meanwhile and draws its own blinking caret. GUI thread only.
#pragma once
#include <cstdint>

// Runs edit mode for the image at the clicked point (image pixels) and returns when it ends.
// Failures are reported by messages.
void edit_textlayer(int32_t image, int32_t x, int32_t y);

// While edit mode runs: true with the edited text box in image pixels (the canvas's cursor and
// overlay read it); false otherwise.
bool textedit_state(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// The tool options bar's two buttons while edit mode runs: accept and cancel.
void text_accept_button();
void text_cancel_button();

// The window of the character map, 0 while it is closed (clicks on it go through during edit mode).
extern int32_t charmap_window;

// The canvas-click part of edit mode, shared with its tests: the box corner or edge handle (1..8 in
// the order corners, then top, bottom, left and right middles) under the screen point, 0 for none.
int32_t textbox_handle_at(int32_t image, int32_t sx, int32_t sy);
// Follows the pressed left button with the edges the handle moves (x1, y1, x2, y2 follow flags);
// an edge dragged across the opposite one carries on as that edge, so the box stays ordered.
void textbox_drag_handle(int32_t image, int32_t layer, bool fx1, bool fy1, bool fx2, bool fy2);
