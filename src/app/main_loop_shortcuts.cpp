// The global shortcut tables: the keys that need no image, then those that act on the current
// image. A row matches a key in its range held with exactly its modifiers, or with at least them
// when the row accepts further modifiers; every matching row runs, in table order, until an action
// says stop.
#include <SDL.h>

#include "app/main_loop.h"
#include "app/main_loop_hooks.h"
#include "app/main_loop_internal.h"
#include "app/settings_app.h"
#include "app/settings_render.h"
#include "app/settings_tools.h"
#include "gui/arrange.h"
#include "gui/desktop.h"
#include "gui/dispatch.h"
#include "gui/gui_settings.h"
#include "gui/menu.h"
#include "gui/redraw.h"
#include "gui/screen.h"
#include "gui/window_table.h"
#include "gui/workspace.h"
#include "image/images.h"

namespace {

// Turns one key press and the modifiers held with it into calls on windows, tools and the current
// image. run_shortcuts passes the key through no_image_shortcuts and then image_shortcuts, where
// run_table picks the matching rows and calls their actions. The actions hold little logic of
// their own: they test a precondition such as a selection or an undo step, then call a function
// pointer or change shared state such as image_table, window_table and the view flags. An action
// that returns true ends the whole pass, including the second table, so row order and return
// values are part of the behaviour.
constexpr int32_t move_tool = 1;
constexpr int32_t selection_tool = 3;
constexpr int32_t zoom_tool = 14;
constexpr int32_t layer_list_page = 1;

// An action gets the key and the current image (0 in the first table without one); true = stop.
using taction = bool (*)(int32_t key, int32_t image);

// One row of a table. The key range is inclusive at both ends, so a single row can serve a run of
// keys and let its action work out a number from the key.
struct tshortcut {
  int32_t first_key, last_key;
  int32_t modifiers;
  bool further;        // further modifiers may be held too
  bool without_image;  // image table only: also runs without a current image
  taction action;
};

// An exact row fails on any extra bit: Ctrl+Shift+S runs the ctrl | shift row but not the plain
// ctrl one. A row with further set only asks that its own bits are present, so the Delete row,
// which has none, matches whatever is held.
bool matches(const tshortcut& s, int32_t key, int32_t modifiers) {
  if (key < s.first_key || key > s.last_key) return false;
  return s.further ? (modifiers & s.modifiers) == s.modifiers : modifiers == s.modifiers;
}

// The view flags use 0 for off and -1 for on. The false result lets later rows that match the same
// key run as well.
bool toggle_and_redraw(int32_t& flag) {
  flag = flag ? 0 : -1;
  redraw_desktop();
  return false;
}

// This and image_has_history index by image without a check, so they belong only in rows that are
// skipped when there is no current image.
bool image_selected(int32_t image) { return image_table[image].has_selection != 0; }
bool image_has_history(int32_t image) { return undo_history[image].step_count > 0; }

// The step is added to the present zoom value, so Ctrl+Alt+0, which passes the negated zoom, asks
// the hook for 0. No limit is applied here; the sum reaches the hook as it is.
void zoom_centred(int32_t image, int32_t step) {
  int32_t x = 0, y = 0;
  canvas_centre(image, x, y);
  if (image_setzoom_hook) image_setzoom_hook(image, x, y, image_table[image].zoom + step, false, false);
}

// The kind is handed on unchanged. The Ctrl+digit row derives it as 7 + key - SDLK_0, so Ctrl+0
// sends 7 and Ctrl+4 sends 11, while the comma, period and backspace rows send 1, 2 and 3.
void fill(int32_t image, int32_t kind, bool keep_opacity) {
  if (fillimagewith_hook) fillimagewith_hook(image, kind, keep_opacity);
}

// Lets the adjustment rows share one null test and one fixed second argument, false.
void adjust(void (*hook)(int32_t, bool), int32_t image) {
  if (hook) hook(image, false);
}

// Gives a unit step with y growing downwards: Up yields 0, -1 and Right yields 1, 0. At most one
// of the two is nonzero, and a key that is no arrow yields 0, 0.
void step_dxdy(int32_t key, int32_t& dx, int32_t& dy) {
  dx = key == SDLK_RIGHT ? 1 : key == SDLK_LEFT ? -1 : 0;
  dy = key == SDLK_DOWN ? 1 : key == SDLK_UP ? -1 : 0;
}

// Keeps a scroll offset within 0..limit. scroll_view calls it only with a limit above 0.
int32_t clamp_scroll(int32_t value, int32_t limit) { return value < 0 ? 0 : value > limit ? limit : value; }

// The view scrolls by "ImageMoveValue"; along an axis it cannot scroll, the canvas moves instead.
void scroll_view(int32_t image, int32_t dx, int32_t dy) {
  // A reference, not a copy, because the new scroll offsets are written straight into the table.
  timagerecord& rec = image_table[image];
  const int32_t sx = dx * image_move_value, sy = dy * image_move_value;
  int32_t move_x = 0, move_y = 0;
  // The axes are decided separately, so an image that scrolls only vertically still has its canvas
  // moved by a horizontal step.
  if (sx) {
    // With a move value of 20, an offset of 10 and a step to the left, the sum is -10 and the
    // offset becomes 0. At the edge the view just stays there; the canvas moves only when the
    // limit itself is 0 or less.
    if (rec.scroll_limit_x > 0)
      rec.scroll_x = clamp_scroll(rec.scroll_x + sx, rec.scroll_limit_x);
    else
      move_x = sx;
  }
  if (sy) {
    if (rec.scroll_limit_y > 0)
      rec.scroll_y = clamp_scroll(rec.scroll_y + sy, rec.scroll_limit_y);
    else
      move_y = sy;
  }
  if ((move_x || move_y) && move_canvas_origin_hook) move_canvas_origin_hook(image, move_x, move_y);
  // The redraw follows the offset changes so that the window is drawn with the new ones, and it is
  // left out when the image's window number is not in use.
  if (window_in_use(rec.window)) redraw_window(rec.window);
}

// The current tool decides what an arrow does: the move tool shifts the layer, the selection tool
// shifts the selection, and with other tools the view scrolls.
bool arrow_key(int32_t key, int32_t image) {
  int32_t dx = 0, dy = 0;
  step_dxdy(key, dx, dy);
  // Actions are not given the modifiers, so Shift is asked for here. Shift+Right passes 10, 0 to
  // the move or selection hook, plain Right 1, 0.
  const int32_t step = (held_modifiers() & key_shift) ? 10 : 1;
  if (current_tool == move_tool) {
    if (movelayer_hook) movelayer_hook(image, -1, -1, dx * step, dy * step);
  } else if (current_tool == selection_tool) {
    if (selection_move_hook) selection_move_hook(image, dx * step, dy * step);
  } else {
    // The unit step is passed rather than the Shift-scaled one, so Shift does not change the
    // scrolling distance.
    scroll_view(image, dx, dy);
  }
  return false;
}

// The F10 key: every shown window that can be minimised goes to the task bar.
bool minimise_all(int32_t, int32_t) {
  // Window numbers start at 1; 0 stands for no window, as in the test of top below.
  for (int32_t w = 1; w <= max_windows; ++w) {
    const twinrecord& r = window_table[w];
    // A tool window stays where it is even if it carries the minimise flag.
    if (window_shown(w) && !(r.flags & wf_tool) && (r.flags & wf_minimize)) minimize_window(w);
  }
  redraw_desktop();
  // Asked only after the loop, since the window that was on top before may just have been
  // minimised. With 0 there is nothing to activate.
  const int32_t top = top_window();
  if (top) activate_window(top);
  return false;
}

// The F11 key: the tool windows hide, or every hidden window comes back.
bool toggle_tool_windows(int32_t, int32_t) {
  // A first pass over the whole table is needed because one hidden window anywhere decides the
  // direction for all of them. If a single window is hidden while three tool windows show, the
  // first press brings that window back and leaves the others showing; the next press hides the
  // tool windows. Those marked wf_fixed are not hidden here.
  bool any_hidden = false;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].hidden) any_hidden = true;
  for (int32_t w = 1; w <= max_windows; ++w) {
    twinrecord& r = window_table[w];
    if (!window_in_use(w)) continue;
    if (any_hidden)
      r.hidden = 0;
    else if ((r.flags & wf_tool) && !(r.flags & wf_fixed))
      r.hidden = -1;
  }
  redraw_desktop();
  return false;
}

