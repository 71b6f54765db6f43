// The info bar: the strip under the menu bar across the whole screen. Its left end holds the new,
// open, save and browse buttons; its middle the options of the current tool, one page per tool,
// every control bound straight to a tool setting (app/config/settings_tools.h); its right part the
// undo buttons, the pointer readout that the image windows fill (render/canvas/infobar.h) and, while
// an image window is maximised, that window's minimise, restore and close buttons. Built once at
// start-up as one control stream whose pages begin with invisible title tabs bound to current_tool,
// so a change of tool needs only a redraw. Its number is infobar_window
// (render/canvas/image_window_hooks.h). GUI thread only.
#pragma once
#include <cstdint>
#include <string>

// The pen pressure's maximum of the tablet; 0 while there is none (no pressure bar then). Written
// by the tablet input.
extern int32_t pen_pressure_max;
// The length of the bar's control stream as counted with 4-byte addresses, from its building.
extern int32_t infobar_stream_length32;

// The image the effect explorer previews, or 0 while it shows none. Filled by the tool panels'
// set-up (panels_setup, panels/windows/panels_setup.cpp) with the explorer's source image
// (effects/runner/effect_explorer.h).
extern int32_t (*effect_preview_image_hook)();
// Optimises the current image for the web and shows it in the browser. Filled by the web output's
// set-up (web_output_setup, services/web/web_color_table.h).
extern void (*browser_preview_hook)();

// Builds the option lists and the window and draws it.
void open_infobar();
// The bar's painter over the whole window (its screen rectangle): background, separators, the
// maximised window's buttons and the readout.
void infobar_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The readout's text as the painter draws it.
std::string infobar_readout_text();
// True while the active window counts as maximised (the bar then shows its three buttons).
bool infobar_window_maximized();

// The file buttons' painter and click procedures.
void infobar_paint_filebuttons(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void infobar_new();
void infobar_open();
void infobar_save();
void infobar_browse();
// The undo buttons and their state procedure.
void infobar_undo();
void infobar_undo_history();
void infobar_undo_state(uint16_t& flags);
// A click on the maximised window's buttons, x relative to the area (the window's width - 42).
void infobar_window_buttons(int32_t x, int32_t y);
// Redraws the Tools, Tool options and Colors windows after a change in the bar.
void infobar_refresh_panels();
void redraw_image_windows();
void crop_confirm();
void crop_cancel();
void text_commit();
void text_cancel();
void toggle_notes();
void infobar_browser_preview();
void infobar_browser_state(uint16_t& flags);
