// The hooks of the web output through which it reaches the Web tools window, which lies above it
// and is built later. Nil-safe: an unset hook does nothing.
#pragma once
#include <cstdint>

// Fits the Web tools window's height to the chosen web format's options; called when a slice is
// selected and its settings load into the web settings. Filled by the web output's set-up
// (web_output_setup) with fit_web_tools (web_tools_window.h).
extern void (*web_tools_fit_hook)();

// The Web tools window's page (1 "Optimize", 2 "Color table", 3 "Slice", 4 "Map"): the map tool
// turns to the Map page after drawing a map while the window (web_tools_window,
// render/canvas/image_window_hooks.h) is open.
extern int32_t web_tools_tab;
