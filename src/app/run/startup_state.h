// State of the program's start-up that other units read: whether the start-up is still running,
// the build stamp, whether a tablet answered, and the program's pseudo-random numbers. Flags are
// -1 (true) and 0 (false). GUI thread only, except random_next (see there).
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// -1 from the first step of the start-up until just before the main loop; the top bar, the skin
// loader, the resize handler and the tool windows read it.
extern int32_t starting_up;
// The build stamp: "YYYY/MM/DD" and "HH:MM:SS".
extern shortstr<10> build_date;
extern shortstr<10> build_time;
// The result of the tablet's start-up.
extern int32_t tablet_present;
// State of the pseudo-random generator; the start-up seeds it with the tick count.
extern uint32_t random_seed;

// The next pseudo-random number, 0 .. 2^31 - 1: random_seed := random_seed x 1664525 + 1013904223
// (modulo 2^32), and the result is the new state's upper 31 bits, so successive numbers always
// differ. Layer identifiers and the undo store draw from it; it takes no lock, so only the GUI
// thread may call it.
int32_t random_next();

// Fills build_date and build_time from the compiler's stamp of this file ("Mmm dd yyyy",
// "hh:mm:ss").
void set_build_stamp(const char* date, const char* time);
