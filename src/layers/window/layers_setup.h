// The layers unit's one-time set-up, run by the start-up right after the image unit's set-up and
// before any window exists: it fills the procedure variables through which the main loop, the menus
// and the lower units reach the layer commands. The program's hand-over (hand_over_to_startup,
// program/composition_root.cpp) stores it in startup_hooks.init_proc1. GUI thread only.
#pragma once

void init_proc1();
