// What the configuration's tool-window placements need from the interface: the skin's frame sizes,
// which turn a window's outer rectangle into the client rectangle the placement text keeps, and an
// open window's rectangle, workspace and docked state from the window table. The interface
// library's set-up (ui_setup) hands both to the configuration (app/config/config_hooks.h).
#pragma once
#include <cstdint>

#include "app/config/config_hooks.h"

// The skin's frame sizes ("Window_SizeLeft", "Window_SizeTop", "Window_SizeRight",
// "Window_SizeBottom"): window_border_sizes_hook.
void skin_frame_sizes(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
// Window w as the placement needs it; false when no such window is open: window_geometry_hook.
bool table_window_geometry(int32_t window, twindowgeometry& geometry);
