// The video plug-in's tests: its fourteen effects filed as effects 1..14 in sub-function order, on
// the shared fixture of the frame's plug-ins.
#pragma once
#include "../frame_plugin_fixture.h"
#include "effects/video/video_effects.h"
#include "effects/video/video_plugin.h"

enum : int32_t {
  sub_black_white = 1, sub_gradient_colorize, sub_deinterlace, sub_interlace, sub_desaturate, sub_negative,
  sub_old_movie, sub_pixelate, sub_gradient_pixelate, sub_posterize, sub_expand, sub_remove_color,
  sub_alpha_diffusion, sub_normalize
};

inline const tframeplugin video_under_test{&video_frame, video_plugin_register, video_plugin_main,
                                           video_plugin_poll, 14};

class VideoTest : public FramePluginTest {
 protected:
  VideoTest() : FramePluginTest(video_under_test) {}
};

// Pixel (x, y) of a picture of width w, 4 bytes a pixel.
inline const uint8_t* rgba_at(const std::vector<uint8_t>& p, int32_t w, int32_t x, int32_t y) {
  return p.data() + (size_t(y) * w + x) * 4;
}
