// The three small settings dialogs of the Settings menu: "Setup rulers...", "Setup grid &
// guides..." and "Setup slices & maps...". Their controls write straight into the view settings
// (app/config/settings_render.h); OK closes the dialog and redraws the desktop. There is no Cancel.
#pragma once
#include <cstdint>

struct tmenurecord;

// The grid and guide style list "Line", "Dashed lines", "Dots" (ids 1..3), built once.
extern tmenurecord* line_style_menu;
void build_line_style_menu();

extern int32_t view_dialog_window;
void setup_rulers();
void setup_grid();
void setup_slices();
void view_dialog_ok();
