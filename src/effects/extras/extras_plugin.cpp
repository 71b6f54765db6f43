// The special plug-in's table of effects on the effect table frame, and the options of its effects
// (see extras_plugin.h).
#include "effects/extras/extras_plugin.h"

#include "effects/extras/extras_effects.h"
#include "os/translation.h"

namespace {

// Clears the list before inserting, so a builder must call this ahead of its other inserts; a
// second call would drop the rows already added.
void extras_slider(tpluginapi* api, const char* label, int32_t value, int32_t minimum, int32_t maximum) {
  sdk_clear_items(api);
  insert_slider(api, tr(label), value, minimum, maximum);
}

void stroke_options(tpluginapi* api) {
  extras_slider(api, "Area size:", 2, 1, 32);
  insert_color(api, tr("Color:"), api->foreground[0], api->foreground[1], api->foreground[2]);
}
// The order of the four inserts matters: bump_rows reads them by position, 0 to 3, and repeats
// these defaults as its fallbacks. It divides Hilight and Size by 100, so 100 gives a factor of
// 1.0 and the smallest Size gives 0.1.
void bump_options(tpluginapi* api) {
  extras_slider(api, "Light X:", 50, 0, 100);
  insert_slider(api, tr("Light Y:"), 50, 0, 100);
  insert_slider(api, tr("Hilight:"), 100, 0, 500);
  insert_slider(api, tr("Size:"), 100, 10, 500);
}
void water_paper_options(tpluginapi* api) { extras_slider(api, "Visibility:", 16, 0, 100); }
void blizzard_options(tpluginapi* api) { extras_slider(api, "Visibility:", 16, 0, 32); }
void area_one_options(tpluginapi* api) { extras_slider(api, "Area size:", 1, 1, 32); }
void area_two_options(tpluginapi* api) { extras_slider(api, "Area size:", 2, 1, 32); }
// Still clears the list, so nothing an earlier builder inserted stays for an effect without items
// of its own.
void no_options(tpluginapi* api) { sdk_clear_items(api); }

constexpr const char* special_group = "Special";

// A row's worker and builder must agree on the order of the options; the rows with flags 0 name no
// builder.
const teffectdef extras_effects[] = {
    {"Stroke alpha channel", special_group, ef_options, worker_stroke_alpha, stroke_options},
    {"Bump mapping", special_group, ef_options | ef_new_layer, worker_bump_mapping, bump_options},
    {"Emboss", special_group, 0, worker_emboss},
    {"Emboss monochrome", special_group, 0, worker_emboss_mono},
    {"Chrome texture", special_group, 0, worker_chrome_texture},
    {"Water paper", special_group, ef_options, worker_water_paper, water_paper_options},
    {"Blizzard", special_group, ef_options | ef_new_layer, worker_blizzard, blizzard_options},
    {"Maximum filter", special_group, ef_options, worker_maximum_filter, area_one_options},
    {"Minimum filter", special_group, ef_options, worker_minimum_filter, area_one_options},
    {"Median filter", special_group, ef_options, worker_median_filter, area_two_options},
    {"Chromatic aberration", special_group, ef_options, worker_chromatic_aberration, no_options},
};

}  // namespace

// constinit rejects a table that needs run-time set-up, so the frame is complete before any
// dynamic initialisation runs.
constinit tpluginframe extras_frame =
    effect_table<extras_frame>("Library: special.dll, Created: 2009/10/21 16:03:03", extras_effects);
