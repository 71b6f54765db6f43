// Mouse presses inside windows: click_window is the single entry through which a press takes
// effect, on the title-bar buttons and zones (close, minimise or dock, maximise, dialog tip, move,
// resize), the title tabs and every object of the window's stream (gui/controls/object_stream.h), each type with
// its own reaction on the caller's variables and procedures. run_window is the generic modal loop
// and replay_click simulates a click on a window's designated object. The dispatch pumps events
// itself while it waits for releases, drags sliders or runs the line editor. GUI thread only.
#pragma once
#include <cstdint>

#include "os/input_state.h"

// The window whose press is being handled (set at the start of click_window): the window of the
// mouse and click areas whose procedures the dispatch calls.
extern int32_t event_window;
// 0 at the start of each dispatch; the number (1-based position in the stream) of the push button
// pressed and released inside, or 255 after the close button.
extern int32_t activated_object;
// The window whose close button was used last.
extern int32_t close_button_window;
// Screen rectangle of the mouse area whose procedure is being called.
extern int32_t mouse_area_rect[4];
// How the last edit ended: 1 Tab, 2 Shift+Tab, else 0 (set by the line editor).
extern int32_t edit_exit_key;
// The Return or keypad Enter that ended the last edit of a field (set by the line editor; symbol 0
// when the edit ended otherwise), and the variable of that field (set by the dispatch; nil then).
// The dispatch gives the key back to the loop that runs the window when Return there presses the
// window's focused push button, as in a dialog under the main loop; a dialog that runs its own
// loop reads the two to confirm itself.
extern tkeyevent edit_return_key;
extern const void* edit_return_variable;
// The Esc that ended the last edit of a field (set by the line editor; symbol 0 when the edit ended
// otherwise). The dispatch gives the key back to the loop that runs the window when Esc there
// closes the window, so that one Esc both ends the edit and closes the dialog; a dialog that runs
// its own loop and leaves Esc to the edit reads it to cancel itself.
extern tkeyevent edit_escape_key;
// Width for the drop-down menu being opened; 0 otherwise.
extern int32_t dropdown_width;
// The mouse button (1 left, 2 middle, 3 right) whose press the dispatch in progress handles, as the
// loop that took the press found it. The dispatch pumps as it runs (its first look at the queue,
// waits for releases), so the live button state may already hold the release of a quick click; the
// objects' procedures read this instead. 1 outside a dispatch.
extern int32_t click_button;

constexpr int32_t activated_close = 255;

// Handles the press in progress where it went down (the left button's press point, else the mouse
// position). Ignored unless the window is the active window, a pop-up menu, or there is no modal
// active window; a press outside the window's rectangle does nothing. button names the pressed
// button (click_button) when the caller took the press itself; 0 takes it from the buttons held as
// the call begins: right when only it is down, else left.
void click_window(int32_t window, int32_t button = 0);
// click_window for a press the program makes itself at (x, y) (a replayed click, Return on a focused
// push button): the pointer stands there for the call, and the dispatch starts there even while the
// user holds the left button down elsewhere.
void click_window_at(int32_t window, int32_t x, int32_t y);
// True when (x, y) lies in the rectangle given relative to the window: values >= 0 count from the
// left (top) edge, negative ones from the right (bottom) edge, -1 being the last pixel; under
// dialog style 2 the right edge for x is x1 + title_tab_width.
bool hit_title_button(int32_t window, int32_t x, int32_t y, int32_t bx1, int32_t by1, int32_t bx2,
                      int32_t by2);
// Esc's closing of a window, as its owner closes it: through its close procedure whenever it has one,
// with or without a close button, so that the owner can ask to save, refuse, or forget the window's
// number (a progress window closed behind its owner's back would leave the owner closing whatever
// window takes that number next); a window without one is closed plainly. event_window and
// close_button_window name the window for the procedure.
void close_window_by_key(int32_t window);
// True when the window takes the key as every dialog does, whichever loop runs it: Return and
// keypad Enter while a push button has the focus, Esc, and Left and Right while it has push
// buttons. Tool windows, windows marked wf_no_focus, and keys the window's key procedure asked for
// itself (add_window_key) are left alone; a key procedure that only scrolls takes nothing from them.
bool dialog_takes_key(int32_t window, int32_t key);
// Acts on such a key: Return or keypad Enter without Ctrl presses the focused push button (a click
// 3 pixels inside its top-left corner), Esc closes the window as its close box does
// (close_window_by_key), Left and Right move the focus within the push buttons and redraw. True
// when the key was used. Every loop that runs a dialog hands its keys here, so that a dialog takes
// its keys alike under the main loop and under a loop of its own.
bool dialog_key(int32_t window, int32_t key, bool ctrl);
// Runs the window modally until it is closed: idle tasks, hover tracking, bubble help and clicks
// for this window only; its keys go to dialog_key.
void run_window(int32_t window);
// click_window with the mouse put, for the call, on the point the painter stored for the window's
// auto_click object.
void replay_click(int32_t window);
