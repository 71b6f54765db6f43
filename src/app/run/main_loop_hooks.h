// What the main loop and the shutdown call in the subsystems above the start-up: plain procedure
// variables, nil until the owning unit's set-up stores its routine there, grouped by owner. A nil
// hook does nothing and answers the neutral value (false, 0), so the loop runs before its
// neighbours exist. Variables that a higher unit owns and the loop changes are reached through
// pointers that the owner publishes in its set-up; while a pointer is nil the loop leaves that
// variable alone.
#pragma once
#include <cstdint>
#include <string_view>

struct tmenurecord;

// ---- Image memory and documents ----

// Closes every image, asking to save each modified one; a Cancel clears closing_all_images.
// Filled by the start-up (app/run/startup.cpp) with close_all_images (image/documents/image_close.h).
extern void (*close_all_images_hook)();
// The close procedure of image windows: closes the window in close_button_window. Filled by the
// start-up (app/run/startup.cpp) with closeimage (image/documents/image_close.h).
extern void (*closeimage_hook)();
// Undoes the newest step of the image's history. Filled by the image windows' set-up
// (render/canvas/image_window_setup.cpp) with image_undo (render/canvas/undo_history.h).
extern void (*image_undo_hook)(int32_t image);
// Opens the image's undo history window. Filled by the image windows' set-up
// (render/canvas/image_window_setup.cpp) with view_undo_history.
extern void (*view_undo_history_hook)(int32_t image, bool docked);

// ---- Compositing and image windows ----

// The render road's flag "work remains" (render_pending); while it is set the loop polls instead
// of blocking. Nil: nothing is ever pending.
extern int32_t* render_pending_ptr;
// Marks the whole image, or a rectangle of it, for re-rendering; waits until it is rendered. Filled
// by the render road's set-up (render_road_setup, render/compositor/compositor_setup.cpp).
extern void (*invalidate_image_hook)(int32_t image);
extern void (*invalidate_image_rect_hook)(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                          int32_t rows_per_step);
extern void (*waitwhilerender_hook)(int32_t image);
// The selection outline (marching ants): rebuilt and drawn, and its dash advanced by one step.
// Filled by the overlays' set-up (overlays_setup, render/overlays/overlays_setup.cpp).
extern void (*draw_selectionoutline_hook)(int32_t image);
extern void (*step_marchingants_hook)(int32_t image);
// The brush outline and the stamp tool's clone-source mark under the pointer. Filled by the canvas
// tools' set-up (tools_setup, tools/dispatch/tools_setup.cpp).
extern void (*brushcursor_show_hook)(int32_t x, int32_t y);
extern void (*brushcursor_hide_hook)();
extern void (*clonesource_show_hook)(int32_t x, int32_t y);
extern void (*clonesource_hide_hook)();
// The pointer's marks on the rulers. Filled by the canvas tools' set-up (tools_setup,
// tools/dispatch/tools_setup.cpp).
extern void (*draw_rulermarks_hook)(int32_t x, int32_t y);
// The palettes that follow the pointer (screen points). Filled by the image windows' set-up
// (image_window_setup, render/canvas/image_window_setup.cpp).
extern void (*update_pointerinfo_hook)(int32_t x, int32_t y);
// The info bar's pointer position and pixel value, or its clearing. Filled by the image windows'
// set-up (image_window_setup, render/canvas/image_window_setup.cpp).
extern void (*infobar_showpixel_hook)(int32_t image, int32_t x, int32_t y);
extern void (*infobar_clear_hook)();
// Zoom centred on a screen point (interactive: the user may drag a rectangle; follow: the window
// follows the zoom), panning by dragging, zooming out at the pointer after the release. Filled by
// the image windows' set-up (image_window_setup, render/canvas/image_window_setup.cpp).
extern void (*image_setzoom_hook)(int32_t image, int32_t x, int32_t y, int32_t zoom, bool interactive,
                                  bool follow);
