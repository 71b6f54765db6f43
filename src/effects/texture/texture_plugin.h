// The texture plug-in ("texture.dll"): "Add pattern" and "Pointilize" of the group "Texturize" on
// the effect plug-in frame. The host files its items through texture_plugin_register (the built-in
// plug-ins' "texture" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe texture_frame;

inline constexpr tplugin_registerproc texture_plugin_register = effect_table_register<texture_frame>;
inline constexpr tplugin_mainproc texture_plugin_main = effect_table_main<texture_frame>;
inline constexpr tplugin_pollproc texture_plugin_poll = effect_table_poll<texture_frame>;