// Shift+keypad minus / plus: the Layers window's blend mode one entry back or forward.
bool step_blend_mode(int32_t key, int32_t) {
  const int32_t window = panel_window(panel_layers);
  // With the Layers window absent or on another page the key is not taken, so false lets later
  // rows see it. Past this point the key counts as used and the result is true, even if nothing
  // changes.
  if (!window || !layerinfo_tab_ptr || *layerinfo_tab_ptr != layer_list_page) return false;
  if (!layerpanel_blendmode_ptr || !blendmode_list_ptr) return true;
  // The list numbers its entries from 1 while the array starts at 0, hence items[item - 1] in the
  // loop.
  const tmenurecord& list = *blendmode_list_ptr;
  const int32_t step = key == SDLK_KP_PLUS ? 1 : -1;
  // Walks on past separators to the next real entry. From entry 3 with a separator at 4, plus
  // selects 5. If the walk leaves 1..count first, the old mode stays and nothing is redrawn, so
  // there is no wrapping round.
  for (int32_t item = *layerpanel_blendmode_ptr + step; item >= 1 && item <= list.count; item += step) {
    if (list.items[item - 1].flags & mi_separator) continue;
    *layerpanel_blendmode_ptr = item;
    redraw_window(window);
    break;
  }
  return true;
}