extern void (*image_pan_hook)(int32_t image, bool allow_x, bool allow_y, int32_t factor);
extern void (*zoomout_click_hook)(int32_t image);
// 0 layer pixels, 1 layer mask, 2 selection. Filled by the image windows' set-up
// (image_window_setup, render/canvas/image_window_setup.cpp).
extern void (*image_set_edittarget_hook)(int32_t image, int32_t target);
// Moves the canvas inside its window by (dx, dy) screen pixels, for a view that cannot scroll that
// way; the loop redraws the window afterwards. Filled by the image windows' set-up
// (image_window_setup, render/canvas/image_window_setup.cpp).
extern void (*move_canvas_origin_hook)(int32_t image, int32_t dx, int32_t dy);
// The image pixel under a screen point; false when the point is not on the image's canvas. Filled
// by the image windows' set-up (image_window_setup, render/canvas/image_window_setup.cpp).
extern bool (*screen_to_image_hook)(int32_t image, int32_t x, int32_t y, int32_t& image_x, int32_t& image_y);

// ---- Tools, tool panels and the brush library ----

// Chooses and shows the pointer shape for the current tool and what lies under the pointer. Filled
// by the tool panels' set-up (panels_setup, panels/windows/panels_setup.cpp) with choose_tool_cursor.
extern void (*choose_tool_cursor_hook)();
// A click at (x, y) of the Tools window's grid (24-pixel cells, two columns). Filled by the tool
// panels' set-up (panels_setup, panels/windows/panels_setup.cpp) with clickedtool.
extern void (*clickedtool_hook)(int32_t x, int32_t y);
// Exchanges the foreground and background colours. Filled by the tool panels' set-up
// (panels_setup, panels/windows/panels_setup.cpp) with swap_colors.
extern void (*swap_colors_hook)();
// True when brush-effect kind k (1-based) has a name; the tool key skips unnamed kinds. Nil: all
// are named. Their count is brushfx_count_hook (app/config/config_hooks.h). Filled by the layers
// unit's set-up (init_proc1, layers/window/layers_setup.cpp).
extern bool (*brushfx_named_hook)(int32_t kind);
// The active brush's size (1..300) and hardness (0..255) stepped by delta, with their redraws.
// Filled by the program entry's hand-over (hand_over_to_startup,
// program/composition_root.cpp) with the brush library's steps (app/resources/brushes.h).
extern void (*brush_size_step_hook)(int32_t delta);
extern void (*brush_hardness_step_hook)(int32_t delta);
// True while the zoom tool's options show their compact page. Filled by the tool panels' set-up
// (panels_setup, panels/windows/panels_setup.cpp) with zoom_options_compact.
extern bool (*zoom_options_compact_hook)();

// The panels the loop redraws or acts on. The info bar is info_bar_window_hook (app/ui/skin.h).
enum tpanel : int32_t {
  panel_tools = 1,
  panel_tool_options,
  panel_color,
  panel_navigator,
  panel_workspaces,
  panel_web_tools,
  panel_layers,
  panel_animation,
  panel_texture_preview,
  panel_quickzoom,
};
// The panel's window number; 0 while it is closed. Filled by the image windows' set-up
// (image_window_setup, render/canvas/image_window_setup.cpp).
extern int32_t (*panel_window_hook)(int32_t panel);

// ---- Layers, selections and clipboard ----

// The system clipboard watched, imported and given the current buffer (Export clipboard), and the
// internal clipboard's copy (merged: from the composite; cut: the area cleared after). Filled by
// the layers unit's set-up (init_proc1, layers/window/layers_setup.cpp).
extern void (*clipboard_watch_hook)();
extern void (*clipboard_import_hook)();
extern void (*clipboard_export_hook)();
extern void (*clipboard_copy_hook)(int32_t image, bool merged, bool cut);
// Target 0: the current buffer as a new layer. Filled by the layers unit's set-up (init_proc1,
// layers/window/layers_setup.cpp).
extern void (*clipboard_paste_hook)(int32_t image, int32_t target);
// The current internal clipboard buffer; 0 = none. Filled by the layers unit's set-up (init_proc1,
// layers/window/layers_setup.cpp).
extern int32_t (*clipboard_current_hook)();
// (x, y) = (-1, -1): no start point; moves the current layer by (dx, dy). Filled by the layers unit's
// set-up (init_proc1, layers/window/layers_setup.cpp).
extern void (*movelayer_hook)(int32_t image, int32_t x, int32_t y, int32_t dx, int32_t dy);
// The selection commands of the shortcuts. Filled by the layers unit's set-up (init_proc1,
// layers/window/layers_setup.cpp).
extern void (*selection_move_hook)(int32_t image, int32_t dx, int32_t dy);
extern void (*selectall_hook)(int32_t image);
extern void (*deselect_hook)(int32_t image);
extern void (*invertselection_hook)(int32_t image);
extern void (*reselect_hook)(int32_t image);
// Merges layer n into layer n - 1 over the rectangle (false, nothing changed, for a layer below 2 or
// a lower layer without pixels); flattens all (or the visible) layers. Filled by the layers unit's
// set-up (init_proc1, layers/window/layers_setup.cpp).
extern bool (*mergelayer_rect_hook)(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2,
                                    int32_t y2);
