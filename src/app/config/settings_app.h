// Settings of the start-up and the resource libraries themselves that the configuration file
// keeps, and the options of the library pop-ups that only get start values. Flags are -1 (on) and
// 0 (off).
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"
#include "os/shortstr.h"

// "Usage": minutes the program has been used (4..4096); the shutdown adds this run's minutes.
extern int32_t usage_minutes;
// The font library skips font files by kind: "DisableType1ASCII" (".pfa"), "DisableType1Binary"
// (".pfb"), "DisableTrueType" (".ttf", ".ttc").
extern int32_t disable_type1_ascii;
extern int32_t disable_type1_binary;
extern int32_t disable_truetype;
// "ActiveSkin": the name of the skin folder to load (a plain name, never a path); "ActiveSkinColor":
// the tint applied to the skin's colours.
extern string255 active_skin;
extern int32_t skin_tint;
// "WindowSizeX" (640..2000), "WindowSizeY" (480..2000): the size of the video mode at start-up;
// written from the screen size at exit.
extern int32_t window_size_x, window_size_y;
// "Maximized": read but not used; written off at every exit.
extern int32_t main_window_maximized;
// "ShowComponentWarning": the start-up warnings window is shown.
extern int32_t show_component_warning;
// "ImageMoveValue": pixels the arrow keys scroll the active image by (read only).
extern int32_t image_move_value;
// "Palette": the palette file of the status-bar colour strip; "PalettePosition": its first cell.
extern string255 palette_file;
extern int32_t palette_first;
// The active entries of the resource libraries: "ActiveBrush", "ActiveColorMixer", "ActivePattern",
// "ActiveGradient".
extern int32_t active_brush;
extern int32_t active_color_mixer;
extern int32_t active_pattern;
extern int32_t active_gradient;
// "PreviewAnimatedBrushes"; "BrushPreview" (the brush-shaped cursor).
extern int32_t preview_animated_brushes;
extern int32_t brush_preview;
// "ActiveColor", "ActiveBackgroundColor": the colours to start with; the start-up makes them the
// active colours, and the exit stores the active colours here before writing.
extern tcolorsetting active_color_setting;
extern tcolorsetting active_background_color_setting;

// Not kept in the file: the hardness the brush editor starts with, and the scale label of the
// brush previews.
extern int32_t edit_brush_hardness;
extern int32_t brush_preview_scale_label;

// Keys the program reads and writes back without using them; kept as the text they had, so that
// nothing in them is lost.
constexpr int32_t kept_setting_count = 14;
extern const char* const kept_setting_keys[kept_setting_count];
extern string255 kept_setting_values[kept_setting_count];
