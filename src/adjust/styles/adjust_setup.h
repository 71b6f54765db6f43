// The adjustments' set-up, run once at start-up before the configuration is read: the channel
// lists, this unit's start-up values and the main loop's adjustment hooks.
#pragma once

void init_proc3();
