// The event pump: the only place that takes events from SDL and from the window system
// and turns them into the input state of input_state.h; owner of the program's one timer (a tick
// every 250 ms, a slow tick every fourth tick). The main loop, every modal loop and long operations
// that poll for Esc call processmessages or poll_messages; nothing else reads SDL events.
//
// Window-system events: SDL 1.2 hands the X11 events it does not handle itself over as
// SDL_SYSWMEVENT (once SDL_EventState (SDL_SYSWMEVENT, SDL_ENABLE) is on). They all reach one
// routing point, route_window_event, which offers each to the scanner's message filter while it is
// on and then to the registered handlers (clipboard, dropped files, display changes...).
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "os/input_state.h"

// The program's user events (SDL_USEREVENT + 2 .. + 5).
constexpr uint8_t event_wheel = SDL_USEREVENT + 2;      // user.code = wheel step (+1 away, -1 towards)
constexpr uint8_t event_tick = SDL_USEREVENT + 3;       // every 250 ms
constexpr uint8_t event_slow_tick = SDL_USEREVENT + 4;  // after every fourth tick
constexpr uint8_t event_wake = SDL_USEREVENT + 5;       // changes nothing: a worker thread has ended

// Makes a waiting processmessages return with an event that changes nothing in the input state, so
// a loop that waits for a worker sees its end at once instead of at the next tick. Safe from any
// thread.
void post_wake_event();

// A procedure the pump calls on the GUI thread before every look at its queue, also each time its
// wait is woken (wake_event_pump, os/event_wait.h): a unit whose worker thread ended takes the
// worker's result there, and the worker, which only wakes the pump, touches nothing of SDL's (it
// may end while the video is shut down). Called very often: it must cost nothing while no worker
// of its unit ended.
using twakehandler = void (*)();
constexpr int32_t max_wake_handlers = 8;
// Registers a handler; a nil one, one registered already or a full list is refused (false).
bool add_wake_handler(twakehandler handler);

// Interval of the timer in milliseconds, and ticks per slow tick.
constexpr uint32_t tick_interval_ms = 250;
constexpr int32_t ticks_per_slow_tick = 4;

// ---- Hooks that higher units fill (nil = absent) ----

// Tablet reader (wintab_read_packet): called once per event taken. Only the pressure of a true
// result is used. Filled by the tablet input only while it watches a pen (wintab_init,
// services/devices/tablet.h), removed at its shut-down.
extern bool (*tablet_reader_hook)(int32_t& x, int32_t& y, int32_t& buttons, float& pressure);

// A scanner's event filter, set only while an acquisition that needs window-system events runs:
// each one is offered to it first; a true result means the filter consumed it and nobody else sees
// it. Filled by an acquisition while it runs; the scanner input (services/devices) reads its
// devices without such events, so it stays nil.
extern int32_t message_filter_on;
extern bool (*message_filter)(const SDL_SysWMmsg* msg);

// The screen-resize hook: called at once with the new size on a video-resize event
// (and by the full-screen switch). A resize event without a hook changes nothing. Filled by the
// start-up's set-up of the units (set_up_units, app/run/startup.cpp) with video_resize, or else by
// etolvan_init (gui/surface/screen.cpp) with reopen_screen, both through set_screen_resize_hook.
extern void (*screen_resize_hook)(int32_t width, int32_t height);
void set_screen_resize_hook(void (*proc)(int32_t width, int32_t height));

// ---- Routing of window-system events ----

// A handler of window-system events (on X11 msg->event.xevent, see SDL_syswm.h). Returns true when
// it consumed the event; the remaining handlers then do not see it. Handlers set the notices of
// input_state.h themselves (files_dropped with drop_handle, display_changed, font_changed) and may
// post SDL events. msg points into SDL's queue and is valid only during the call.
using twindoweventhandler = bool (*)(const SDL_SysWMmsg* msg);
constexpr int32_t max_window_event_handlers = 16;

