// The lighting plug-in's item table and its procedures on the effect plug-in frame (see
// lght_plugin.h).
#include "effects/lighting/lighting_plugin.h"

#include <iterator>

#include "effects/lighting/lens_flare.h"

namespace {

const teffectdef lght_effects[] = {
    {"Lens flare", "Lighting effects", ef_options | ef_new_layer | ef_hdr, worker_lens_flare, lens_flare_options,
     nullptr, nullptr},
};

}  // namespace

tpluginframe lght_frame{"Library: lght.dll, Created: 2009/10/21 16:03:03",
                        static_cast<int32_t>(std::size(lght_effects)),
                        lght_effects,
                        lght_plugin_main,
                        lght_plugin_poll,
                        {},
                        {},
                        {},
                        {},
                        {}};

void lght_plugin_register(int32_t* count, tpluginitem** items) { frame_register(lght_frame, count, items); }
void lght_plugin_main(int32_t command, int32_t subfunction) { frame_main(lght_frame, command, subfunction); }
void lght_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(lght_frame, done, subfunction); }
