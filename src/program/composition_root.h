// What the program's entry hands the start-up before the start-up runs: the set-up routines of the
// units above the start-up library, which that library cannot link (the render library, the plug-in
// host, the layers unit, the canvas tools, the text engine's spelling, the image commands, the menu
// bar), and the resource libraries' loaders in startup_hooks, and the routines of those units that
// lower units reach through hooks. The program entry's hand_over_to_startup, in the highest library
// that is built (services/online/program_handover.h), calls it first. GUI thread only.
#pragma once

void hand_over_up_to_menus();
