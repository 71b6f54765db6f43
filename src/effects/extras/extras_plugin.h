// The special plug-in ("special.dll"): eleven effects of the group "Special" on the effect plug-in
// frame: the stroke of the alpha channel, the relief and chrome effects, the disc filters and
// Chromatic aberration. The host files its items through extras_plugin_register (the built-in
// plug-ins' "special" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe extras_frame;

inline constexpr tplugin_registerproc extras_plugin_register = effect_table_register<extras_frame>;
inline constexpr tplugin_mainproc extras_plugin_main = effect_table_main<extras_frame>;
inline constexpr tplugin_pollproc extras_plugin_poll = effect_table_poll<extras_frame>;
