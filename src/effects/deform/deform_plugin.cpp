// The deformation plug-in's table of effects on the effect table frame, and the options of its
// effects (see deform_plugin.h).
#include "effects/deform/deform_plugin.h"

#include "app/resources/resource_records.h"
#include "effects/deform/deform_common.h"
#include "effects/frame/effect_options.h"
#include "os/translation.h"

namespace {

// Describes the deformation effects to the host: one table row ties an effect's name, group and
// flags to its worker and to the function that builds its options. Each options function clears
// the item list and then adds its rows in the order they are to appear, a slider row giving its
// label, starting value, lowest and highest value. The workers come from the deform_worker
// template, which runs the named body and then marks the frame done. deform_frame publishes the
// table and is also the frame those workers use.
void lens_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Radius:", 10, 1, 100}, {"Center X:", 50, 1, 100}, {"Center Y:", 50, 1, 100}});
}

void pattern_displace_options(tpluginapi* api) {
  sdk_clear_items(api);
  const auto* p = static_cast<const tpatternrecord*>(api->pattern);
  // The offsets reach as far as the active pattern's size. Without a pattern both ranges shrink to
  // 0..0, so the options can still be built.
  const int32_t pw = p ? p->width : 0, ph = p ? p->height : 0;
  add_slider_rows(api,
                  {{"Turbulence:", 10, 1, 32}, {"Blur:", 3, 1, 10}, {"X Offset:", 0, 0, pw}, {"Y Offset:", 0, 0, ph}});
}

void rotozoomer_options(tpluginapi* api) {
  tmenurecord* modes = option_list(api, {"infinite tiles", "standard"});
  tmenurecord* looks = option_list(api, {"none", "fish eye", "frozen", "warp", "warp light"});
  sdk_clear_items(api);
  const timagerecord* r = sdk_image(api, api->image);
  // Without an image the size counts as 1 x 1, which holds both centre sliders at 0. An image 800
  // pixels wide gives Center X a range of -799 to 799.
  const int32_t w = r ? r->width : 1, h = r ? r->height : 1;
  add_slider_rows(api, {{"Angle:", 45, 0, 359}, {"Distance:", 0, -16, 32}});
  insert_dropdown(api, tr("Draw mode:"), 1, modes);
  insert_dropdown(api, tr("Effect:"), 1, looks);
  // Added in a second call so that the centre sliders come after the two dropdowns.
  add_slider_rows(api, {{"Center X:", 0, -(w - 1), w - 1}, {"Center Y:", 0, -(h - 1), h - 1}});
  insert_checkbox(api, tr("Mirror even tiles"), 0);
}

void twirl_options(tpluginapi* api) {
  sdk_clear_items(api);
  // The range goes past 360, unlike the Rotozoomer's angle, which stops at 359.
  add_slider_rows(api, {{"Angle:", 180, 1, 600}});
}

void water_ripples_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amplitude:", 6, 1, 50}, {"Frequency:", 50, 5, 100}});
}

void wave_distort_options(tpluginapi* api) {
  tmenurecord* edges = option_list(api, {"copy border", "transparent"});
  sdk_clear_items(api);
  // Both offsets start at 100, the middle of their range.
  add_slider_rows(api, {{"Frequency X:", 5, 1, 32},
                       {"Amplitude X:", 2, 1, 16},
                       {"Frequency Y:", 5, 1, 32},
                       {"Amplitude Y:", 2, 1, 16},
                       {"Offset X:", 100, 0, 200},
                       {"Offset Y:", 100, 0, 200}});
  insert_dropdown(api, tr("Edges:"), 1, edges);
}

void wind_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Wind power:", 10, 1, 32}, {"Frequency:", 6, 1, 10}});
}

void zigzag_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Pattern size:", 5, 1, 10}});
}

void glass_options(tpluginapi* api) {
  sdk_clear_items(api);
  // Turbulence and Blur have the same ranges as in Pattern displace but start at 15 and 5 instead
  // of 10 and 3.
  add_slider_rows(api, {{"Turbulence:", 15, 1, 32}, {"Blur:", 5, 1, 10}, {"Height:", 30, 1, 100}});
}

void blinds_options(tpluginapi* api) {
  tmenurecord* directions = option_list(api, {"vertical", "horizontal"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"Width:", 16, 1, 64}, {"Hilight:", 16, 1, 128}});
  insert_dropdown(api, tr("Direction:"), 1, directions);
}

void radial_pixelate_options(tpluginapi* api) {
  sdk_clear_items(api);
  // Rays and Circles start no lower than 4, so neither count can reach the worker as 0 from these
  // sliders.
  add_slider_rows(api, {{"Rays:", 72, 4, 360},
                       {"Circles:", 40, 4, 256},
                       {"Twirl:", 0, 0, 359},
                       {"Position X:", 50, 0, 100},
                       {"Position Y:", 50, 0, 100}});
}

constexpr const char* deform_group = "Deformation";
constexpr uint32_t deform_pattern_flags = ef_options | ef_pattern | 0x4000;

// The body is a template argument, so each row gets a worker function of its own with the plain
// signature the table needs. Pattern displace alone fills the last field: its prepare step loads
// the pattern's pixels on the GUI thread before the worker needs them.
const teffectdef deform_effects[] = {
    {"Lens", deform_group, ef_options | ef_new_layer, deform_worker<lens_rows>, lens_options},
    {"Pattern displace", deform_group, deform_pattern_flags, deform_worker<pattern_displace_rows>,
     pattern_displace_options, pattern_displace_prepare},
    {"Rotozoomer", deform_group, ef_options | ef_new_layer, deform_worker<rotozoomer_rows>, rotozoomer_options},
    {"Twirl", deform_group, ef_options | ef_new_layer, deform_worker<twirl_rows>, twirl_options},
    {"Water ripples", deform_group, ef_options | ef_new_layer, deform_worker<water_ripples_rows>,
     water_ripples_options},
    {"Wave distort", deform_group, ef_options, deform_worker<wave_distort_rows>, wave_distort_options},
    {"Wind", deform_group, ef_options, deform_worker<wind_rows>, wind_options},
    {"Zig Zag", deform_group, ef_options, deform_worker<zigzag_rows>, zigzag_options},
    {"Glass", deform_group, ef_options, deform_worker<glass_rows>, glass_options},
    {"Blinds", deform_group, ef_options | ef_new_layer, deform_worker<blinds_rows>, blinds_options},
    {"Radial pixelate", deform_group, ef_options | ef_new_layer, deform_worker<radial_pixelate_rows>,
     radial_pixelate_options},
};

}  // namespace

// constinit makes the compiler reject any initialiser that would have to run at startup, so the
// frame is complete before other static objects are constructed. The table has to be defined
// above, as it is an argument here.
constinit tpluginframe deform_frame =
    effect_table<deform_frame>("Library: deform.dll, Created: 2009/10/21 16:03:02", deform_effects);
