// How the event pump waits without using the processor: the tick thread that counts the 250 ms
// ticks, and the blocking wait for the next event on the window system's connection.
//
// SDL 1.2 waits by sleeping 10 ms between looks at its queue, and its timer thread wakes every
// millisecond; an idle editor would never rest. So the pump keeps its own tick thread, which only
// counts ticks and wakes the GUI thread (it calls nothing of SDL's), and waits in poll() on the X11
// connection and a wake-up descriptor. Without an X11 display (the dummy driver of the tests) the
// wait keeps SDL's 10 ms rhythm, since events may then be pushed from other threads unannounced.
#pragma once
#include <SDL.h>

#include <cstdint>

// Starts the tick thread: every interval_ms it adds one to the ticks waiting and wakes the pump.
// Returns false when the thread cannot be started.
bool start_tick_thread(uint32_t interval_ms);
// Stops the tick thread (waits for it) and forgets the ticks still waiting.
void stop_tick_thread();
// True while the tick thread runs.
bool tick_thread_running();
// The ticks counted since the last call, and their count set back to 0 (GUI thread).
int32_t take_waiting_ticks();

// How often the pump has gone to sleep with every event taken (where it writes its readiness
// reports): once it has, whatever the loop drew before is on the screen. GUI thread.
int64_t pump_sleep_count();

// Wakes the GUI thread from wait_for_event; safe from any thread and from signal handlers.
void wake_event_pump();

// Takes the next SDL event, waiting for it. Before every look at SDL's queue, deliver(ticks) is
// called with the ticks counted meanwhile (it may push the tick events). False when SDL's queue is
// not running.
bool wait_for_event(SDL_Event& ev, void (*deliver)(int32_t ticks));
