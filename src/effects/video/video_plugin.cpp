// The video plug-in's item table, its options items and its procedures on the effect plug-in frame
// (see video_plugin.h).
#include "effects/video/video_plugin.h"

#include <iterator>

#include "effects/frame/effect_options.h"
#include "effects/video/video_effects.h"
#include "os/translation.h"

namespace {

// One slider of the options items.
struct tvideoslider {
  const char* label;
  int32_t value, minimum, maximum;
};

void video_sliders(tpluginapi* api, std::initializer_list<tvideoslider> sliders) {
  for (const tvideoslider& s : sliders) insert_slider(api, tr(s.label), s.value, s.minimum, s.maximum);
}

void black_white_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Black & White", "RGB Colors (1bit)"});
}

void gradient_colorize_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Opacity:", 100, 1, 100}});
  insert_separator(api);
  insert_radio_group(api, 1, {"Normal colors", "Inverted colors"});
}

void deinterlace_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Even scanlines", "Odd scanlines"});
  insert_separator(api);
  insert_radio_group(api, 2, {"Copy scanline", "Calculate average"});
}

void interlace_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"darken", "lighten", "foreground", "background"});
  sdk_clear_items(api);
  video_sliders(api, {{"Height:", 1, 1, 16}, {"Start from:", 0, 0, 16}});
  insert_dropdown(api, tr("Scanlines:"), 1, list);
  video_sliders(api, {{"Light:", 32, 1, 64}});
}

void desaturate_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Opacity:", 60, 1, 100}});
}

void negative_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Opacity:", 100, 1, 100}});
}

void old_movie_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Light:", 16, 1, 128}});
  insert_separator(api);
  insert_radio_group(api, 1, {"Yellow", "Blue", "Pink", "Magenta"});
}

void pixelate_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"X Size:", 4, 1, 512}, {"Y Size:", 4, 1, 512}});
}

void gradient_pixelate_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"X Size:", 16, 2, 64}, {"Y Size:", 16, 2, 64}});
}

void posterize_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Divider:", 32, 2, 192}, {"Light source:", 1, 0, 1}});
}

void expand_histogram_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Minimum:", 32, 0, 255}, {"Maximum:", 223, 0, 255}});
}

void remove_color_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Opacity:", 50, 1, 100}, {"Fuzziness:", 32, 0, 256}});
  insert_color(api, tr("Color:"), 255, 0, 0);
}

void alpha_diffusion_options(tpluginapi* api) {
  sdk_clear_items(api);
  video_sliders(api, {{"Amount:", 4, 1, 7}});
}

constexpr const char* video_group = "Video";

const teffectdef video_effects[] = {
    {"Black & White", video_group, ef_options, worker_black_white, black_white_options, nullptr, nullptr},
    {"Gradient colorize", video_group, ef_options | ef_gradient, worker_gradient_colorize, gradient_colorize_options,
     nullptr, nullptr},
    {"DeInterlace", video_group, ef_options, worker_deinterlace, deinterlace_options, nullptr, nullptr},
    {"Interlace", video_group, ef_options, worker_interlace, interlace_options, nullptr, nullptr},
    {"Desaturate", video_group, ef_options, worker_desaturate, desaturate_options, nullptr, nullptr},
    {"Negative", video_group, ef_options, worker_negative, negative_options, nullptr, nullptr},
    {"Old movie", video_group, ef_options, worker_old_movie, old_movie_options, nullptr, nullptr},
    {"Pixelate", video_group, ef_options, worker_pixelate, pixelate_options, nullptr, nullptr},
    {"Gradient pixelate", video_group, ef_options, worker_gradient_pixelate, gradient_pixelate_options, nullptr,
     nullptr},
    {"Posterize", video_group, ef_options, worker_posterize, posterize_options, nullptr, nullptr},
    {"Expand histogram", video_group, ef_options, worker_expand_histogram, expand_histogram_options, nullptr,
     nullptr},
    {"Remove color", video_group, ef_options, worker_remove_color, remove_color_options, nullptr, nullptr},
    {"Alpha diffusion", video_group, ef_options, worker_alpha_diffusion, alpha_diffusion_options, nullptr, nullptr},
    {"Normalize", video_group, ef_hdr, worker_normalize, nullptr, nullptr, nullptr},
};

}  // namespace

tpluginframe video_frame{"Library: video.dll, Created: 2009/10/21 16:03:03",
                         static_cast<int32_t>(std::size(video_effects)),
                         video_effects,
                         video_plugin_main,
                         video_plugin_poll,
                         {},
                         {},
                         {},
                         {},
                         {}};

void video_plugin_init() { frame_init(video_frame); }
void video_plugin_register(int32_t* count, tpluginitem** items) { frame_register(video_frame, count, items); }
void video_plugin_main(int32_t command, int32_t subfunction) { frame_main(video_frame, command, subfunction); }
void video_plugin_poll(int32_t* done, int32_t subfunction) { frame_poll(video_frame, done, subfunction); }
uint32_t video_plugin_random(uint32_t n) { return frame_random(video_frame, n); }
