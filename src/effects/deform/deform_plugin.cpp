// The deformation plug-in's item table, the options of its effects and its procedures on the
// effect plug-in frame (see deform_plugin.h).
#include "effects/deform/deform_plugin.h"

#include <initializer_list>
#include <iterator>

#include "app/resources/patterns.h"
#include "effects/deform/deform_common.h"
#include "image/records/images.h"
#include "effects/frame/effect_options.h"
#include "os/translation.h"

namespace {

struct tdeformslider {
  const char* label;
  int32_t value, minimum, maximum;
};

void deform_sliders(tpluginapi* api, std::initializer_list<tdeformslider> sliders) {
  for (const tdeformslider& s : sliders) insert_slider(api, tr(s.label), s.value, s.minimum, s.maximum);
}

void lens_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Radius:", 10, 1, 100}, {"Center X:", 50, 1, 100}, {"Center Y:", 50, 1, 100}});
}

void pattern_displace_options(tpluginapi* api) {
  sdk_clear_items(api);
  const auto* p = static_cast<const tpatternrecord*>(api->pattern);
  const int32_t pw = p ? p->width : 0, ph = p ? p->height : 0;
  deform_sliders(api, {{"Turbulence:", 10, 1, 32}, {"Blur:", 3, 1, 10}, {"X Offset:", 0, 0, pw}, {"Y Offset:", 0, 0, ph}});
}

void rotozoomer_options(tpluginapi* api) {
  tmenurecord* modes = option_list(api, {"infinite tiles", "standard"});
  tmenurecord* looks = option_list(api, {"none", "fish eye", "frozen", "warp", "warp light"});
  sdk_clear_items(api);
  const timagerecord* r = sdk_image(api, api->image);
  const int32_t w = r ? r->width : 1, h = r ? r->height : 1;
  deform_sliders(api, {{"Angle:", 45, 0, 359}, {"Distance:", 0, -16, 32}});
  insert_dropdown(api, tr("Draw mode:"), 1, modes);
  insert_dropdown(api, tr("Effect:"), 1, looks);
  deform_sliders(api, {{"Center X:", 0, -(w - 1), w - 1}, {"Center Y:", 0, -(h - 1), h - 1}});
  insert_checkbox(api, tr("Mirror even tiles"), 0);
}

void twirl_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Angle:", 180, 1, 600}});
}

void water_ripples_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Amplitude:", 6, 1, 50}, {"Frequency:", 50, 5, 100}});
}

void wave_distort_options(tpluginapi* api) {
  tmenurecord* edges = option_list(api, {"copy border", "transparent"});
  sdk_clear_items(api);
  deform_sliders(api, {{"Frequency X:", 5, 1, 32},
                       {"Amplitude X:", 2, 1, 16},
                       {"Frequency Y:", 5, 1, 32},
                       {"Amplitude Y:", 2, 1, 16},
                       {"Offset X:", 100, 0, 200},
                       {"Offset Y:", 100, 0, 200}});
  insert_dropdown(api, tr("Edges:"), 1, edges);
}

void wind_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Wind power:", 10, 1, 32}, {"Frequency:", 6, 1, 10}});
}

void zigzag_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Pattern size:", 5, 1, 10}});
}

void glass_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Turbulence:", 15, 1, 32}, {"Blur:", 5, 1, 10}, {"Height:", 30, 1, 100}});
}

void blinds_options(tpluginapi* api) {
  tmenurecord* directions = option_list(api, {"vertical", "horizontal"});
  sdk_clear_items(api);
  deform_sliders(api, {{"Width:", 16, 1, 64}, {"Hilight:", 16, 1, 128}});
  insert_dropdown(api, tr("Direction:"), 1, directions);
}

void radial_pixelate_options(tpluginapi* api) {
  sdk_clear_items(api);
  deform_sliders(api, {{"Rays:", 72, 4, 360},
                       {"Circles:", 40, 4, 256},
                       {"Twirl:", 0, 0, 359},
                       {"Position X:", 50, 0, 100},
                       {"Position Y:", 50, 0, 100}});
}

constexpr const char* deform_group = "Deformation";
constexpr uint32_t deform_pattern_flags = ef_options | ef_pattern | 0x4000;

const teffectdef deform_effects[] = {
    {"Lens", deform_group, ef_options | ef_new_layer, deform_worker<lens_rows>, lens_options, nullptr, nullptr},
    {"Pattern displace", deform_group, deform_pattern_flags, deform_worker<pattern_displace_rows>,
     pattern_displace_options, pattern_displace_prepare, nullptr},
    {"Rotozoomer", deform_group, ef_options | ef_new_layer, deform_worker<rotozoomer_rows>, rotozoomer_options,
     nullptr, nullptr},
    {"Twirl", deform_group, ef_options | ef_new_layer, deform_worker<twirl_rows>, twirl_options, nullptr, nullptr},
    {"Water ripples", deform_group, ef_options | ef_new_layer, deform_worker<water_ripples_rows>,
     water_ripples_options, nullptr, nullptr},
    {"Wave distort", deform_group, ef_options, deform_worker<wave_distort_rows>, wave_distort_options, nullptr,
     nullptr},
    {"Wind", deform_group, ef_options, deform_worker<wind_rows>, wind_options, nullptr, nullptr},
    {"Zig Zag", deform_group, ef_options, deform_worker<zigzag_rows>, zigzag_options, nullptr, nullptr},
    {"Glass", deform_group, ef_options, deform_worker<glass_rows>, glass_options, nullptr, nullptr},
    {"Blinds", deform_group, ef_options | ef_new_layer, deform_worker<blinds_rows>, blinds_options, nullptr,
     nullptr},
    {"Radial pixelate", deform_group, ef_options | ef_new_layer, deform_worker<radial_pixelate_rows>,
     radial_pixelate_options, nullptr, nullptr},
};

}  // namespace

tpluginframe deform_frame{"Library: deform.dll, Created: 2009/10/21 16:03:02",
                          static_cast<int32_t>(std::size(deform_effects)),
                          deform_effects,
                          deform_plugin_main,
                          deform_plugin_poll,
                          {},
                          {},
                          {},
                          {},
                          {}};

void deform_plugin_register(int32_t* count, tpluginitem** items) { frame_register(deform_frame, count, items); }
void deform_plugin_main(int32_t command, int32_t subfunction) { frame_main(deform_frame, command, subfunction); }
void deform_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(deform_frame, done, subfunction); }
