// The deformation plug-in ("deform.dll"): the eleven effects of the group "Deformation" on the
// effect plug-in frame. The host files its items through deform_plugin_register (the built-in
// plug-ins' "deform" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe deform_frame;

inline constexpr tplugin_registerproc deform_plugin_register = effect_table_register<deform_frame>;
inline constexpr tplugin_mainproc deform_plugin_main = effect_table_main<deform_frame>;
inline constexpr tplugin_pollproc deform_plugin_poll = effect_table_poll<deform_frame>;
