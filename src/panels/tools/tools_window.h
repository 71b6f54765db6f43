// The Tools window: the narrow floating palette from which the user chooses one of the 26 tools and
// its variant, with the foreground and background colour wells and their swap and reset buttons,
// the edit target of the current image and the web-slice and image-map toggles; and the three zoom
// commands that the info bar and the navigator attach to their buttons. The window is built once
// and never closed; its number is tools_window (render/canvas/image_window_hooks.h). GUI thread
// only.
#pragma once
#include <cstdint>
#include <string>

// The grid's cells are 24 pixels, two columns by 13 rows.
constexpr int32_t tool_cell_size = 24;

// Opens the about box. Filled by the tool panels' set-up (panels_setup, panels/windows/panels_setup.h)
// with aboutauthor.
extern void (*open_about_hook)();
// Opens the custom colour picker for the foreground (1) or background (2) colour. Filled by the
// tool panels' set-up (panels_setup, panels/windows/panels_setup.cpp) with edit_active_color.
extern void (*edit_active_color_hook)(int32_t which);

// Builds the window at its remembered top-left corner (or its default place) and shows it.
void openicons();
// A click at (x, y) relative to the grid's top-left corner: the cell's tool becomes current; a
// click on the current tool opens its variant pop-up (the Zoom tool: actual size). Returns
// current_tool once the left button is up.
int32_t clickedtool(int32_t x, int32_t y);
// Runs a variant pop-up at the screen point: count main items (an empty caption a separator), and
// extra_count items in an "Other..." submenu when extras are given. 0 when nothing was chosen,
// 1..count for a main item, count + k for the k-th extra.
int32_t tool_variant_menu(int32_t x, int32_t y, const std::string* items, int32_t extra_count, int32_t count,
                          const std::string* extras);
// The grid's paint procedure (the grid's screen rectangle): the logo, the cells, the colour wells,
// the edit-target buttons and the toggles, and the current tool's status hint.
void paint_toolbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The flat "pressed" look of one cell.
void clickedicon(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The click procedures of the window's areas (x, y relative to the area).
void swap_colors();
void default_colors();
void clicked_edit_target(int32_t x, int32_t y);
void clicked_web_toggles(int32_t x, int32_t y);
void clicked_logo(int32_t x, int32_t y);

// Zoom the current image about the centre of its view: to 100 %, one step in, one step out.
void zoom_actual_size();
void zoom_in_step();
void zoom_out_step();
// The state procedure of the zoom buttons: greyed while no image is current.
void zoom_buttons_state(uint16_t& flags);
