// The program's composition root: what the program's entry hands the start-up before the start-up
// runs. The set-up routines of the units above the start-up library, which that library cannot
// link (the render library, the plug-in host, the layers unit, the canvas tools, the text engine's
// spelling, the image commands, the menu bar, the web output, the import services, the help
// assistant, printing, the online services and the scanner and tablet input), the resource
// libraries' loaders in startup_hooks, and the routines of those units that lower units reach
// through hooks: every hook a higher unit fills is filled here or by a set-up called from here.
// It lies in the highest layer, so it can name every unit. src/main.cpp calls it, and so does the
// check of the program's wiring (tests/menu/program_handover_test.cpp). GUI thread only.
#pragma once

void hand_over_to_startup();
