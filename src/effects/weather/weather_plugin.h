// The weather plug-in ("weather.dll"): Snow, Rain and Volumetric fog paint weather into the layer;
// Animated snow (group "Animation") lets flakes fall and drift over a range of an animation's
// frames. The host files its items through weather_plugin_register (the built-in plug-ins'
// "weather" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe weather_frame;

inline constexpr tplugin_registerproc weather_plugin_register = effect_table_register<weather_frame>;
