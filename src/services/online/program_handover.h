// What the program's entry hands the start-up before the start-up runs (see
// menu/program_handover.h for what the units up to the menu bar hand over): that, and the set-up
// of the web output, the import services, the help assistant, the online services and the scanner
// and tablet input. It lies in the highest library that is built and moves up with the later
// subsystems as they arrive. src/main.cpp calls it, and so does the check of the program's wiring
// (tests/menu/program_handover_test.cpp). GUI thread only.
#pragma once

void hand_over_to_startup();
