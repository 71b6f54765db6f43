// The start values of the image commands' settings and their fixed option lists, given once at
// start-up before the configuration is read: the animation player's and preview's settings, Fill
// with's, the size dialog's and auto crop's (their globals are in image_size.h and autocrop.h),
// and the lists several windows show. The settings of lower units that the image commands give
// their start values (colour range fuzziness, the magnifier, the gamma mode) are set here too.
// GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// The animation: frame time in 10 ms ticks; the rendered preview's selection display; the player
// (1 "black border", 2 "window", 3 "fullscreen") with its list; the show mode (1 "realtime", 2
// "rendered preview") with its list.
extern int32_t frame_ticks;
extern int32_t preview_show_selection;
extern int32_t animation_player;
extern tmenurecord* player_menu;
extern int32_t animation_preview_mode;
extern tmenurecord* show_menu;
// Fill with: the kind chosen and the opacity in percent.
extern int32_t fillwith_kind, fillwith_opacity;

// Sets every start value above and builds the lists (once; the lists live for the whole run).
void commands_defaults();
