// The lighting plug-in's item table and its procedures on the effect plug-in frame (see
// lighting_plugin.h).
#include "effects/lighting/lighting_plugin.h"

#include <iterator>

#include "effects/lighting/lens_flare.h"

namespace {

const teffectdef lighting_effects[] = {
    {"Lens flare", "Lighting effects", ef_options | ef_new_layer | ef_hdr, worker_lens_flare, lens_flare_options,
     nullptr, nullptr},
};

}  // namespace

tpluginframe lighting_frame{"Library: lght.dll, Created: 2009/10/21 16:03:03",
                        static_cast<int32_t>(std::size(lighting_effects)),
                        lighting_effects,
                        lighting_plugin_main,
                        lighting_plugin_poll,
                        {},
                        {},
                        {},
                        {},
                        {}};

void lighting_plugin_register(int32_t* count, tpluginitem** items) { frame_register(lighting_frame, count, items); }
void lighting_plugin_main(int32_t command, int32_t subfunction) { frame_main(lighting_frame, command, subfunction); }
void lighting_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(lighting_frame, done, subfunction); }
