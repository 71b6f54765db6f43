// The render plug-in ("render.dll"): eleven effects that draw pictures into the layer (fractals,
// procedural textures and tile patterns), all in the group "Render" but Super Nova, which is filed
// under "Lighting effects". The host files its items through render_plugin_register (the built-in
// plug-ins' "render" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe render_frame;

void render_plugin_register(int32_t* count, tpluginitem** items);
void render_plugin_main(int32_t command, int32_t subfunction);
void render_plugin_poll(int32_t* done, int32_t subfunction);
