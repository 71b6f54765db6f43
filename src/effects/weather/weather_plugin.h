// The weather plug-in ("weather.dll"): Snow, Rain and Volumetric fog paint weather into the layer;
// Animated snow (group "Animation") lets flakes fall and drift over a range of an animation's
// frames. The host files its items through weather_plugin_register (the built-in plug-ins'
// "weather" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe weather_frame;

void weather_plugin_register(int32_t* count, tpluginitem** items);
void weather_plugin_main(int32_t command, int32_t subfunction);
void weather_plugin_poll(int32_t* done, int32_t subfunction);
