// Looks at the event pump's queue that take nothing (kept in event_pump.cpp with the pump), for
// loops and work cut into steps that must not sleep, or not go on, while something waits.
#pragma once

// True when an event waits for the pump (the ticks counted meanwhile are made events first), so
// that a loop with work of its own can look without sleeping.
bool events_waiting();
// True when a key or a mouse button (the wheel included) waits in the queue: work cut into steps
// ends its step early, so the user's input is taken at once.
bool input_waiting();
