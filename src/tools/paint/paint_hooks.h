// What the painting stroke needs of units above it or not built yet: the brush effects (their dab
// selector, their library's loading and unloading, and their generic dab) and the tablet's largest
// pressure. Each is nil until its owner's set-up fills it; a nil hook does what its comment says.
#pragma once
#include <cstdint>
#include <string_view>

#include "tools/paint/paint_state.h"

// The brush-effect tool's dab selector: prepares the kind's working buffers (brushfx_kernel,
// brushfx_smear_buffer) and stores its dab, or nil. Nil: the brush-effect tool paints nothing.
// Filled by tools_setup.
extern void (*brushfx_dabselect_hook)(tdabproc& dab);
// Loads the brush-effect library of the current kind by its file name; true when it is loaded and
// ready. Nil: no library loads (a stroke of a library kind does not start). Filled by
// tools_setup.
extern bool (*loadbrush_dll_hook)(std::string_view library_file);
// Unloads the brush-effect library, if one is loaded. Filled by tools_setup.
extern void (*freebrush_dll_hook)();
// The generic brush-effect dab of the current kind. Nil: nothing is laid. Filled by tools_setup.
extern void (*brushfx_dab_hook)(int32_t x, int32_t y);

// The tablet's largest pressure value (0 while there is no tablet). Nil: no tablet. Filled by the
// tablet input only while it watches a pen (wintab_init, services/devices/tablet.h).
extern int32_t (*tablet_max_pressure_hook)();
