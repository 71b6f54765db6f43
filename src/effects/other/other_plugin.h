// The other plug-in ("other.dll"): twelve effects of the group "Other" on the effect plug-in frame
// (noise, diffusion, custom and fixed kernel filters, unsharp mask). The host files its items
// through other_plugin_register (the built-in plug-ins' "other" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe other_frame;

void other_plugin_register(int32_t* count, tpluginitem** items);
void other_plugin_init();
void other_plugin_main(int32_t command, int32_t subfunction);
void other_plugin_poll(int32_t* done, int32_t subfunction);
// The plug-in's random source: 0 .. n - 1.
uint32_t other_plugin_random(uint32_t n);
