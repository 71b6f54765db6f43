// The render plug-in's table of effects on the effect table frame, and the options of its effects
// (see render_plugin.h).
#include "effects/render/render_plugin.h"

#include "effects/frame/plugin_helpers.h"
#include "effects/render/render_effects.h"
#include "os/translation.h"

namespace {

// The numbers after a slider's label are its start value, minimum and maximum. Workers fetch
// options by position, so the order of insertion is part of the contract with them.
void render_chessboard_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"X Size:", 32, 2, 400}, {"Y Size:", 32, 2, 400}, {"Opacity:", 100, 1, 100}});
}
// clouds_rows reads density, opacity and method as options 0, 1 and 2. List items count from 1: it
// tests for 2 to add and 3 to subtract, and any other value replaces the pixel.
void render_clouds_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"standard", "Add", "Substract"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"Density:", 100, 1, 100}, {"Opacity:", 100, 1, 100}});
  insert_dropdown(api, tr("Method:"), 1, list);
}
// disco_rows finds a channel's sliders at 3 * c, 3 * c + 1 and 3 * c + 2, so the groups of three
// have to stay whole and in this order.
void render_disco_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"R Offset X:", 180, 0, 359},
                        {"R Offset Y:", 180, 0, 359},
                        {"Size:", 1, 1, 192},
                        {"G Offset X:", 180, 0, 359},
                        {"G Offset Y:", 180, 0, 359},
                        {"Size:", 1, 1, 192},
                        {"B Offset X:", 180, 0, 359},
                        {"B Offset Y:", 180, 0, 359},
                        {"Size:", 1, 1, 192}});
}
// The first two are hundredths: the real part is stored with 100 added, so 100 means 0 and the
// range is -1 to 1, while 50 for the imaginary part means 0.5. Zoom 0 switches julia_row to its
// other mapping.
void render_julia_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Real part:", 100, 0, 200}, {"Imaginary:", 50, 0, 100}, {"Zoom:", 2, 0, 8}, {"Colors:", 16, 2, 128}});
}
// 100 is neutral for the first three, as mandelbrot_window takes as many steps as the value lies
// away from 100. Limit is in tenths, so 1 to 160 means 0.1 to 16.
void render_mandelbrot_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"X Offset:", 100, 0, 200},
                        {"Y Offset:", 100, 0, 200},
                        {"Zoom:", 100, 0, 200},
                        {"Colors:", 32, 2, 128},
                        {"Limit:", 40, 1, 160}});
}
// The dropdown is inserted after the three sliders, which makes it option 3.
void render_mosaic_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"normal", "pixelate"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"X Size:", 4, 2, 64}, {"Y Size:", 4, 2, 64}, {"Intensity:", 32, 2, 64}});
  insert_dropdown(api, tr("Type:"), 2, list);
}
void render_tiles_options(tpluginapi* api) {
  tmenurecord* list = option_list(api, {"standard", "mosaic", "transparent", "color border"});
  sdk_clear_items(api);
  add_slider_rows(api, {{"Tile size X:", 25, 4, 64}, {"Tile size Y:", 25, 4, 64}, {"Movement:", 1, 1, 10}, {"Light:", 32, 1, 100}});
  insert_dropdown(api, tr("Type:"), 2, list);
  insert_color(api, tr("Border:"), 0, 0, 0);
}
// feedback_rows reads the final size as a percentage of the rectangle and the fadeout as the
// transparency each drawn copy adds to the next.
void render_feedback_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Final size:", 25, 1, 100}, {"Count:", 10, 1, 32}, {"Fadeout:", 25, 1, 100}});
}
// Border size has the range 0 to 1, so the slider works as a switch.
void render_glated_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"X Size:", 12, 4, 64},
                        {"Y Size:", 12, 4, 64},
                        {"Shadow size:", 3, 0, 64},
                        {"Light:", 16, 0, 100},
                        {"Border size:", 1, 0, 1}});
  insert_color(api, tr("Border color:"), 0, 0, 0);
}
// The colour goes in before the last slider, so the random hue follows it in the options; moving
// that slider up into the row list would shift both positions.
void render_nova_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Center X:", 75, 0, 100}, {"Center Y:", 25, 0, 100}, {"Rays:", 128, 10, 360}, {"Radius:", 50, 20, 512}});
  insert_color(api, tr("Color:"), 132, 172, 192);
  insert_slider(api, tr("Random hue:"), 0, 0, 100);
}
void render_sine_options(tpluginapi* api) {
  sdk_clear_items(api);
  add_slider_rows(api, {{"Amplitude:", 256, 1, 256}, {"Scale X:", 74, 1, 256}, {"Scale Y:", 74, 1, 256}});
}

constexpr const char* render_group = "Render";

// ef_gradient stands on the entries for Clouds, Julia and Mandelbrot, whose workers colour through
// host_gradient_table. Super Nova is filed under a group of its own instead of render_group.
const teffectdef render_effects[] = {
    {"Chessboard", render_group, ef_options | ef_new_layer, render_chessboard, render_chessboard_options},
    {"Clouds", render_group, ef_options | ef_gradient, render_clouds, render_clouds_options},
    {"Disco fractal", render_group, ef_options | ef_new_layer, render_disco_fractal, render_disco_options},
    {"Julia fractal", render_group, ef_options | ef_gradient | ef_new_layer, render_julia_fractal,
     render_julia_options},
    {"Mandelbrot fractal", render_group, ef_options | ef_gradient | ef_new_layer, render_mandelbrot_fractal,
     render_mandelbrot_options},
    {"Mosaic tiles", render_group, ef_options, render_mosaic_tiles, render_mosaic_options},
    {"Tiles", render_group, ef_options | ef_new_layer, render_tiles, render_tiles_options},
    {"Feedback", render_group, ef_options | ef_new_layer, render_feedback, render_feedback_options},
    {"Glated tiles", render_group, ef_options, render_glated_tiles, render_glated_options},
    {"Super Nova", "Lighting effects", ef_options | ef_new_layer, render_super_nova, render_nova_options},
    {"Sine plasma", render_group, ef_options, render_sine_plasma, render_sine_options},
};

}  // namespace

// Built at compile time, so no start-up order matters to code that uses the frame early;
// render_worker hands this same object to fx_begin and frame_done.
constinit tpluginframe render_frame =
    effect_table<render_frame>("Library: render.dll, Created: 2009/10/21 16:03:03", render_effects);
