// The blur plug-in ("blur.dll"): eleven effects of the group "Blur" on the effect plug-in frame.
// The host files its items through blur_plugin_register (the built-in plug-ins' "blur" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe blur_frame;

inline constexpr tplugin_registerproc blur_plugin_register = effect_table_register<blur_frame>;
inline constexpr tplugin_mainproc blur_plugin_main = effect_table_main<blur_frame>;
inline constexpr tplugin_pollproc blur_plugin_poll = effect_table_poll<blur_frame>;
// The plug-in's random source: 0 .. n - 1.
inline constexpr uint32_t (*blur_plugin_random)(uint32_t n) = effect_table_random<blur_frame>;
