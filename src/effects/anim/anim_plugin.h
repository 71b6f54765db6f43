// The animation plug-in ("anim.dll"): eight effects of the group "Animation". Five change the one
// layer they run on (Panning, Component cycle, Transition, Lattice, Stream); three work across the
// frames of an animation, an image whose layers are its frames (motion blur, Reconstruct
// background, water drops). The host files its items through anim_plugin_register (the built-in
// plug-ins' "anim" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe anim_frame;

inline constexpr tplugin_registerproc anim_plugin_register = effect_table_register<anim_frame>;
