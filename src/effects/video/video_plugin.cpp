// The video plug-in's table of effects on the effect table frame, and the options of its effects
// (see video_plugin.h).
#include "effects/video/video_plugin.h"

#include "effects/frame/effect_options.h"
#include "effects/video/video_effects.h"
#include "os/translation.h"

namespace {

// Builds the option items of the video effects and ties each effect's name, flags, worker and
// option builder together in one table, from which the plug-in frame is made. The workers read
// their settings back by item position, so the order of the inserts is part of the contract: a
// separator takes a position, and a radio group takes one for each button. Each builder clears the
// items first, so that its own count from 0.
void black_white_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Black & White", "RGB Colors (1bit)"});
}

// The worker reads the opacity at item 0 and the radio choice at item 2, since the separator is
// item 1.
void gradient_colorize_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Opacity:", 100, 1, 100}});
  insert_separator(api);
  insert_radio_group(api, 1, {"Normal colors", "Inverted colors"});
}

// The two scanline buttons are items 0 and 1 and the separator is item 2, so the worker finds the
// second group at item 3.
void deinterlace_options(tpluginapi* api) {
  sdk_clear_items(api);
  insert_radio_group(api, 1, {"Even scanlines", "Odd scanlines"});
  insert_separator(api);
  insert_radio_group(api, 2, {"Copy scanline", "Calculate average"});
}

// The list order is the worker's mode, 1 darken to 4 background; "Light:" counts only for the
// first two.
void interlace_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"darken", "lighten", "foreground", "background"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"Height:", 1, 1, 16}, {"Start from:", 0, 0, 16}});
  insert_dropdown(api, tr("Scanlines:"), 1, list);
  add_slider_rows(api, {{"Light:", 32, 1, 64}});
}

void desaturate_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Opacity:", 60, 1, 100}});
}

void negative_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Opacity:", 100, 1, 100}});
}

void old_movie_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Light:", 16, 1, 128}});
  insert_separator(api);
  insert_radio_group(api, 1, {"Yellow", "Blue", "Pink", "Magenta"});
}

void pixelate_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"X Size:", 4, 1, 512}, {"Y Size:", 4, 1, 512}});
}

void gradient_pixelate_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"X Size:", 16, 2, 64}, {"Y Size:", 16, 2, 64}});
}

// "Light source:" is a switch: at 1 the worker adds 255 % divider, so with divider 32 a value of
// 200 becomes 192 + 31 = 223.
void posterize_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Divider:", 32, 2, 192}, {"Light source:", 1, 0, 1}});
}

void expand_histogram_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Minimum:", 32, 0, 255}, {"Maximum:", 223, 0, 255}});
}

// At fuzziness 0 only pixels of the colour's own hue change; 256 takes in every hue.
void remove_color_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Opacity:", 50, 1, 100}, {"Fuzziness:", 32, 0, 256}});
  insert_color(api, tr("Color:"), 255, 0, 0);
}

void alpha_diffusion_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amount:", 4, 1, 7}});
}

constexpr const char* video_group = "Video";

// Normalize has no option builder because its worker reads no settings.
const teffectdef video_effects[] = {
    {"Black & White", video_group, ef_options, worker_black_white, black_white_options},
    {"Gradient colorize", video_group, ef_options | ef_gradient, worker_gradient_colorize, gradient_colorize_options},
    {"DeInterlace", video_group, ef_options, worker_deinterlace, deinterlace_options},
    {"Interlace", video_group, ef_options, worker_interlace, interlace_options},
    {"Desaturate", video_group, ef_options, worker_desaturate, desaturate_options},
    {"Negative", video_group, ef_options, worker_negative, negative_options},
    {"Old movie", video_group, ef_options, worker_old_movie, old_movie_options},
    {"Pixelate", video_group, ef_options, worker_pixelate, pixelate_options},
    {"Gradient pixelate", video_group, ef_options, worker_gradient_pixelate, gradient_pixelate_options},
    {"Posterize", video_group, ef_options, worker_posterize, posterize_options},
    {"Expand histogram", video_group, ef_options, worker_expand_histogram, expand_histogram_options},
    {"Remove color", video_group, ef_options, worker_remove_color, remove_color_options},
    {"Alpha diffusion", video_group, ef_options, worker_alpha_diffusion, alpha_diffusion_options},
    {"Normalize", video_group, ef_hdr, worker_normalize},
};

}  // namespace

// constinit makes the build fail if the frame would need initializing at run time.
constinit tpluginframe video_frame =
    effect_table<video_frame>("Library: video.dll, Created: 2009/10/21 16:03:03", video_effects);
