// The blur plug-in's item table and its procedures on the effect plug-in frame (see blur_plugin.h).
#include "effects/blur/blur_plugin.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "effects/blur/blur_effects.h"
#include "os/translation.h"

namespace {

// One slider of the options items.
struct tsliderdef {
  const char* label;
  int32_t value, minimum, maximum;
};

void add_sliders(tpluginapi* api, std::initializer_list<tsliderdef> sliders) {
  for (const tsliderdef& s : sliders) insert_slider(api, tr(s.label), s.value, s.minimum, s.maximum);
}

void cross_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_sliders(api, {{"Amount:", 5, 2, 16}});
}
void gaussian_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_sliders(api, {{"Radius:", 40, 1, 500}});
}
void smart_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_sliders(api, {{"Radius:", 4, 1, 64}});
}
void area_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_sliders(api, {{"Horizontal:", 2, 0, 31}, {"Vertical:", 2, 0, 31}});
}

// The quality list of the directional blurs, built before the items are cleared.
tmenurecord* quality_list(tpluginapi* api) {
  if (!api->list_start || !api->list_add || !api->list_get) return nullptr;
  api->list_start(0);
  api->list_add(std::string(tr("low")).c_str(), 0);
  api->list_add(std::string(tr("medium")).c_str(), 0);
  api->list_add(std::string(tr("high")).c_str(), 0);
  return api->list_get();
}

void motion_options(tpluginapi* api) {
  tmenurecord* list = quality_list(api);
  sdk_clear_items(api);
  add_sliders(api, {{"Amount:", 5, 1, 64}, {"Angle:", 45, 0, 359}});
  insert_dropdown(api, tr("Quality:"), 3, list);
}

void radial_options(tpluginapi* api) {
  tmenurecord* list = quality_list(api);
  sdk_clear_items(api);
  add_sliders(api, {{"Angle:", 10, 1, 180}});
  insert_dropdown(api, tr("Quality:"), 3, list);
}

void zoom_options(tpluginapi* api) {
  tmenurecord* list = quality_list(api);
  sdk_clear_items(api);
  add_sliders(api, {{"Amount:", 5, 1, 16}, {"X Offset:", 100, 0, 200}, {"Y Offset:", 100, 0, 200}});
  insert_dropdown(api, tr("Quality:"), 3, list);
}

constexpr const char* blur_group = "Blur";

const teffectdef blur_effects[] = {
    {"Blur", blur_group, 0, worker_blur, nullptr, nullptr, nullptr},
    {"Cross blur", blur_group, ef_options, worker_cross_blur, cross_options, nullptr, nullptr},
    {"Diagonal blur", blur_group, 0, worker_diagonal_blur, nullptr, nullptr, nullptr},
    {"Fire blur", blur_group, 0, worker_fire_blur, nullptr, nullptr, nullptr},
    {"Gaussian blur", blur_group, ef_options | ef_cmyk | ef_lab | ef_hdr, worker_gaussian_blur, gaussian_options,
     nullptr, nullptr},
    {"Motion blur", blur_group, ef_options | ef_hdr, worker_motion_blur, motion_options, nullptr, nullptr},
    {"Radial blur", blur_group, ef_options | ef_new_layer, worker_radial_blur, radial_options, nullptr, nullptr},
    {"Zoom blur", blur_group, ef_options | ef_new_layer, worker_zoom_blur, zoom_options, nullptr, nullptr},
    {"Smart blur", blur_group, ef_options, worker_smart_blur, smart_options, nullptr, nullptr},
    {"Area blur", blur_group, ef_options, worker_area_blur, area_options, nullptr, nullptr},
    {"Depth of field", blur_group, ef_options, worker_depth_of_field, depth_of_field_options,
     depth_of_field_prepare, depth_of_field_finished},
};

}  // namespace

tpluginframe blur_frame{"Library: blur.dll, Created: 2009/10/21 16:03:02",
                        static_cast<int32_t>(std::size(blur_effects)),
                        blur_effects,
                        blur_plugin_main,
                        blur_plugin_poll,
                        {},
                        {},
                        {},
                        {},
                        {}};

void blur_plugin_init() { frame_init(blur_frame); }
void blur_plugin_register(int32_t* count, tpluginitem** items) { frame_register(blur_frame, count, items); }
void blur_plugin_main(int32_t command, int32_t subfunction) { frame_main(blur_frame, command, subfunction); }
void blur_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(blur_frame, done, subfunction); }
uint32_t blur_plugin_random(uint32_t n) { return frame_random(blur_frame, n); }
