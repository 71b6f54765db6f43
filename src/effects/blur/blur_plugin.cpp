// The blur plug-in's table of effects on the effect table frame, and the options of its effects (see
// blur_plugin.h).
#include "effects/blur/blur_plugin.h"

#include "effects/blur/blur_effects.h"
#include "effects/frame/effect_options.h"
#include "os/translation.h"

namespace {

// Builds the option controls of the blur effects and ties each effect to its worker in one table.
// Workers such as Motion blur read the values back by position, so the order of the rows, their
// defaults and their ranges must change together with the worker's frame_option calls and clamps.
void cross_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 5, 2, 16}});
}
// Radius is in tenths of a pixel of standard deviation: 40 blurs with 4.0 pixels.
void gaussian_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Radius:", 40, 1, 500}});
}
void smart_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Radius:", 4, 1, 64}});
}
void area_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Horizontal:", 2, 0, 31}, {"Vertical:", 2, 0, 31}});
}

// The quality list of the directional blurs, built before the items are cleared.
tmenurecord* quality_list(tpluginapi* api) { return option_list(api, {"low", "medium", "high"}); }

// Amount reaches both ways from the pixel: 5 at 45 degrees rounds to offsets of 4 and 4, a line of
// 9 points from (-4, -4) to (4, 4).
void motion_options(tpluginapi* api) {
  tmenurecord* list = quality_list(api);
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 5, 1, 64}, {"Angle:", 45, 0, 359}});
  insert_dropdown(api, tr("Quality:"), 3, list);
}

// One sample per degree: 10 gives angles from +5 down to -4, before quality thins them.
void radial_options(tpluginapi* api) {
  tmenurecord* list = quality_list(api);
  sdk_clear_items(api);
  add_slider_rows(api, {{"Angle:", 10, 1, 180}});
  insert_dropdown(api, tr("Quality:"), 3, list);
}

// Offsets are stored shifted by 100, so 100 means none; each step of Amount shrinks the zoom
// target by 5 pixels.
void zoom_options(tpluginapi* api) {
  tmenurecord* list = quality_list(api);
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 5, 1, 16}, {"X Offset:", 100, 0, 200}, {"Y Offset:", 100, 0, 200}});
  insert_dropdown(api, tr("Quality:"), 3, list);
}

constexpr const char* blur_group = "Blur";

const teffectdef blur_effects[] = {
    {"Blur", blur_group, 0, worker_blur},
    {"Cross blur", blur_group, ef_options, worker_cross_blur, cross_options},
    {"Diagonal blur", blur_group, 0, worker_diagonal_blur},
    {"Fire blur", blur_group, 0, worker_fire_blur},
    {"Gaussian blur", blur_group, ef_options | ef_cmyk | ef_lab | ef_hdr, worker_gaussian_blur, gaussian_options},
    {"Motion blur", blur_group, ef_options | ef_hdr, worker_motion_blur, motion_options},
    {"Radial blur", blur_group, ef_options | ef_new_layer, worker_radial_blur, radial_options},
    {"Zoom blur", blur_group, ef_options | ef_new_layer, worker_zoom_blur, zoom_options},
    {"Smart blur", blur_group, ef_options, worker_smart_blur, smart_options},
    {"Area blur", blur_group, ef_options, worker_area_blur, area_options},
    {"Depth of field", blur_group, ef_options, worker_depth_of_field, depth_of_field_options, depth_of_field_prepare,
     depth_of_field_finished},
};

}  // namespace

// Constant initialisation makes the frame ready before any dynamic initialiser runs.
constinit tpluginframe blur_frame =
    effect_table<blur_frame>("Library: blur.dll, Created: 2009/10/21 16:03:02", blur_effects);
