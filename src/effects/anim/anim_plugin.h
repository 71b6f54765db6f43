// The animation plug-in ("anim.dll"): eight effects of the group "Animation". Five change the one
// layer they run on (Panning, Component cycle, Transition, Lattice, Stream); three work across the
// frames of an animation, an image whose layers are its frames (motion blur, Reconstruct
// background, water drops). The host files its items through anim_plugin_register (the built-in
// plug-ins' "anim" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe anim_frame;

void anim_plugin_register(int32_t* count, tpluginitem** items);
void anim_plugin_main(int32_t command, int32_t subfunction);
void anim_plugin_poll(int32_t* done, int32_t subfunction);
