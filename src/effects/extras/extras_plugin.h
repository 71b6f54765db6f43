// The special plug-in ("special.dll"): eleven effects of the group "Special" on the effect plug-in
// frame: the stroke of the alpha channel, the relief and chrome effects, the disc filters and
// Chromatic aberration. The host files its items through extras_plugin_register (the built-in
// plug-ins' "special" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe extras_frame;

void extras_plugin_register(int32_t* count, tpluginitem** items);
void extras_plugin_main(int32_t command, int32_t subfunction);
void extras_plugin_poll(int32_t* done, int32_t subfunction);
