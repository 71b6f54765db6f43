// The video plug-in ("video.dll"): fourteen effects of the group "Video" on the effect plug-in frame
// (per-pixel colour effects, scanline, block and transparency effects). The host files its items
// through video_plugin_register (the built-in plug-ins' "video" slot).
#pragma once
#include <cstdint>

#include "effects/frame/plugin_frame.h"

extern tpluginframe video_frame;

void video_plugin_register(int32_t* count, tpluginitem** items);
void video_plugin_init();
void video_plugin_main(int32_t command, int32_t subfunction);
void video_plugin_poll(int32_t* done, int32_t subfunction);
// The plug-in's random source: 0 .. n - 1 (its own state, apart from the other plug-ins').
uint32_t video_plugin_random(uint32_t n);
