// Fill with: the current layer of an image (its pixels, its mask or the selection, as the image's
// edit target says), inside the selection or over the layer's content, filled with an active
// colour, a fixed colour, a colour chosen in the custom colour picker, transparency or the active
// pattern, at an opacity, keeping the pixels' own transparency when asked. One history step per
// fill. The "Fill with..." dialog sets layer, kind, opacity and the keeping of transparency first.
// GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// The kinds, by their place in the kind list (the separator counts).
constexpr int32_t fillwith_foreground = 1;
constexpr int32_t fillwith_background = 2;
constexpr int32_t fillwith_transparent = 3;
constexpr int32_t fillwith_pattern = 4;
constexpr int32_t fillwith_custom = 5;
constexpr int32_t fillwith_first_fixed = 7;  // "Black color"
constexpr int32_t fillwith_last_fixed = 17;  // "Magenta color"

// The fill's settings (fillwith_kind and fillwith_opacity are in commands_defaults.h): the image and
// layer to fill, and "Preserve original opacity" (-1 / 0).
extern int32_t fillwith_image, fillwith_layer, fillwith_preserve;
// The dialog's window (0 while closed) and its two lists, which live while it is open.
extern int32_t fillwith_window;
extern tmenurecord* fill_layer_menu;
extern tmenurecord* fill_kind_menu;

// Whether the image's layout takes the kind: the active colours and transparency in every colour
// model and depth; the fixed colours, the custom colour and the pattern (with a pattern loaded) on
// 8-bit RGB images only. The Edit menu greys what this refuses.
bool fillwith_accepts(int32_t image, int32_t kind);

// Fills the image's current layer with the kind at 100 %, keeping the pixels' transparency when
// preserve is set; "Custom color..." opens the dialog instead. A kind the layout does not take is
// refused with the colour-mode message.
void fillimagewith(int32_t image, int32_t kind, bool preserve);
// Sets the fill's image, layer, kind and opacity (the keeping of transparency stays as it is) and
// fills: Clear and the Delete key.
void apply_fillwith(int32_t image, int32_t layer, int32_t kind, int32_t opacity);
// OK of the dialog: closes it and fills with the settings as they stand.
void fillwith_ok();
// Cancel and the close box: closes the dialog when it is open and frees its lists.
void fillwith_cancel();

// The dialog over the settings as fillimagewith left them (fillwith_image must be in use).
void open_fillwith_dialog();
