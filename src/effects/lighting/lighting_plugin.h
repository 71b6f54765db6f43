// The lighting plug-in ("lght.dll"): the effect "Lens flare" of the group "Lighting effects" on the
// effect plug-in frame. The host files its item through lighting_plugin_register (the built-in
// plug-ins' "lght" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe lighting_frame;

inline constexpr tplugin_registerproc lighting_plugin_register = effect_table_register<lighting_frame>;
inline constexpr tplugin_mainproc lighting_plugin_main = effect_table_main<lighting_frame>;
inline constexpr tplugin_pollproc lighting_plugin_poll = effect_table_poll<lighting_frame>;