// Works only while the quick zoom panel is present or the zoom tool's options are in their compact
// form; otherwise the lock is left alone. Its row also runs without a current image, so image may
// be 0 here.
bool quickzoom_lock(int32_t, int32_t image) {
  const int32_t palette = panel_window(panel_quickzoom);
  const bool options_page = current_tool == zoom_tool && zoom_options_compact_hook && zoom_options_compact_hook();
  if (!palette && !options_page) return false;
  // Flipped before the position is taken, because the point is stored only when the lock has just
  // gone on. Unlocking, having no image or a failed conversion leaves the earlier lock point in
  // place.
  quickzoom_locked = quickzoom_locked ? 0 : -1;
  int32_t x = 0, y = 0;
  if (quickzoom_locked && image && screen_to_image_hook && screen_to_image_hook(image, button_x, button_y, x, y)) {
    quickzoom_lock_x = x;
    quickzoom_lock_y = y;
  }
  // The panel is redrawn if there is one; without it the lock must be showing in the tool options,
  // by the test at the top.
  if (palette)
    redraw_window(palette);
  else
    redraw_panel(panel_tool_options);
  return false;
}

// The layer next to the current one, or the neighbouring frame of an animation.
bool neighbour_layer(int32_t image, int32_t step) {
  timagerecord& rec = image_table[image];
  // In an animation only the sign of step counts, and the frame hooks take over without
  // current_layer being touched here.
  if (rec.animation) {
    call_hook(step < 0 ? previousframe_hook : nextframe_hook);
    return false;
  }
  const int32_t layer = rec.current_layer + step;
  // Layers are numbered 1..layer_count. On layer 1 a step of -1 gives 0 and is refused, so the
  // ends do not wrap and layers_changed is not raised for nothing.
  if (layer < 1 || layer > rec.layer_count) return false;
  rec.current_layer = layer;
  layers_changed = -1;
  return false;
}

// In an exact row this means that no modifier may be held; in a row that accepts further ones it
// asks for nothing.
constexpr int32_t none = 0;
constexpr int32_t shift = key_shift, ctrl = key_ctrl, alt = key_alt;

