// The door through which the blend kernels reach the blend modes that plug-ins supply (codes 33 to
// 255). The plug-in host sits above the compositor, so it hands its modes over through a hook that
// its set-up fills; until then, and for a code with no plug-in behind it, the row stays unchanged.
#pragma once
#include <cstdint>

// A plug-in blend procedure: rewrites the colours of count layer pixels in place from the pixels of
// the composite row under them, exactly as a built-in mode would. x and y are the image position of
// the first pixel; user is the value the plug-in registered with the mode.
using tplugin_blendproc = void (*)(int32_t user, int32_t x, int32_t y, int32_t count,
                                   const uint8_t* composite, uint8_t* layer);

// Returns the procedure of the k-th installed plug-in blend mode (k = code - 32, 1-based) and stores
// its user value, or returns null when there is no such mode. Filled by the plug-in host's set-up
// (plugin_host_setup, plugins/host/plugin_setup.cpp).
using tplugin_blendmode_lookup = tplugin_blendproc (*)(int32_t k, int32_t& user);
extern tplugin_blendmode_lookup plugin_blendmode_hook;

// Hands the row to the plug-in blend mode of code (33..255); does nothing when the hook is unset or
// no mode is installed under that code, so such a layer composites as Normal.
void blend_plugin_row(int32_t code, uint8_t* layer, const uint8_t* composite, int32_t x, int32_t y,
                      int32_t count);
