// The video plug-in ("video.dll"): fourteen effects of the group "Video" on the effect plug-in frame
// (per-pixel colour effects, scanline, block and transparency effects). The host files its items
// through video_plugin_register (the built-in plug-ins' "video" slot).
#pragma once
#include <cstdint>

#include "effects/frame/effect_table.h"

extern tpluginframe video_frame;

inline constexpr tplugin_registerproc video_plugin_register = effect_table_register<video_frame>;
inline constexpr tplugin_mainproc video_plugin_main = effect_table_main<video_frame>;
inline constexpr tplugin_pollproc video_plugin_poll = effect_table_poll<video_frame>;
