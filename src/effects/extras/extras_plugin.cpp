// The special plug-in's item table and its procedures on the effect plug-in frame (see
// extras_plugin.h).
#include "effects/extras/extras_plugin.h"

#include <iterator>

#include "effects/extras/extras_effects.h"
#include "os/translation.h"

namespace {

void extras_slider(tpluginapi* api, const char* label, int32_t value, int32_t minimum, int32_t maximum) {
  sdk_clear_items(api);
  insert_slider(api, tr(label), value, minimum, maximum);
}

void stroke_options(tpluginapi* api) {
  extras_slider(api, "Area size:", 2, 1, 32);
  insert_color(api, tr("Color:"), api->foreground[0], api->foreground[1], api->foreground[2]);
}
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
void no_options(tpluginapi* api) { sdk_clear_items(api); }

constexpr const char* special_group = "Special";

const teffectdef extras_effects[] = {
    {"Stroke alpha channel", special_group, ef_options, worker_stroke_alpha, stroke_options, nullptr, nullptr},
    {"Bump mapping", special_group, ef_options | ef_new_layer, worker_bump_mapping, bump_options, nullptr, nullptr},
    {"Emboss", special_group, 0, worker_emboss, nullptr, nullptr, nullptr},
    {"Emboss monochrome", special_group, 0, worker_emboss_mono, nullptr, nullptr, nullptr},
    {"Chrome texture", special_group, 0, worker_chrome_texture, nullptr, nullptr, nullptr},
    {"Water paper", special_group, ef_options, worker_water_paper, water_paper_options, nullptr, nullptr},
    {"Blizzard", special_group, ef_options | ef_new_layer, worker_blizzard, blizzard_options, nullptr, nullptr},
    {"Maximum filter", special_group, ef_options, worker_maximum_filter, area_one_options, nullptr, nullptr},
    {"Minimum filter", special_group, ef_options, worker_minimum_filter, area_one_options, nullptr, nullptr},
    {"Median filter", special_group, ef_options, worker_median_filter, area_two_options, nullptr, nullptr},
    {"Chromatic aberration", special_group, ef_options, worker_chromatic_aberration, no_options, nullptr, nullptr},
};

}  // namespace

tpluginframe extras_frame{"Library: special.dll, Created: 2009/10/21 16:03:03",
                           static_cast<int32_t>(std::size(extras_effects)),
                           extras_effects,
                           extras_plugin_main,
                           extras_plugin_poll,
                           {},
                           {},
                           {},
                           {},
                           {}};

void extras_plugin_register(int32_t* count, tpluginitem** items) { frame_register(extras_frame, count, items); }
void extras_plugin_main(int32_t command, int32_t subfunction) { frame_main(extras_frame, command, subfunction); }
void extras_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(extras_frame, done, subfunction); }
