// The lighting plug-in's table of effects on the effect table frame (see lighting_plugin.h).
#include "effects/lighting/lighting_plugin.h"

#include "effects/lighting/lens_flare.h"

namespace {

const teffectdef lighting_effects[] = {
    {"Lens flare", "Lighting effects", ef_options | ef_new_layer | ef_hdr, worker_lens_flare, lens_flare_options},
};

}  // namespace

constinit tpluginframe lighting_frame =
    effect_table<lighting_frame>("Library: lght.dll, Created: 2009/10/21 16:03:03", lighting_effects);