// These rows run whether or not there is an image, so an action here has to test image before
// using it. Ranges may overlap: Alt+S runs the Alt+letter row first and then its own save row,
// because the first returns false. Shift+F1 to F10 and Space return true and so keep the key from
// the image table.
const tshortcut no_image_shortcuts[] = {
    {SDLK_a, SDLK_z, alt, false, true,
     [](int32_t key, int32_t) { if (menubar_hotkey_hook) menubar_hotkey_hook(key); return false; }},
    {SDLK_TAB, SDLK_TAB, shift, false, true, [](int32_t, int32_t) { previous_window(); return false; }},
    {SDLK_F1, SDLK_F10, shift, false, true,
     [](int32_t key, int32_t) {
       // With fewer workspaces than F keys, the keys past the last workspace do nothing.
       const int32_t n = key - SDLK_F1 + 1;
       // Workspaces count from 1, so Shift+F3 gives 3.
       if (n <= workspace_count) switch_workspace(n);
       return true;
     }},
    {SDLK_1, SDLK_9, alt, false, true,
     [](int32_t key, int32_t) { if (open_recent_file_hook) open_recent_file_hook(key - SDLK_0); return false; }},
    {SDLK_s, SDLK_s, alt, false, true,
     [](int32_t, int32_t image) {
       // The image test is needed because this table also runs with image 0. The flags set this
       // save apart from Ctrl+S, which passes false three times, and from Ctrl+Shift+S, which
       // passes true only for the first.
       if (image && save_image_proc_hook) save_image_proc_hook(image, true, false, true);
       return false;
     }},
    {SDLK_0, SDLK_9, shift, false, true,
     [](int32_t key, int32_t) {
       // The digit becomes a multiple of ten: Shift+3 stores 30 and Shift+9 stores 90, while
       // Shift+0 stores 100, not 0. Nothing is stored without a Layers window.
       const int32_t window = panel_window(panel_layers);
       if (!window || !layerpanel_opacity_ptr) return false;
       *layerpanel_opacity_ptr = key == SDLK_0 ? 100 : (key - SDLK_0) * 10;
       redraw_window(window);
       return false;
     }},
    {SDLK_g, SDLK_g, ctrl, false, true, [](int32_t, int32_t) { return toggle_and_redraw(show_grid); }},
    {SDLK_j, SDLK_j, ctrl, false, true, [](int32_t, int32_t) { return toggle_and_redraw(show_guides); }},
    {SDLK_r, SDLK_r, ctrl, false, true, [](int32_t, int32_t) { return toggle_and_redraw(show_rulers); }},
    {SDLK_e, SDLK_e, ctrl | alt, false, true, [](int32_t, int32_t) { return toggle_and_redraw(show_slices); }},
    {SDLK_m, SDLK_m, ctrl | alt, false, true, [](int32_t, int32_t) { return toggle_and_redraw(show_maps); }},
    {SDLK_F1, SDLK_F1, ctrl, false, true,
     [](int32_t, int32_t) { if (assistant_openpage_hook) assistant_openpage_hook("index"); return false; }},
    {SDLK_TAB, SDLK_TAB, none, false, true, [](int32_t, int32_t) { next_window(); return false; }},
    {SDLK_SPACE, SDLK_SPACE, none, false, true, [](int32_t, int32_t) { handle_middle_button(); return true; }},
    {SDLK_x, SDLK_x, none, false, true, [](int32_t, int32_t) { call_hook(swap_colors_hook); return false; }},
    {SDLK_F1, SDLK_F1, none, false, true,
     [](int32_t, int32_t) { if (assistant_openpage_hook) assistant_openpage_hook("help"); return false; }},
    {SDLK_F5, SDLK_F5, none, false, true,
     [](int32_t, int32_t) { if (browse_images_hook) browse_images_hook(0); return false; }},
    {SDLK_F10, SDLK_F10, none, false, true, minimise_all},
    {SDLK_F11, SDLK_F11, none, false, true, toggle_tool_windows},
    {SDLK_F12, SDLK_F12, none, false, true, [](int32_t, int32_t) { toggle_fullscreen(); return false; }},
};

