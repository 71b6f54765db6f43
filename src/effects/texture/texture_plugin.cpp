// The texture plug-in's item table and its procedures on the effect plug-in frame (see
// texture_plugin.h).
#include "effects/texture/texture_plugin.h"

#include <iterator>

#include "effects/texture/texture_effects.h"

namespace {

const teffectdef texture_effects[] = {
    {"Add pattern", "Texturize", ef_options | ef_pattern, worker_add_pattern, add_pattern_options,
     add_pattern_prepare, nullptr},
    {"Pointilize", "Texturize", 0, worker_pointilize, nullptr, nullptr, nullptr},
};

}  // namespace

tpluginframe texture_frame{"Library: texture.dll, Created: 2009/10/21 16:03:03",
                           static_cast<int32_t>(std::size(texture_effects)),
                           texture_effects,
                           texture_plugin_main,
                           texture_plugin_poll,
                           {},
                           {},
                           {},
                           {},
                           {}};

void texture_plugin_register(int32_t* count, tpluginitem** items) { frame_register(texture_frame, count, items); }
void texture_plugin_main(int32_t command, int32_t subfunction) { frame_main(texture_frame, command, subfunction); }
void texture_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(texture_frame, done, subfunction); }
