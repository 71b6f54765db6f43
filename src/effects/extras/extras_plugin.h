// The special plug-in ("special.dll"): eleven effects of the group "Special" on the effect plug-in
// frame: the stroke of the alpha channel, the relief and chrome effects, the disc filters and
// Chromatic aberration. The host files its items through special_plugin_register (the built-in
// plug-ins' "special" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe special_frame;

void special_plugin_register(int32_t* count, tpluginitem** items);
void special_plugin_main(int32_t command, int32_t subfunction);
void special_plugin_poll(int32_t* done, int32_t subfunction);
