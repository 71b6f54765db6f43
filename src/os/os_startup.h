// Start-up of the operating-system layer: the program folder, the fast move and fill
// hooks, the layer's own options, the floating-point exception mask and SIGXFSZ ignored (a write
// past the file-size limit then fails with EFBIG and is handled like a full disk instead of ending
// the program). os_init runs once before main (from this unit's static initialisation) and again as
// the first step of the start-up sequence; running it twice gives the same state.
//
// Two globals of this layer live with the units that use them: the screen-resize hook
// (`screen_resize_hook`, `set_screen_resize_hook`) with the event pump that calls it, see
// os/event_pump.h, and `use_custom_cursors` with the cursors, see os/cursors.h.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// The folder of the executable without a trailing "/" (from /proc/self/exe). Everything the
// program loads from its installation is program_folder + "/" + name. Empty when the executable's
// path cannot be read or its folder is longer than 255 bytes (a cut folder would name another
// place), and for an executable in "/" itself (program_folder + "/" + name still names the file).
// The configuration key "Root" may replace it.
extern string255 program_folder;

// `use_custom_cursors` (true lets the layer show the program's own mouse cursors) is defined by the
// cursor unit, os/cursors.h; os_init sets it to true.
// 1 left to right, 2 right to left; the text tool switches it.
extern int32_t text_direction;

void os_init();

// Step 4 of os_init on a given executable path: the characters after the last "/" and the "/"
// itself are removed; a path without "/" gives an empty folder. A folder longer than 255 bytes
// gives an empty folder as well.
string255 folder_of_executable(std::string_view exe_path);

// Masks all six floating-point exceptions (invalid, denormal, division by zero, overflow,
// underflow, precision) in the x87 control word and in MXCSR, keeping precision and rounding.
void mask_fpu_exceptions();
