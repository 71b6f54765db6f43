// Adjustment and fill layers: layers without pixels whose one live effect recolours what lies
// below them (or paints a colour or a pattern) while the image is composited. Making one from the
// Layer menu or the Layers window, reopening its dialog, and the row procedures of its kinds that
// the live-effect engine calls. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/images.h"

// Effect kinds of the adjustment and fill layers.
constexpr int32_t adjust_kind_invert = 1;
constexpr int32_t adjust_kind_desaturate = 2;
constexpr int32_t adjust_kind_color_fill = 3;
constexpr int32_t adjust_kind_pattern_fill = 4;
constexpr int32_t adjust_kind_alpha_pattern = 5;
constexpr int32_t adjust_kind_gradient_fill = 6;
constexpr int32_t adjust_kind_hue = 7;
constexpr int32_t adjust_kind_gamma = 8;
constexpr int32_t adjust_kind_levels = 18;
constexpr int32_t adjust_kind_curves = 19;
constexpr int32_t adjust_kind_balance = 20;
constexpr int32_t adjust_kind_contrast = 21;

// The menu text of a kind ("" for a kind that is no adjustment or fill layer) and its settings count.
const char* adjust_layer_name(int32_t kind);
int32_t adjust_layer_setting_count(int32_t kind);

// The layouts whose composite the row procedures read as R, G, B, T bytes: 8-bit RGB. The menus grey
// the new layers on others, and a layer of these kinds read from a file changes nothing there.
bool adjust_layer_accepts(const timagerecord& image);

// Makes a layer of the kind above the current layer (change_content: in place of the current
// layer), with its mask from the selection when there is one, and opens its dialog.
void add_adjustment_layer(int32_t image, int32_t kind, bool change_content);
// The dialog of an adjustment layer in edit mode (flag -1: the layer was just made, so Cancel takes
// it away again); with record_undo a history step of its settings first. Other layers: nothing.
void configure_adjustment_layer(int32_t image, int32_t layer, bool record_undo, int32_t flag);

// Setting n (0-based) of an effect of the layer; 0 when the image, layer, effect or setting is
// missing.
int32_t adjust_layer_setting(int32_t image, int32_t layer, int32_t effect, int32_t n);
// The first effect of an adjustment layer of the kind, else nil.
teffectrecord* adjust_layer_effect(int32_t image, int32_t layer, int32_t kind);

// Writes the row procedures of every adjustment and fill kind into the live-effect table.
void adjust_layer_install_rows();
// One row procedure per kind (input in extra, result in pixels, both in the image's layout).
void adjust_layer_row(int32_t image, int32_t layer, int32_t effect, int32_t x, int32_t y, int32_t count,
                      void* pixels, void* extra);

// The hue and saturation rule on one 8-bit R, G, B pixel: hue shift h (0..255, a full turn 256),
// saturation and value offsets ds, dv (byte units), colorize gives every pixel hue h.
void hue_pixel8(const uint8_t* in, uint8_t* out, int32_t h, int32_t ds, int32_t dv, bool colorize);

// The new-layer flag the adjustment-layer dialogs take when opened to edit a layer (-1 unless
// configure_adjustment_layer passes another).
extern int32_t adjust_layer_opening_flag;
