// The other plug-in's table of effects on the effect table frame, and the options of its effects
// (see other_plugin.h).
#include "effects/other/other_plugin.h"

#include "effects/frame/effect_options.h"
#include "effects/other/other_effects.h"
#include "os/translation.h"

namespace {

// The channel names are offered when an image is open and its model is RGB; with no image, or in
// another model, the list holds just "all". The null test has to come before the read of
// color_model.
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
  // Both options have to exist before either is touched: the matrix is option 0 and the divider
  // option 1.
  if (api->option_count < 2 || !api->options[0].values) return;
  // Cells count row by row from 0, so the middle one is 9 / 2 = 4 for 3x3 and 25 / 2 = 12 for 5x5.
  const int32_t centre = size * size / 2;
  // Cells lie three values apart, so the centre's first value is at index 12 for 3x3 and 36 for
  // 5x5. The count test keeps the write inside the array.
  if (api->options[0].value_count > centre * 3) api->options[0].values[centre * 3] = 1;
  if (api->options[1].values && api->options[1].value_count > 0) api->options[1].values[0] = 1;
}
// The table's callback takes nothing but the api, so these two wrappers fix the size.
void custom_3x3_options(tpluginapi* api) { custom_filter_options(api, 3); }
void custom_5x5_options(tpluginapi* api) { custom_filter_options(api, 5); }

void diffusion_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Distance X:", 8, 1, 64}, {"Distance Y:", 8, 1, 64}});
}

void soften_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Soften (low)", "Soften (medium)", "Soften (high)"});
}

void sharpen_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Sharpen (low)", "Sharpen (medium)", "Sharpen (high)"});
}

// unsharp_rows reads these by position, amount as 0 and radius as 1, and repeats the start values
// and ranges as its fallbacks and clamps, so a change here needs the same change there. The
// starting amount 50 gives a factor of 50 / 25 = 2.
void unsharp_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 50, 1, 100}, {"Radius:", 10, 1, 200}});
}

constexpr const char* other_group = "Other";

// An entry with ef_options names a callback that builds its options; the entries with flags 0 stop
// after the worker, which leaves that member at its default.
const teffectdef other_effects[] = {
    {"Add noise", other_group, ef_options | ef_grayscale | ef_hdr, worker_add_noise, add_noise_options},
    {"Custom filter 3x3", other_group, ef_options, worker_custom_filter_3x3, custom_3x3_options},
    {"Custom filter 5x5", other_group, ef_options, worker_custom_filter_5x5, custom_5x5_options},
    {"Diffusion", other_group, ef_options, worker_diffusion, diffusion_options},
    {"Remove noise", other_group, 0, worker_remove_noise},
    {"Soften", other_group, ef_options, worker_soften, soften_options},
    {"Sharpen", other_group, ef_options, worker_sharpen, sharpen_options},
    {"Enhance edges", other_group, 0, worker_enhance_edges},
    {"Edge strokes", other_group, 0, worker_edge_strokes},
    {"Detect edges", other_group, 0, worker_detect_edges},
    {"Trace contours", other_group, 0, worker_trace_contours},
    {"Unsharp mask", other_group, ef_options | ef_cmyk | ef_hdr, worker_unsharp_mask, unsharp_options},
};

}  // namespace

// constinit makes the compiler reject a table that would need code at start-up, so the frame is
// ready before any dynamic initialiser runs. The frame can name itself as template argument
// because the header has already declared it extern.
constinit tpluginframe other_frame =
    effect_table<other_frame>("Library: other.dll, Created: 2009/10/21 16:03:03", other_effects);
