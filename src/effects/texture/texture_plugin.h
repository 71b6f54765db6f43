// The texture plug-in ("texture.dll"): "Add pattern" and "Pointilize" of the group "Texturize" on
// the effect plug-in frame. The host files its items through texture_plugin_register (the built-in
// plug-ins' "texture" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe texture_frame;

void texture_plugin_register(int32_t* count, tpluginitem** items);
void texture_plugin_main(int32_t command, int32_t subfunction);
void texture_plugin_poll(int32_t* done, int32_t subfunction);
