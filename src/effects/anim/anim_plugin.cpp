// The animation plug-in's table of effects on the effect table frame, and the options of its
// effects (see anim_plugin.h). Options that depend on the image (sizes, layer count, layer names)
// are built from the image record when the host asks for them.
#include "effects/anim/anim_plugin.h"

#include <algorithm>
#include <string>

#include "effects/anim/anim_effects.h"
#include "effects/frame/plugin_helpers.h"
#include "os/translation.h"

namespace {

const timagerecord* anim_options_image(const tpluginapi* api) { return sdk_image(api, api->image); }
int32_t anim_image_width(const tpluginapi* api) {
  const timagerecord* r = anim_options_image(api);
  return r ? std::max(1, r->width) : 1;
}
int32_t anim_image_height(const tpluginapi* api) {
  const timagerecord* r = anim_options_image(api);
  return r ? std::max(1, r->height) : 1;
}
int32_t anim_layer_count(const tpluginapi* api) {
  const timagerecord* r = anim_options_image(api);
  return r ? std::max(1, r->layer_count) : 1;
}

tmenurecord* anim_layer_list(tpluginapi* api) {
  if (!api->list_start || !api->list_add || !api->list_get) return nullptr;
  api->list_start(0);
  const int32_t count = anim_layer_count(api);
  for (int32_t k = 1; k <= count; ++k) {
    const tlayerrecord* l = sdk_layer(api, api->image, k);
    api->list_add(l ? std::string(l->name.str()).c_str() : "", 0);
  }
  return api->list_get();
}

void anim_panning_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"left to right", "right to left"});
  sdk_clear_items(api);
  const int32_t w = anim_image_width(api), h = anim_image_height(api);
  insert_slider(api, tr("Movement X:"), w / 2, 0, w - 1);
  insert_slider(api, tr("Movement Y:"), h / 2, 0, h - 1);
  insert_dropdown(api, tr("Direction:"), 1, list);
}
void anim_cycle_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Red:", 0, 0, 255}, {"Green:", 0, 0, 255}, {"Blue:", 0, 0, 255}});
  insert_separator(api);
  insert_radio(api, tr("From left to right"), 1, 1, 1);
  insert_radio(api, tr("From right to left"), 2, 1, 0);
}
void anim_transition_options(tpluginapi* api) {
  tmenurecord* first = anim_layer_list(api);
  tmenurecord* second = anim_layer_list(api);
  sdk_clear_items(api);
  insert_slider(api, tr("Opacity:"), 50, 0, 100);
  insert_dropdown(api, tr("Source 1:"), 1, first);
  insert_dropdown(api, tr("Source 2:"), 1, second);
}
void anim_lattice_options(tpluginapi* api) {
  tmenurecord* directions = option_list(api, {"horizontal", "vertical"});
  tmenurecord* undefined = option_list(api, {"leave original", "repeat edge", "custom color"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 5, 1, 512}, {"Width:", 1, 1, 64}, {"Offset:", 0, 0, 63}});
  insert_dropdown(api, tr("Direction:"), 1, directions);
  insert_dropdown(api, tr("Undefined:"), 2, undefined);
  insert_color(api, tr("Color:"), 255, 255, 255);
}
void anim_motion_blur_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, tr("Amount:"), 1, 1, 50);
}
void anim_water_options(tpluginapi* api) {
  sdk_clear_items(api);
  const int32_t layers = anim_layer_count(api);
  insert_slider(api, tr("Start frame:"), 1, 1, layers);
  insert_slider(api, tr("End frame:"), layers, 1, layers);
  insert_slider(api, tr("Drops:"), 1, 1, 500);
  insert_slider(api, tr("Falloff:"), 20, 1, 100);
}
void anim_stream_options(tpluginapi* api) {
  tmenurecord* vertical = option_list(api, {"top", "bottom"});
  tmenurecord* horizontal = option_list(api, {"left", "right"});
  sdk_clear_items(api);
  const int32_t w = anim_image_width(api), h = anim_image_height(api);
  insert_radio(api, tr("Vertical stream"), 1, 1, 1);
  insert_dropdown(api, tr("Start:"), 1, vertical);
  insert_slider(api, tr("Position:"), h / 2, 0, h - 1);
  insert_separator(api);
  insert_radio(api, tr("Horizontal stream"), 2, 1, 0);
  insert_dropdown(api, tr("Start:"), 1, horizontal);
  insert_slider(api, tr("Position:"), w / 2, 0, w - 1);
}

constexpr const char* anim_group = "Animation";

const teffectdef anim_effects[] = {
    {"Panning", anim_group, ef_options | ef_new_layer, anim_panning, anim_panning_options},
    {"Component cycle", anim_group, ef_options, anim_component_cycle, anim_cycle_options},
    {"Transition", anim_group, ef_options, anim_transition, anim_transition_options},
    {"Lattice", anim_group, ef_options, anim_lattice, anim_lattice_options},
    {"Animation motion blur", anim_group, ef_options | ef_animation, anim_motion_blur, anim_motion_blur_options},
    {"Reconstruct background", anim_group, ef_animation, anim_reconstruct_background},
    {"Animated water drops", anim_group, ef_options | ef_animation, anim_water_drops, anim_water_options},
    {"Stream", anim_group, ef_options, anim_stream, anim_stream_options},
};

}  // namespace

constinit tpluginframe anim_frame = effect_table<anim_frame>("Library: anim.dll, Created: 2009/10/21", anim_effects);
