// The artistic plug-in's table of effects on the effect table frame, and the options of its effects
// (see art_plugin.h).
#include "effects/art/art_plugin.h"

#include <initializer_list>

#include "effects/art/art_common.h"
#include "effects/frame/effect_options.h"
#include "os/translation.h"

namespace {

// The order of insertion fixes the index that the worker body reads: colours are option 0 and
// quality is option 1 in broken_painting_rows. The defaults given here are repeated there as
// fallbacks, so change both together.
void broken_painting_options(tpluginapi* api) {
  tmenurecord* colours = option_list(api, {"RGB Colors", "Black & White"});
  tmenurecord* quality = option_list(api, {"less", "more"});
  sdk_clear_items(api);
  insert_dropdown(api, tr("Colors:"), 1, colours);
  insert_dropdown(api, tr("Quality:"), 1, quality);
}

void chalk_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, tr("Chalk size:"), 2, 1, 16);
}

void halftone_options(tpluginapi* api) {
  tmenurecord* points = option_list(api, {"draw", "skip"});
  sdk_clear_items(api);
  insert_slider(api, tr("Point size:"), 6, 4, 32);
  insert_dropdown(api, tr("Small points:"), 1, points);
  // The separator takes an index of its own, which is why halftone_pixelate_rows reads the radio
  // group at 3 and not at 2.
  insert_separator(api);
  insert_radio_group(api, 1, {"Normal colors", "Inverted colors"});
}

void sponge_options(tpluginapi* api) {
  sdk_clear_items(api);
  // The worker subtracts the frequency from 32 to get its random range, so a higher setting dabs
  // more pixels.
  add_slider_rows(api, {{"Size:", 8, 2, 16}, {"Frequency:", 24, 8, 32}});
}

void toxic_rain_options(tpluginapi* api) {
  sdk_clear_items(api);
  // At the top frequency of 64 the range in toxic_rain_walk shrinks to 65 - 64 = 1.
  add_slider_rows(api, {{"Distance:", 24, 1, 96}, {"Frequency:", 32, 1, 64}});
}

constexpr const char* art_group = "Artistic";

// An effect with ef_options supplies the function that builds its options; the others pass 0 and
// leave that member out.
const teffectdef art_effects[] = {
    {"Broken painting", art_group, ef_options, art_worker<broken_painting_rows>, broken_painting_options},
    {"Chalk", art_group, ef_options, art_worker<chalk_rows>, chalk_options},
    {"Halftone pixelate", art_group, ef_options, art_worker<halftone_pixelate_rows>, halftone_options},
    {"Sponge", art_group, ef_options, art_worker<sponge_rows>, sponge_options},
    {"Paintbrush", art_group, 0, art_worker<paintbrush_rows>},
    {"Graphic pen", art_group, 0, art_worker<graphic_pen_rows>},
    {"Toxic rain", art_group, ef_options, art_worker<toxic_rain_rows>, toxic_rain_options},
    {"Water painting", art_group, 0, art_worker<water_painting_rows>},
    {"Shingle", art_group, 0, art_worker<shingle_rows>},
};

}  // namespace

// constinit makes the frame ready before any dynamic initialisation runs. The workers use this
// same object to begin and finish a run.
constinit tpluginframe art_frame =
    effect_table<art_frame>("Library: art.dll, Created: 2009/10/21 16:03:02", art_effects);
