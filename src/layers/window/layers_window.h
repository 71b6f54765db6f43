// The Layers window: the tool window that shows the current image's layers with its four title
// tabs (Layer, Channel, Path, Clipboard), the panel that mirrors and writes back the current
// layer's blend mode, opacity and locks, the list options pop-up, the mouse wheel, and the painter
// of the layer list. Its window number is the image windows' layers_window
// (render/canvas/image_window_hooks.h). GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "gui/surface/gui_settings.h"

// The current title tab: 1 Layer, 2 Channel, 3 Path, 4 Clipboard; 1 on every opening.
extern int32_t layerinfo_tab;
// Scroll offset of the layer list and its largest value (computed by the painter).
extern int32_t layerlist_scroll;
extern int32_t layerlist_scrollmax;
// The thumbnail box of the current image, computed by the painter, read by the list's clicks.
extern int32_t layerlist_thumb_w;
extern int32_t layerlist_thumb_h;
// The panel: blend mode (position in blendmode_list), opacity in per cent, lock bits, and where
// they were loaded from.
extern int32_t layerpanel_blendmode;
extern int32_t layerpanel_opacity;
extern int32_t layerpanel_locks;
extern int32_t layerpanel_image;
extern int32_t layerpanel_layer;
extern int32_t layerpanel_layerid;

// Lock bits of a layer.
constexpr int32_t lock_changeable = 1;
constexpr int32_t lock_pixels = 2;
constexpr int32_t lock_position = 4;
constexpr int32_t lock_transparency = 8;

// The live effects in the order of their kinds 1..11, as the Live effects pop-up and the layer
// context menu list them.
constexpr const char* live_effect_items[] = {"Ambient",         "Bevel and emboss", "Inner shadow", "Color noise",
                                             "Drop shadow",     "Outer glow",       "Inner glow",   "Color overlay",
                                             "Pattern overlay", "Gradient overlay", "Stroke"};

// ---- Hooks of the Path and Clipboard tabs ----
// The path list of the Path tab: its painter (screen rectangle), its click (relative to the list),
// its buttons (x, y not read) and its scroll offset with its largest value. Nil: the tab shows an
// empty list and its buttons do nothing. Filled by the tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp) with the Path tab's procedures of tools/paths.
extern void (*paint_pathlist_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
extern void (*click_pathlist_hook)(int32_t x, int32_t y);
extern void (*open_svgpath_hook)(int32_t x, int32_t y);
extern void (*export_svgpath_hook)(int32_t x, int32_t y);
extern void (*stroke_path_menu_hook)(int32_t x, int32_t y);
extern void (*path_to_selection_hook)(int32_t x, int32_t y);
extern int32_t* pathlist_scroll_ptr;
extern int32_t* pathlist_scrollmax_ptr;
// The buffer list of the Clipboard tab: its painter, its click, the three buttons' operations and
// its scroll offset with its largest value. Nil: an empty list, buttons that do nothing. Filled by
// the layers unit's set-up (init_proc1, layers/window/layers_setup.cpp) with the clipboard window's
// own.
extern void (*paint_clipboard_list_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
extern void (*click_clipboard_list_hook)(int32_t x, int32_t y);
extern void (*paste_current_buffer_hook)();
extern void (*paste_current_buffer_newimage_hook)();
extern void (*delete_current_buffer_hook)();
extern int32_t* clipboard_scroll_ptr;
extern int32_t* clipboard_scroll_max_ptr;

// ---- The window ----

// Opens the window, or un-docks it when it is open and docked.
void openlayerinfo();
// Remembers the window's client rectangle in the "LayerWindow" placement and closes it.
void closelayerinfo();
// The list options pop-up at the mouse ("Layer preview", the current row's highlight).
void layermenu(int32_t x, int32_t y);
// Builds the list options pop-up (the caller frees it) and applies a chosen id.
struct tmenurecord;
tmenurecord* build_layermenu();
void layermenu_choose(int32_t id);
// Key procedure: the mouse wheel (-2 down, -1 up) scrolls the current tab's list by 30.
void layerinfo_keys(int32_t window, int32_t key);
// Paint procedure of the panel-rule area: loads the panel from the current layer, or writes the
// panel's changed values back into it with one "Layer properties" step (kind 17).
void sync_layerpanel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Change procedure of the opacity slider: renders the current image again.
void layerpanel_opacity_changed();
// The mouse area over the panel-rule area: toggles the transparency lock through the panel.
void toggle_lock_transparency(int32_t x, int32_t y);

// The width of the window's vertical scroll bars: the skin's scroll-bar picture less one, or 13.
int32_t layers_scrollbar_width();

// ---- The layer list's painter ----

// Paints the layer list into the screen rectangle of the list area.
void paint_layerlist(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The expander triangle of a row, in grey.
void drawexpander(int32_t x, int32_t y, bool expanded);
// The pixel at x1, x1 + 2, ... x2 on row y (clipped).
void dotted_line(int32_t x1, int32_t x2, int32_t y, int32_t pixel);
// The height a layer's expanded live-effect lines add below its row (17 a line).
int32_t layer_expansion_height(int32_t image, int32_t layer);
// 100 - rnd(transparency / 2.55): the opacity in per cent the panel shows.
int32_t transparency_to_opacity(int32_t transparency);
// The details line of a layer's row as the painter writes it: the kind's own details (an
// adjustment's values, a fill's colour, a set's member count, a text layer's characters) while
// layer previews are on, else and by default the blend mode, the size and the position.
std::string layer_row_details(int32_t image, int32_t layer);
