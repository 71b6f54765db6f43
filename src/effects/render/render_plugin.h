// The render plug-in ("render.dll"): eleven effects that draw pictures into the layer (fractals,
// procedural textures and tile patterns), all in the group "Render" but Super Nova, which is filed
// under "Lighting effects". The host files its items through render_plugin_register (the built-in
// plug-ins' "render" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe render_frame;

inline constexpr tplugin_registerproc render_plugin_register = effect_table_register<render_frame>;
