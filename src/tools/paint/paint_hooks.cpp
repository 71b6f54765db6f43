// The painting stroke's hooks (see paint_hooks.h).
#include "tools/paint/paint_hooks.h"

// Storage for the hooks; all start nil, so a caller must test one before calling it.
void (*brushfx_dabselect_hook)(tdabproc& dab) = nullptr;
bool (*loadbrush_dll_hook)(std::string_view library_file) = nullptr;
void (*freebrush_dll_hook)() = nullptr;
void (*brushfx_dab_hook)(int32_t x, int32_t y) = nullptr;
int32_t (*tablet_max_pressure_hook)() = nullptr;
