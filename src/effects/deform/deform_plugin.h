// The deformation plug-in ("deform.dll"): the eleven effects of the group "Deformation" on the
// effect plug-in frame. The host files its items through deform_plugin_register (the built-in
// plug-ins' "deform" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe deform_frame;

void deform_plugin_register(int32_t* count, tpluginitem** items);
void deform_plugin_main(int32_t command, int32_t subfunction);
void deform_plugin_poll(int32_t* done, int32_t subfunction);
