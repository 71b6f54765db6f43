// The artistic plug-in ("art.dll"): the nine effects of the group "Artistic" on the effect plug-in
// frame. The host files its items through art_plugin_register (the built-in plug-ins' "art" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe art_frame;

inline constexpr tplugin_registerproc art_plugin_register = effect_table_register<art_frame>;
inline constexpr tplugin_mainproc art_plugin_main = effect_table_main<art_frame>;
inline constexpr tplugin_pollproc art_plugin_poll = effect_table_poll<art_frame>;
