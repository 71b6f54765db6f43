// Every hook of the program, as the table of its wiring lists them (program_handover_test.cpp),
// for fixtures that run the real set-ups: what each hook holds is kept before, and put back after,
// so that the tests after them in the same process start from the hooks they would start from alone.
#pragma once
#include "support/kept_globals.h"

// Keeps what every listed hook holds now in kept; kept.restore puts it back.
void keep_every_hook(tkeptglobals& kept);
