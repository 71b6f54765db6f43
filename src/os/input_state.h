// The input state: the pointer, buttons, wheel, pen pressure, the queue of key presses
// with their modifiers, the flags of the timer, quit, display, font and drop notices, and the queue of
// pointer samples taken while a painting stroke asks for them. Written only by the event pump
// (event_pump.h) and the queue routines below; the loops read the globals directly and clear the
// flags they act on. GUI thread only. True is -1, false 0.
#pragma once
#include <cstdint>
#include <vector>

// One queued key press.
struct tkeyevent {
  int32_t symbol;     // SDL 1.2 key code; keypad digits 0..9 (256..265) stored as '0'..'9'
  int32_t unicode;    // SDL's 16-bit translation; keypad digits as '0'..'9'
  int32_t modifiers;  // SDL's modifier bits delivered with the key, lock bits included
  uint8_t character;  // the low byte of unicode
  // SDL's key repeat of the key still held (a key-down with no key-up since the last one): typing
  // takes it as a press, a rule that lasts while the key is held does not (see the pump).
  bool repeat = false;
};
static_assert(sizeof(tkeyevent) == 16, "tkeyevent: three int32, a byte and the repeat flag");

// One pointer sample.
struct tpensample {
  int32_t x;
  int32_t y;
  int32_t wheel;
  float pressure;
  int32_t left;   // -1 / 0
  int32_t right;  // -1 / 0
};
static_assert(sizeof(tpensample) == 24, "tpensample: five int32 and a single");

// Limits of both queues.
constexpr int32_t max_queued_keys = 1024;
constexpr int32_t max_pen_samples = 1024;

// SDL's modifier bits as the program tests them.
constexpr int32_t mod_left_shift = 0x0001;
constexpr int32_t mod_right_shift = 0x0002;
constexpr int32_t mod_left_ctrl = 0x0040;
constexpr int32_t mod_right_ctrl = 0x0080;
constexpr int32_t mod_left_alt = 0x0100;
constexpr int32_t mod_right_alt = 0x0200;

// Pointer position in screen pixels; both -1 while the pointer is outside the program's window.
extern int32_t mouse_x, mouse_y;
// Where the pointer was when the left button last went down: the pump sets it with the press, and
// forgets it (-1) when the pointer moves with the button up.
extern int32_t left_press_x, left_press_y;
// Buttons 1, 3 and 2 of SDL held down (-1/0).
extern int32_t mouse_left, mouse_right, mouse_middle;
// Wheel step received during the current call of the pump: positive away from the user, negative
// towards; 0 when none.
extern int32_t mouse_wheel;
// Current pen pressure, as last reported by the tablet hook (the painting code also sets it).
extern float pen_pressure;

// Key presses not yet consumed, oldest first, at most 1024. Read key_queue_count; change the queue
// only through the pump, pop_key and read_key.
extern std::vector<tkeyevent> key_queue;
extern int32_t key_queue_count;
// The most recent key-down, modifier keys included.
extern tkeyevent last_key_event;
// Modifier keys held, in SDL's modifier bits (1/2 Shift, 64/128 Ctrl, 256/512 Alt).
extern int32_t modifier_word;
// 0 after any key-down (a repeat of the key still held aside), -1 after any key-up.
extern int32_t key_released;

// Notices: set by the pump, cleared by their consumers.
extern int32_t quit_requested;
extern int32_t timer_tick, slow_tick;
extern int32_t display_changed, font_changed;
extern int32_t files_dropped;
// The window system's handle of the drop that set files_dropped (on X11 the handler of the
// drag-and-drop protocol decides what it is; 0 = none).
extern intptr_t drop_handle;

// Set by the painting code while a stroke wants pointer samples.
extern int32_t pen_sampling;
// Pointer samples, oldest first, at most 1024. Read pen_sample_count; take samples through
// pop_pen_sample and drop them through clear_pen_samples (gui/windows/mouse.h).
extern std::vector<tpensample> pen_samples;
extern int32_t pen_sample_count;

// True when key_queue_count > 0.
bool key_pending();
// The point a drag of the left button starts from: where the button went down while it is held,
// and after its release until the pointer moves on; else the pointer. A loop that pumped between the
// press and the drag (a redraw, a render, a button query) may already have taken the moves behind
// the press, so the pointer has gone on; on a busy machine it may have taken the release too, and
// the pointer then lies where the drag ended.
void drag_start_point(int32_t& x, int32_t& y);
// Takes the repeats of the key off the front of the queue, the modifiers left as they are: a rule
// that lasts while the key is held owns them, and one that has ended owns those still queued.
void drop_key_repeats(int32_t symbol);
// Removes the oldest key press and returns its four fields; all four are 0 when the queue is empty.
// The queue's array is freed when it becomes empty.
void pop_key(int32_t& symbol, int32_t& unicode, int32_t& modifiers, uint8_t& character);
// pop_key, then modifier_word := the modifiers recorded with that key (0 for an empty queue).
// Returns the key symbol (0 for an empty queue).
int32_t read_key();

// Bits 64/128, 1/2, 256/512 of modifier_word.
bool ctrl_down();
bool shift_down();
bool alt_down();
// Bit 1 and bit 2 of modifier_word.
bool left_shift_down();
bool right_shift_down();

// Queue primitives used by the event pump (and by tests that stand in for it). Both respect the
// 1024 limit and return false when the record was not queued.
bool queue_key(const tkeyevent& key);
// Puts a key press back in front of the queue, the next to be read: for a loop that ended on a key
// that the loop around it is to act on as well. False when 1024 keys wait.
bool unread_key(const tkeyevent& key);
bool queue_pen_sample(const tpensample& sample);
// Removes the oldest pointer sample into out; false when the queue is empty. Frees the array when
// the queue becomes empty. Used by pop_pen_sample (gui/windows/mouse.h).
bool take_pen_sample(tpensample& out);
// Empties the pointer-sample queue and frees its array.
void drop_pen_samples();