// Rows with without_image false may index image_table directly, since run_table skips them when
// image is 0. A row that sets it true must not use image unchecked. Because Ctrl+0 to Ctrl+4 is an
// exact row, Ctrl+Alt+0 reaches the zoom row alone and does not also fill.
const tshortcut image_shortcuts[] = {
    {SDLK_UP, SDLK_LEFT, none, true, false, arrow_key},
    {SDLK_0, SDLK_0, ctrl | alt, true, false, [](int32_t, int32_t image) { zoom_centred(image, -image_table[image].zoom); return false; }},
    {SDLK_f, SDLK_f, ctrl, true, false,
     [](int32_t, int32_t image) {
       // A missing pointer counts as no last effect, the same as 0. The effect is not started
       // again while it is reported as running; without that hook it is taken as not running.
       const int32_t effect = last_effect_ptr ? *last_effect_ptr : 0;
       if (effect > 0 && !(effect_running_hook && effect_running_hook(effect)) && runeffect_hook)
         runeffect_hook(effect, true);
       return false;
     }},
    {SDLK_DELETE, SDLK_DELETE, none, true, false,
     [](int32_t, int32_t image) {
       const timagerecord& rec = image_table[image];
       // The two tests join before the choice is made: layer 1 gives 2, layer 3 of a plain image
       // gives 3, and layer 3 of an animation gives 2 again.
       const int32_t kind = rec.current_layer == 1 || rec.animation ? 2 : 3;
       if (apply_fillwith_hook) apply_fillwith_hook(image, rec.current_layer, kind, 100);
       return false;
     }},
    {SDLK_F6, SDLK_F6, none, true, false,
     [](int32_t, int32_t) { if (gavro_effect_explorer_hook) gavro_effect_explorer_hook(0); return false; }},
    {SDLK_SPACE, SDLK_SPACE, ctrl, false, false,
     [](int32_t, int32_t image) {
       // Uses the same step of 2 as Ctrl+plus, but around the button position instead of the
       // canvas centre.
       if (image_setzoom_hook)
         image_setzoom_hook(image, button_x, button_y, image_table[image].zoom + 2, true, zoom_fit_window != 0);
       return false;
     }},
    {SDLK_0, SDLK_4, ctrl, false, false,
     [](int32_t key, int32_t image) { fill(image, 7 + key - SDLK_0, false); return false; }},
    {SDLK_a, SDLK_a, ctrl, false, false,
     [](int32_t, int32_t image) { if (selectall_hook) selectall_hook(image); return false; }},
    {SDLK_b, SDLK_b, ctrl, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_balance_hook, image); return false; }},
    {SDLK_c, SDLK_c, ctrl, false, false,
     [](int32_t, int32_t image) {
       // Copy and cut share this hook, and cut differs by passing true as the last argument. Both
       // need a selection; Ctrl+Shift+C passes true as the second argument and does not ask for
       // one.
       if (image_selected(image) && clipboard_copy_hook) clipboard_copy_hook(image, false, false);
       return false;
     }},
    {SDLK_d, SDLK_d, ctrl, false, false,
     [](int32_t, int32_t image) {
       if (image_selected(image) && deselect_hook) deselect_hook(image);
       return false;
     }},
    {SDLK_e, SDLK_e, ctrl, false, false,
     [](int32_t, int32_t image) {
       const timagerecord& rec = image_table[image];
       // Layer 1 has no layer below it to merge into.
       if (rec.current_layer <= 1) return false;
       // The rectangle's far corner is inclusive, hence the - 1: an 800 by 600 image passes 799
       // and 599.
       if (mergelayer_rect_hook) mergelayer_rect_hook(image, rec.current_layer, 0, 0, rec.width - 1, rec.height - 1);
       if (invalidate_image_hook) invalidate_image_hook(image);
       if (waitwhilerender_hook) waitwhilerender_hook(image);
       return false;
     }},
    {SDLK_h, SDLK_h, ctrl, false, false,
     [](int32_t, int32_t image) {
       if (image_has_history(image) && view_undo_history_hook) view_undo_history_hook(image, false);
       return false;
     }},
    {SDLK_i, SDLK_i, ctrl, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_invert_hook, image); return false; }},
    {SDLK_l, SDLK_l, ctrl, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_levels_hook, image); return false; }},
    {SDLK_m, SDLK_m, ctrl, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_curves_hook, image); return false; }},
    {SDLK_u, SDLK_u, ctrl, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_hue_hook, image); return false; }},
    {SDLK_n, SDLK_n, ctrl, false, true, [](int32_t, int32_t) { call_hook(new_image_proc_hook); return false; }},
    {SDLK_o, SDLK_o, ctrl, false, true,
     [](int32_t, int32_t) { if (open_image_proc_hook) open_image_proc_hook(true, true, true, 0); return false; }},
    {SDLK_p, SDLK_p, ctrl, false, false,
     [](int32_t, int32_t image) { if (print_image_hook) print_image_hook(image); return false; }},
    {SDLK_s, SDLK_s, ctrl, false, false,
     [](int32_t, int32_t image) {
       if (save_image_proc_hook) save_image_proc_hook(image, false, false, false);
       return false;
     }},
    {SDLK_v, SDLK_v, ctrl, false, false,
     [](int32_t, int32_t image) {
       // A result of 0 from the clipboard query means no paste is tried, and so does a missing
       // query hook.
       if (clipboard_current_hook && clipboard_current_hook() != 0 && clipboard_paste_hook)
         clipboard_paste_hook(image, 0);
       return false;
     }},
    {SDLK_w, SDLK_w, ctrl, false, false,
     [](int32_t, int32_t image) {
       // closeimage_hook gets no argument, so the window to close is handed over in these two
       // globals, which have to be set before the call.
       close_button_window = image_table[image].window;
       event_window = close_button_window;
       call_hook(closeimage_hook);
       return false;
     }},
    {SDLK_x, SDLK_x, ctrl, false, false,
     [](int32_t, int32_t image) {
       if (image_selected(image) && clipboard_copy_hook) clipboard_copy_hook(image, false, true);
       return false;
     }},
    {SDLK_z, SDLK_z, ctrl, false, false,
     [](int32_t, int32_t image) {
       if (image_has_history(image) && image_undo_hook) image_undo_hook(image);
       return false;
     }},
    {SDLK_s, SDLK_s, ctrl | alt | shift, false, false,
     [](int32_t, int32_t image) { if (image_save_forweb_hook) image_save_forweb_hook(image, false); return false; }},
    {SDLK_SPACE, SDLK_SPACE, ctrl | alt, false, false,
     [](int32_t, int32_t image) { if (zoomout_click_hook) zoomout_click_hook(image); return false; }},
    {SDLK_COMMA, SDLK_COMMA, ctrl | alt, false, false, [](int32_t, int32_t image) { fill(image, 1, true); return false; }},
    {SDLK_PERIOD, SDLK_PERIOD, ctrl | alt, false, false, [](int32_t, int32_t image) { fill(image, 2, true); return false; }},
    {SDLK_d, SDLK_d, ctrl | shift, false, false,
     [](int32_t, int32_t image) {
       // Tests the remembered selection, not has_selection, since this row is for bringing back
       // one that is gone.
       if (last_selection[image].present && reselect_hook) reselect_hook(image);
       return false;
     }},
    {SDLK_e, SDLK_e, ctrl | shift, false, false,
     [](int32_t, int32_t image) { if (flattenlayers_hook) flattenlayers_hook(image, true); return false; }},
    {SDLK_i, SDLK_i, ctrl | shift, false, false,
     [](int32_t, int32_t image) {
       if (image_selected(image) && invertselection_hook) invertselection_hook(image);
       return false;
     }},
    {SDLK_l, SDLK_l, ctrl | shift, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_autobalance_hook, image); return false; }},
    {SDLK_n, SDLK_n, ctrl | shift, false, false,
     [](int32_t, int32_t) { if (newlayer_real_hook) newlayer_real_hook(1, true); return false; }},
    {SDLK_s, SDLK_s, ctrl | shift, false, false,
     [](int32_t, int32_t image) {
       if (save_image_proc_hook) save_image_proc_hook(image, true, false, false);
       return false;
     }},
    {SDLK_u, SDLK_u, ctrl | shift, false, false,
     [](int32_t, int32_t image) { adjust(image_adjust_desaturate_hook, image); return false; }},
    {SDLK_w, SDLK_w, ctrl | shift, false, true, [](int32_t, int32_t) { call_hook(close_all_images_hook); return false; }},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, shift, false, false, step_blend_mode},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, shift, false, false, step_blend_mode},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, shift, false, false,
     [](int32_t, int32_t image) {
       // With a single layer there is no order to change. The image serves only for this test, as
       // the hook is not given it.
       if (image_table[image].layer_count > 1) call_hook(layer_tofront_hook);
       return false;
     }},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, shift, false, false,
     [](int32_t, int32_t image) {
       if (image_table[image].layer_count > 1) call_hook(layer_toback_hook);
       return false;
     }},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, none, false, true,
     [](int32_t, int32_t) { if (brush_size_step_hook) brush_size_step_hook(-5); return false; }},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, none, false, true,
     [](int32_t, int32_t) { if (brush_size_step_hook) brush_size_step_hook(5); return false; }},
    {SDLK_BACKSPACE, SDLK_BACKSPACE, ctrl, false, false, [](int32_t, int32_t image) { fill(image, 3, false); return false; }},
    {SDLK_MINUS, SDLK_MINUS, ctrl, false, false, [](int32_t, int32_t image) { zoom_centred(image, -2); return false; }},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, ctrl, false, false, [](int32_t, int32_t image) { zoom_centred(image, -2); return false; }},
    {SDLK_MINUS, SDLK_MINUS, none, false, false, [](int32_t, int32_t image) { return neighbour_layer(image, -1); }},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, none, false, false, [](int32_t, int32_t image) { return neighbour_layer(image, -1); }},
    {SDLK_EQUALS, SDLK_EQUALS, ctrl, false, false, [](int32_t, int32_t image) { zoom_centred(image, 2); return false; }},
    {SDLK_PLUS, SDLK_PLUS, ctrl, false, false, [](int32_t, int32_t image) { zoom_centred(image, 2); return false; }},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, ctrl, false, false, [](int32_t, int32_t image) { zoom_centred(image, 2); return false; }},
    {SDLK_PLUS, SDLK_PLUS, none, false, false, [](int32_t, int32_t image) { return neighbour_layer(image, 1); }},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, none, false, false, [](int32_t, int32_t image) { return neighbour_layer(image, 1); }},
    {SDLK_k, SDLK_k, ctrl, false, true, quickzoom_lock},
    {SDLK_c, SDLK_c, ctrl | shift, false, false,
     [](int32_t, int32_t image) { if (clipboard_copy_hook) clipboard_copy_hook(image, true, false); return false; }},
    {SDLK_y, SDLK_y, shift, false, true, [](int32_t, int32_t) { call_hook(clipboard_import_hook); return false; }},
};

// Taking the table by reference lets its length be deduced, so adding a row needs no count to be
// updated.
template <size_t N>
bool run_table(const tshortcut (&table)[N], int32_t key, int32_t modifiers, int32_t image, bool needs_image) {
  for (const tshortcut& s : table) {
    if (!matches(s, key, modifiers)) continue;
    // Tested after the key match and before the action, because actions trust that a row without
    // without_image never runs with image 0.
    if (needs_image && !image && !s.without_image) continue;
    // The image number was passed by value: if an action closes or switches the image, later rows
    // of this table still get the old number.
    if (s.action(key, image)) return true;
  }
  return false;
}

}  // namespace

// True means that an action asked to stop, not that the key was used: Ctrl+S runs its save row and
// still returns false. current_image is read afresh for the second table, so a change made by the
// first one is seen there.
bool run_shortcuts(int32_t key, int32_t modifiers) {
  if (run_table(no_image_shortcuts, key, modifiers, current_image, false)) return true;
  return run_table(image_shortcuts, key, modifiers, current_image, true);
}
