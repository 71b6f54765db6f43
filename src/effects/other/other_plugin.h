// The other plug-in ("other.dll"): twelve effects of the group "Other" on the effect plug-in frame
// (noise, diffusion, custom and fixed kernel filters, unsharp mask). The host files its items
// through other_plugin_register (the built-in plug-ins' "other" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe other_frame;

inline constexpr tplugin_registerproc other_plugin_register = effect_table_register<other_frame>;
inline constexpr tplugin_mainproc other_plugin_main = effect_table_main<other_frame>;
inline constexpr tplugin_pollproc other_plugin_poll = effect_table_poll<other_frame>;
