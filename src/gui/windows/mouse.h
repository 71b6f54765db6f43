// The GUI library's view of the pointer: position, the three buttons (with a throttled variant that
// modal loops use to detect clicks), the waits for their release, a rectangle test, and the queue
// of pointer samples that the painting code reads while a stroke is drawn. Reads the input state
// that the event pump (os/event_pump.h) writes; the button queries first let the pump handle
// pending events. GUI thread only.
#pragma once
#include <cstdint>

// State of the throttled query: the pointer position and button of the last query answered, and the
// time (milliseconds) of the last answer given for an unchanged position and button.
extern int32_t throttle_x, throttle_y, throttle_button, throttle_time;

// The millisecond clock of the throttle; nil = get_ticks (os/clock.h). Filled by tests only, with a
// clock of their own.
extern uint32_t (*mouse_clock_hook)();

// The pointer position in screen pixels (-1, -1 while the pointer is outside the window).
void get_mouse_xy(int32_t& x, int32_t& y);
// Runs poll_messages, then gives button 1 (left), 2 (middle) or 3 (right); any other n gives false.
bool mouse_button(int32_t n);
// Like mouse_button, but answers at most once every 30 ms while the pointer stays where it was and
// the same button is asked; a move or another button answers at once.
bool mouse_button_throttled(int32_t n);
// How every loop that waits for clicks takes them (the main loop, the modal run, question boxes,
// pop-up menus, the standard dialogs...): mouse_button_throttled (n), or else true once for a click
// whose press and release both went by before the loop looked, because a pass of the pump that was
// not the loop's look took the release (a second pass for a timer tick, an idle task that polls,
// the wait of the bubble help). The button is up then, and the pointer where it is now. A loop
// forgets older clicks when it begins (forget_unseen_clicks, os/event_pump.h).
bool take_click(int32_t n);
// Pumps events until mouse button n (1 left, 2 middle, 3 right) is up, or the program is asked to
// quit. The wait is one for the pointer: a key typed meanwhile stays queued for the loop that reads
// keys next, and the wait sleeps instead of turning round on it.
void wait_button_up(int32_t n);
// wait_button_up for a loop that looks at the button through read_button_state (os/event_pump.h)
// and must take its press as seen, so that the release does not come back as a click nobody saw.
void wait_seen_button_up(int32_t n);
// The same until no button is held: the end of a gesture that a second button cancelled. A drag
// cancelled by a right press while the left is held must not return before the left is up too, or
// the loop around it would take the held button for a new press and begin the drag again.
void wait_every_button_up();
// x1 <= mouse_x <= x2 and y1 <= mouse_y <= y2 (edges included).
bool mouse_in_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Takes the oldest pointer sample. With an empty queue it gives the live state instead: the current
// position, mouse_button (1), mouse_button (3) and pen_pressure. Buttons are -1 / 0.
void pop_pen_sample(int32_t& x, int32_t& y, int32_t& left, int32_t& right, float& pressure);
// Empties the sample queue and frees its array.
void clear_pen_samples();
