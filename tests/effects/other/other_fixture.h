// The other plug-in's tests: its twelve effects filed as effects 1..12 in sub-function order, on
// the shared fixture of the frame's plug-ins.
#pragma once
#include "../frame_plugin_fixture.h"
#include "effects/other/other_effects.h"
#include "effects/other/other_plugin.h"

enum : int32_t {
  sub_add_noise = 1, sub_custom3, sub_custom5, sub_diffusion, sub_remove_noise, sub_soften, sub_sharpen,
  sub_enhance, sub_strokes, sub_detect, sub_trace, sub_unsharp
};

inline const tframeplugin other_under_test{&other_frame, other_plugin_register, other_plugin_main,
                                           other_plugin_poll, 12};

class OtherTest : public FramePluginTest {
 protected:
  OtherTest() : FramePluginTest(other_under_test) {}
};
