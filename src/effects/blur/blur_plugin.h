// The blur plug-in ("blur.dll"): eleven effects of the group "Blur" on the effect plug-in frame.
// The host files its items through blur_plugin_register (the built-in plug-ins' "blur" slot).
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

void blur_plugin_register(int32_t* count, tpluginitem** items);
void blur_plugin_init();
void blur_plugin_main(int32_t command, int32_t subfunction);
void blur_plugin_poll(int32_t* done, int32_t subfunction);
// The plug-in's random source: 0 .. n - 1.
uint32_t blur_plugin_random(uint32_t n);