extern void (*flattenlayers_hook)(int32_t image, bool visible_only);
// "Merge with previous": the current layer onto the one below with its history step, re-rendered.
// Filled by the layers unit's set-up (init_proc1, layers/window/layers_setup.cpp).
extern void (*mergedown_hook)(int32_t image);
// Kind 1: raster, 6: layer set; with ask through the New layer dialog. Filled by the layers unit's
// set-up (init_proc1, layers/window/layers_setup.cpp).
extern void (*newlayer_real_hook)(int32_t kind, bool ask);
// The current layer to the top or the bottom of the stack. Filled by the layers unit's set-up
// (init_proc1, layers/window/layers_setup.cpp).
extern void (*layer_tofront_hook)();
extern void (*layer_toback_hook)();
// The Layers window's copies: opacity in per cent, the blend mode as a 1-based position in
// blendmode_list (whose separators carry mi_separator), and its page (1 = the layer list). The list
// is published by the layers unit's set-up (init_proc1, layers/stack/blend_list.cpp), and so are the
// Layers window's copies (layers/window/layers_setup.cpp).
extern int32_t* layerpanel_opacity_ptr;
extern int32_t* layerpanel_blendmode_ptr;
extern tmenurecord* blendmode_list_ptr;
extern int32_t* layerinfo_tab_ptr;

// ---- Plug-in host, opening and saving ----

// New, open and save are the start-up's procedure variables (app/run/startup_hooks.h).

// Saving for the web, or its preview. Filled by the program entry's hand-over
// (hand_over_to_startup, program/composition_root.cpp) with image_save_forweb
// (plugins/files/image_save.h).
extern void (*image_save_forweb_hook)(int32_t image, bool preview);
// Entry n (1..9) of the recent-files list. Filled by the program entry's hand-over
// (hand_over_to_startup, program/composition_root.cpp) with open_recent_file
// (plugins/files/image_open.h).
extern void (*open_recent_file_hook)(int32_t n);
// The effect run last (0 = none); the effect runner's set-up points it at its own.
extern int32_t* last_effect_ptr;
// Whether an effect still runs, and running one on the current image (batch: again with its last
// settings, no dialog). Filled by the effect runner's set-up (effects_setup, effects/runner/effects_setup.h).
extern bool (*effect_running_hook)(int32_t effect);
extern void (*runeffect_hook)(int32_t effect, bool batch);
// Edit > Repeat and its key: runs the newest entry of the repeat list (nothing while it is empty).
// Filled by the effect runner's set-up (effects_setup, effects/runner/effects_setup.h) with
// repeat_run_newest (effects/runner/repeat_list.h).
extern void (*repeat_run_newest_hook)();
// The Effect Explorer window on the current image, showing a category (below 1: the first). Filled
// by the effect runner's set-up (effects_setup, effects/runner/effects_setup.h).
extern void (*gavro_effect_explorer_hook)(int32_t mode);

// ---- Adjustments and colour management ----

// The adjustment commands of the shortcuts; the loop passes false for "edit an adjustment layer".
// Filled by the adjustments' set-up (init_proc3, adjust/styles/adjust_setup.cpp).
extern void (*image_adjust_balance_hook)(int32_t image, bool edit_layer);
extern void (*image_adjust_invert_hook)(int32_t image, bool edit_layer);
extern void (*image_adjust_hue_hook)(int32_t image, bool edit_layer);
extern void (*image_adjust_desaturate_hook)(int32_t image, bool edit_layer);

// Levels, Curves and the auto colour balance of the shortcuts; the loop passes false for "edit an
// adjustment layer". Filled by the adjustments' set-up (init_proc3, adjust/styles/adjust_setup.cpp).
extern void (*image_adjust_levels_hook)(int32_t image, bool edit_layer);
extern void (*image_adjust_curves_hook)(int32_t image, bool edit_layer);
extern void (*image_adjust_autobalance_hook)(int32_t image, bool edit_layer);
// Auto contrast of the Image menu and its key. Filled by the adjustments' set-up (init_proc3,
// adjust/styles/adjust_setup.cpp) with image_adjust_autocontrast (adjust/tones/auto_corrections.h).
extern void (*image_adjust_autocontrast_hook)(int32_t image);
// Frees the profile list, the transforms and the memory profiles of colour management at shutdown.
// Filled by colour management's set-up (init_proc4, color/color_setup.cpp).
extern void (*free_color_management_hook)();

