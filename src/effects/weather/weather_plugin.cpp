// The weather plug-in's table of effects on the effect table frame, and the options of its effects
// (see weather_plugin.h).
#include "effects/weather/weather_plugin.h"

#include <algorithm>

#include "effects/frame/plugin_helpers.h"
#include "effects/weather/weather_effects.h"
#include "os/translation.h"

namespace {

// Fills the options panel of each weather effect and lists the effects with their groups, flags,
// workers and panel procedures. The workers read the options by position, so the order in which
// items are inserted here must match the indices they pass to frame_option. The table at the end
// feeds the plug-in frame that the workers share.
void weather_snow_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 75, 1, 100}, {"Size:", 4, 1, 16}, {"Opacity:", 100, 1, 100}});
}
void weather_rain_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"right to left", "left to right"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 10, 1, 100}, {"Size:", 4, 1, 16}, {"Opacity:", 100, 1, 100}});
  // The fourth item, read by rain_rows as option 3.
  insert_dropdown(api, tr("Direction:"), 1, list);
}
void weather_fog_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Opacity:", 25, 1, 100}, {"Layers:", 2, 1, 16}, {"Roughness:", 100, 0, 100}});
  insert_color(api, tr("Color:"), 255, 255, 255);
  insert_slider(api, tr("Ambient:"), 0, 0, 100);
}
void weather_animated_snow_options(tpluginapi* api) {
  sdk_clear_items(api);
  const timagerecord* r = sdk_image(api, api->image);
  // Without an image record, or with a layer count below 1, the frame sliders still get the valid
  // range 1 to 1.
  const int32_t layers = r ? std::max(1, r->layer_count) : 1;
  add_slider_rows(api, {{"Amount:", 5, 1, 100}, {"Size:", 4, 1, 16}, {"Opacity:", 100, 1, 100}});
  insert_slider(api, tr("Start frame:"), 1, 1, layers);
  // Starts at the last frame, so the untouched settings cover the whole animation.
  insert_slider(api, tr("End frame:"), layers, 1, layers);
  // The upper limit matters: the worker divides by (11 - speed) / 10, which would be zero at 11.
  insert_slider(api, tr("Speed:"), 1, 1, 10);
  insert_slider(api, tr("Shaking:"), 2, 1, 10);
}

constexpr const char* weather_group = "Weather";

const teffectdef weather_effects[] = {
    {"Snow", weather_group, ef_options, weather_snow, weather_snow_options},
    {"Rain", weather_group, ef_options, weather_rain, weather_rain_options},
    {"Volumetric fog", weather_group, ef_options, weather_fog, weather_fog_options},
    {"Animated snow", "Animation", ef_options | ef_animation, weather_animated_snow, weather_animated_snow_options},
};

}  // namespace

// The frame is named as its own template argument. constinit makes the compiler reject anything
// but constant initialization, so it is ready before dynamic initializers run.
constinit tpluginframe weather_frame =
    effect_table<weather_frame>("Library: weather.dll, Created: 2009/10/21 16:03:04", weather_effects);
