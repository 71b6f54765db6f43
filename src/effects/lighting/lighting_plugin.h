// The lighting plug-in ("lght.dll"): the effect "Lens flare" of the group "Lighting effects" on the
// effect plug-in frame. The host files its item through lighting_plugin_register (the built-in
// plug-ins' "lght" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe lighting_frame;

void lighting_plugin_register(int32_t* count, tpluginitem** items);
void lighting_plugin_main(int32_t command, int32_t subfunction);
void lighting_plugin_poll(int32_t* done, int32_t subfunction);
