// The texture plug-in's table of effects on the effect table frame (see texture_plugin.h).
#include "effects/texture/texture_plugin.h"

#include "effects/texture/texture_effects.h"

namespace {

const teffectdef texture_effects[] = {
    {"Add pattern", "Texturize", ef_options | ef_pattern, worker_add_pattern, add_pattern_options, add_pattern_prepare},
    {"Pointilize", "Texturize", 0, worker_pointilize},
};

}  // namespace

constinit tpluginframe texture_frame =
    effect_table<texture_frame>("Library: texture.dll, Created: 2009/10/21 16:03:03", texture_effects);