// Registers a handler at the end of the list. A nil handler, one already registered or a full list
// is refused (false).
bool add_window_event_handler(twindoweventhandler handler);
// Removes a registered handler; false when it was not registered. Safe from inside a handler.
bool remove_window_event_handler(twindoweventhandler handler);
// The routing point: the scanner's filter while message_filter_on is set, then the handlers in
// registration order until one consumes the event. True when somebody consumed it.
bool route_window_event(const SDL_SysWMmsg* msg);
// For the end of the video, just before SDL_Quit, which would drop them unseen: every event still
// waiting, in SDL's queue or on the window system's connection, is taken, the window-system events
// routed and the others dropped, so that what other programs asked of us among them is answered (or
// refused). Nothing without SDL's video.
void route_last_events();
// Lets SDL hand window-system events over (SDL_EventState (SDL_SYSWMEVENT, SDL_ENABLE)). The mode
// setting calls it before the first call of the pump, and again with every mode it opens, also
// from inside the pump on a resize. Beware: SDL 1.2's SDL_EventState discards every event still
// pending, so only the call that switches the events on sets the state; later calls change nothing.
void enable_window_system_events();

// ---- Timer ----

// The periodic timer: nil until the first call of processmessages with SDL's events running (a
// test may store any other value to keep it from starting); its count of ticks since the last slow
// tick (cleared by reset_ticks). The ticks are counted on a thread of the pump's own and delivered
// as events on the GUI thread (os/event_wait.h).
extern void* timer_id;
extern std::atomic<int32_t> tick_counter;

// The timer procedure: posts a tick; counts it; at the fourth, clears the count and posts a slow
// tick. Returns 250. The pump calls it on the GUI thread for every tick counted.
uint32_t timer_callback(uint32_t interval, void* param);
// Starts the pump's tick thread with the interval; nil when it could not be started.
void* add_timer(uint32_t interval_ms);
// Clears slow_tick and tick_counter, so that the next slow tick comes four ticks later.
void reset_ticks();
// Stops the pump's tick thread and forgets it, so that the next call of processmessages after a
// restart of SDL starts a new one. For the GUI library's shut-down.
void stop_event_timer();

// ---- The pump ----

// Handles at least one event, waiting for it when no key is queued, then every event already
// pending. Starts the timer on its first call. One call changes each mouse button at most once: a
// button's second change (the release of a press made in the same call, or a new press after a
// release) stays queued for the next call, so that every press is seen as held by the caller. And
// no pointer move is taken after a button's change in the same call: the caller sees the pointer
// where the button changed, and the moves behind it come in the next call. A key-down of the key
// SDL repeats, while it is still down, is queued as a press with its repeat flag set (tkeyevent)
// and leaves key_released as it is.
void processmessages();
// processmessages for a loop that waits for the pointer and reads no keys (a clicking tool waiting
// for its next point, a picker waiting for its click): it waits for the next event even while keys
// are queued, and leaves them queued for the loop that reads keys next, so that such a loop sleeps
// instead of turning round and round on a key it never takes.
void processmessages_for_pointer();
// Calls processmessages only when an SDL event is already waiting, so it never blocks.
void poll_messages();

// poll_messages for a reader about to look at mouse button n (1 left, 2 middle, 3 right): besides
// the rule above, a release of that button stays queued while nobody has read its press through
// read_button_state, since a reader that pumps before it looks would otherwise miss a quick click.
void poll_messages_for_button(int32_t button);
// The state of mouse button n (1 left, 2 middle, 3 right; false for any other n). A press read
// here counts as seen, and its release may follow in the next poll.
bool read_button_state(int32_t button);
// True while button n is down from a press that read_button_state has not reported yet.
bool button_press_unseen(int32_t button);
// True once for a click of button n whose press and release both went by without read_button_state
// reporting the press (a pass that was no reader's took the release); the click is then taken.
// A press reported later stands for it, and it is forgotten then.
bool take_unseen_click(int32_t button);
// The same question without taking the click: for a loop that ends on it and leaves it to the loop
// around it.
bool unseen_click_waiting(int32_t button);
// Forgets every such click: a loop that takes clicks forgets those made before it began, and the
// click dispatch those made while it ran (they were its own presses).
void forget_unseen_clicks();

// Forgets which key SDL repeats, so that its next key-down is a press (tests that start as a new
// program does).
void forget_key_repeat();
