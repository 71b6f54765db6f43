// The lighting plug-in ("lght.dll"): the effect "Lens flare" of the group "Lighting effects" on the
// effect plug-in frame. The host files its item through lght_plugin_register (the built-in
// plug-ins' "lght" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe lght_frame;

void lght_plugin_register(int32_t* count, tpluginitem** items);
void lght_plugin_main(int32_t command, int32_t subfunction);
void lght_plugin_poll(int32_t* done, int32_t subfunction);
