// The other plug-in's item table, its options items and its procedures on the effect plug-in
// frame (see other_plugin.h).
#include "effects/other/other_plugin.h"

#include <iterator>

#include "effects/frame/effect_options.h"
#include "effects/other/other_effects.h"
#include "os/translation.h"

namespace {

void add_noise_options(tpluginapi* api) {
  const timagerecord* image = sdk_image(api, api->image);
  tmenurecord* list = image && image->color_model == color_model_rgb
                          ? option_list(api, {"all", "Red", "Green", "Blue"})
                          : option_list(api, {"all"});
  sdk_clear_items(api);
  insert_slider(api, tr("Amount:"), 32, 1, 128);
  insert_dropdown(api, tr("Channel:"), 1, list);
}

// The matrix of cells, then the centre cell and the divider set to 1: the identity.
void custom_filter_options(tpluginapi* api, int32_t size) {
  sdk_clear_items(api);
  if (size == 3)
    insert_matrix_3x3(api);
  else
    insert_matrix_5x5(api);
  if (api->option_count < 2 || !api->options[0].values) return;
  const int32_t centre = size * size / 2;
  if (api->options[0].value_count > centre * 3) api->options[0].values[centre * 3] = 1;
  if (api->options[1].values && api->options[1].value_count > 0) api->options[1].values[0] = 1;
}
void custom_3x3_options(tpluginapi* api) { custom_filter_options(api, 3); }
void custom_5x5_options(tpluginapi* api) { custom_filter_options(api, 5); }

void diffusion_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, tr("Distance X:"), 8, 1, 64);
  insert_slider(api, tr("Distance Y:"), 8, 1, 64);
}

void soften_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Soften (low)", "Soften (medium)", "Soften (high)"});
}

void sharpen_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Sharpen (low)", "Sharpen (medium)", "Sharpen (high)"});
}

void unsharp_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_slider(api, tr("Amount:"), 50, 1, 100);
  insert_slider(api, tr("Radius:"), 10, 1, 200);
}

constexpr const char* other_group = "Other";

const teffectdef other_effects[] = {
    {"Add noise", other_group, ef_options | ef_grayscale | ef_hdr, worker_add_noise, add_noise_options, nullptr,
     nullptr},
    {"Custom filter 3x3", other_group, ef_options, worker_custom_filter_3x3, custom_3x3_options, nullptr, nullptr},
    {"Custom filter 5x5", other_group, ef_options, worker_custom_filter_5x5, custom_5x5_options, nullptr, nullptr},
    {"Diffusion", other_group, ef_options, worker_diffusion, diffusion_options, nullptr, nullptr},
    {"Remove noise", other_group, 0, worker_remove_noise, nullptr, nullptr, nullptr},
    {"Soften", other_group, ef_options, worker_soften, soften_options, nullptr, nullptr},
    {"Sharpen", other_group, ef_options, worker_sharpen, sharpen_options, nullptr, nullptr},
    {"Enhance edges", other_group, 0, worker_enhance_edges, nullptr, nullptr, nullptr},
    {"Edge strokes", other_group, 0, worker_edge_strokes, nullptr, nullptr, nullptr},
    {"Detect edges", other_group, 0, worker_detect_edges, nullptr, nullptr, nullptr},
    {"Trace contours", other_group, 0, worker_trace_contours, nullptr, nullptr, nullptr},
    {"Unsharp mask", other_group, ef_options | ef_cmyk | ef_hdr, worker_unsharp_mask, unsharp_options, nullptr,
     nullptr},
};

}  // namespace

tpluginframe other_frame{"Library: other.dll, Created: 2009/10/21 16:03:03",
                         static_cast<int32_t>(std::size(other_effects)),
                         other_effects,
                         other_plugin_main,
                         other_plugin_poll,
                         {},
                         {},
                         {},
                         {},
                         {}};

void other_plugin_init() { frame_init(other_frame); }
void other_plugin_register(int32_t* count, tpluginitem** items) { frame_register(other_frame, count, items); }
void other_plugin_main(int32_t command, int32_t subfunction) { frame_main(other_frame, command, subfunction); }
void other_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(other_frame, done, subfunction); }
uint32_t other_plugin_random(uint32_t n) { return frame_random(other_frame, n); }