// ---- Image commands and animation ----

// Kinds: 1 foreground, 2 background, 3 transparency, 7 black, 8..10 grey 25/50/75 %, 11 white.
// Filled by the image commands' set-up (commands_setup, commands/commands_setup.cpp) with
// fillimagewith (commands/fillwith.h).
extern void (*fillimagewith_hook)(int32_t image, int32_t kind, bool keep_opacity);
// The size dialog of Image size (whole image), Canvas size (canvas) and Layer > Resize (the current
// layer), and the keys of the first two. Filled by the image commands' set-up (commands_setup,
// commands/commands_setup.cpp) with image_size (commands/image_size.h).
extern void (*image_size_hook)(int32_t image, bool whole_image, bool canvas);
// The fill command with its fill-with values (image, layer, kind, opacity in per cent). Filled by
// the image commands' set-up (commands_setup, commands/commands_setup.cpp) with apply_fillwith.
extern void (*apply_fillwith_hook)(int32_t image, int32_t layer, int32_t kind, int32_t opacity);
// The previous and the next frame of the current animation. Filled by the image commands' set-up
// (commands_setup, commands/commands_setup.cpp) with previousframe and nextframe
// (commands/animation.h).
extern void (*previousframe_hook)();
extern void (*nextframe_hook)();

// ---- Menu bar ----

// Follows the pointer over the bar and opens its menus (a left click on a title). Filled by the
// program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with menubar_track
// (menu/menubar.h).
extern void (*menubar_track_hook)();
// Opens the bar menu whose hotkey is the key; nothing when none matches. Filled by the program
// entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with menubar_hotkey
// (menu/menubar.h).
extern void (*menubar_hotkey_hook)(int32_t key);
// The bar's titles: from the first title's top-left corner to the last title's right edge and the
// first title's bottom. False while the bar has no titles. Filled by the program entry's hand-over
// (hand_over_to_startup, program/composition_root.cpp) with menubar_titles_rect (menu/menubar.h).
extern bool (*menubar_titles_rect_hook)(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

// ---- Import, export, web output and services ----

// The web optimiser (services/web/web_optimize.h). Filled by web_output_setup.
extern void (*image_optimize_hook)();
// The help assistant (services/help/assistant.h): shows a topic by name. Filled by
// help_assistant_setup.
extern void (*assistant_openpage_hook)(std::string_view topic);
// The image browser (mode -1: placed under the tool options bar). Filled by the import services'
// set-up (import_defaults, services/import/import_setup.h) with browse_images.
extern void (*browse_images_hook)(int32_t mode);
// Printing, and the scanner, tablet and printer releases at shutdown. Filled by printing's set-up
// (print_setup, services/print/print_setup.cpp) with print_image and free_printers, and
// twain_done_hook and wintab_done_hook by the scanner and tablet input's set-up (devices_setup,
// services/devices/devices_setup.cpp) with twain_done and wintab_done.
extern void (*print_image_hook)(int32_t image);
extern void (*twain_done_hook)();
extern void (*wintab_done_hook)();
extern void (*free_printers_hook)();

// ---- Top bar, dropped files and the status-bar tray (start-up) ----

// The top bar is redrawn through redraw_top_bar_hook (app/ui/skin.h). The language menu. Filled by
// the start-up (app/run/startup.cpp).
extern void (*language_change_hook)();
// The width of the language box at the right end of the top bar. Nil: no box. Filled by the
// start-up (app/run/startup.cpp).
extern int32_t (*locale_box_width_hook)();
// Files dropped on the program's window; the handler releases the drop. Nil: the loop releases it
// unopened. Filled by the start-up (app/run/startup.cpp) with the dropped-files handler
// drop_callback (app/run/drop_handler.h).
extern void (*drop_callback_hook)(intptr_t handle);
// A click on the status bar's tray. Filled by the program's own windows' set-up (dialogs_setup,
// app/dialogs/dialogs_setup.cpp) with statusbar_tray_click.
extern void (*statusbar_tray_click_hook)(bool right);
