// What the standard dialogs' own event loops share: one pass of waiting in the event pump with the
// hover highlight and bubble help (as the question boxes wait, without idle tasks), and the close
// procedure that leaves the closing to the dialog's loop. GUI thread only.
#pragma once
#include <cstdint>

// Tracks the hover highlight, waits in the event pump for the next events and shows the bubble
// help once the pointer has rested for a slow tick. True when the timer ticked during the wait
// (the loop may do its timed work); input that came is left in the input state. With may_sleep
// false it only looks: when no event waits it returns false at once and changes nothing. A loop
// that reads no keys passes keys_read false: a key typed meanwhile stays queued for the loop that
// reads keys, and the wait still sleeps instead of turning round on it.
bool dialog_pass(bool may_sleep = true, bool keys_read = true);

// Pumps events until the left button is up.
void wait_left_release();

// Runs a pop-up's loop until its window closes: the wheel moves first_row by a row (down for a
// wheel turned towards the user) within 0 .. max_row and redraws; a left press inside goes to the
// window, one outside (and, with right_closes, a right press anywhere) ends the loop, as does a
// quit request. The window may still be open afterwards; the caller closes it.
void run_popup(int32_t window, int32_t& first_row, int32_t max_row, bool right_closes);

// A close procedure that does nothing: the dialog's loop reads the close button through
// activated_object and closes its window itself.
void leave_closing_to_loop();

// True when the point lies in the window's rectangle.
bool point_in_window(int32_t window, int32_t x, int32_t y);
