// The artistic plug-in ("art.dll"): the nine effects of the group "Artistic" on the effect plug-in
// frame. The host files its items through art_plugin_register (the built-in plug-ins' "art" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe art_frame;

void art_plugin_register(int32_t* count, tpluginitem** items);
void art_plugin_main(int32_t command, int32_t subfunction);
void art_plugin_poll(int32_t* done, int32_t subfunction);
