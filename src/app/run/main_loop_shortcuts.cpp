// The global shortcut tables: the keys that need no image, then those that act on the current
// image. A row matches a key in its range held with exactly its modifiers, or with at least them
// when the row accepts further modifiers; every matching row runs, in table order, until an action
// says stop.
#include <SDL.h>

#include "app/config/settings_app.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/main_loop_internal.h"
#include "app/run/startup_hooks.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/windows/arrange.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "gui/windows/workspace.h"
#include "image/records/images.h"
#include "os/hooks.h"

namespace {

// The value of the Layers window's tab at which step_blend_mode acts; on any other tab the keypad
// keys change nothing.
constexpr int32_t layer_list_page = 1;

// An action gets the key and the current image (0 in the first table without one).
using taction = void (*)(int32_t key, int32_t image);

// The rows are aggregates filled by position, so a new field belongs at the end with a default, as
// while_held has, or every existing row shifts.
struct tshortcut {
  // Both ends belong to the range; a row for a single key names it twice.
  int32_t first_key, last_key;
  // A mask of the key_ bits. 0 means no modifier at all in an exact row, and any modifiers in a
  // row that accepts further ones.
  int32_t modifiers;
  bool further;        // further modifiers may be held too
  bool without_image;  // image table only: also runs without a current image
  // Takes effect whenever the row is reached, even if its action found nothing to do or was
  // skipped as a repeat.
  bool stop;           // the key ends here: no later row runs
  // Must not be null: run_table calls it without a test. It does not receive the modifiers, so an
  // action that depends on them asks held_modifiers itself.
  taction action;
  // The action lasts while the key is held (it waits for the key's release): a repeat of the key
  // matches the row but does nothing, since it belongs to that hold or to one that has ended.
  bool while_held = false;
};

// With Ctrl+Shift held, a Ctrl row that accepts further modifiers matches, since the masked value
// is still Ctrl, while an exact Ctrl row does not, since the whole masks differ.
bool matches(const tshortcut& s, int32_t key, int32_t modifiers) {
  if (key < s.first_key || key > s.last_key) return false;
  return s.further ? (modifiers & s.modifiers) == s.modifiers : modifiers == s.modifiers;
}

// Flags are 0 for off and -1 for on; any other non-zero value counts as on and is switched to 0.
void toggle_and_redraw(int32_t& flag) {
  flag = flag ? 0 : -1;
  redraw_desktop();
}

// The hook takes the new zoom itself, not a change, so the step is added here: zoom 5 with step -2
// asks for 3. A step of minus the current zoom asks for 0, which is how the Ctrl+Alt+0 row uses
// it.
void zoom_centred(int32_t image, int32_t step) {
  int32_t x = 0, y = 0;
  canvas_centre(image, x, y);
  call_hook(image_setzoom_hook, image, x, y, image_table[image].zoom + step, false, false);
}

// The hook variable is read when the key is pressed, not when the table is built, so hooks filled
// later in the start-up still work; one that is still nil does nothing.
void adjust(void (*hook)(int32_t, bool), int32_t image) { call_hook(hook, image, false); }

// One key moves along one axis: Left gives (-1, 0), Down gives (0, 1). The y axis grows downwards.
void step_dxdy(int32_t key, int32_t& dx, int32_t& dy) {
  dx = key == SDLK_RIGHT ? 1 : key == SDLK_LEFT ? -1 : 0;
  dy = key == SDLK_DOWN ? 1 : key == SDLK_UP ? -1 : 0;
}

// With a limit of 100, -5 becomes 0 and 130 becomes 100. scroll_view calls it only with a limit
// above 0.
int32_t clamp_scroll(int32_t value, int32_t limit) { return value < 0 ? 0 : value > limit ? limit : value; }

// The view scrolls by "ImageMoveValue"; along an axis it cannot scroll, the canvas moves instead.
void scroll_view(int32_t image, int32_t dx, int32_t dy) {
  // A reference, since the new scroll position is written straight into the image table.
  timagerecord& rec = image_table[image];
  const int32_t sx = dx * image_move_value, sy = dy * image_move_value;
  int32_t move_x = 0, move_y = 0;
  // The axes are decided separately, so an image may scroll across and have its canvas moved down.
  // The limit decides, not the position: a view already at the end of its range stays there and
  // the canvas is not moved.
  if (sx) {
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
  // Both offsets go in one call; an axis that scrolled or was not asked for contributes 0.
  if (move_x || move_y) call_hook(move_canvas_origin_hook, image, move_x, move_y);
  // The redraw comes last, so that it shows the new scroll position and any moved origin together.
  if (window_in_use(rec.window)) redraw_window(rec.window);
}

// The tool decides what moves: the layer, the selection, or the view for every other tool.
void arrow_key(int32_t key, int32_t image) {
  int32_t dx = 0, dy = 0;
  step_dxdy(key, dx, dy);
  // The row accepts any modifiers, so Shift has to be looked up here: Shift+Right moves a layer or
  // selection by (10, 0), plain Right by (1, 0).
  const int32_t step = (held_modifiers() & key_shift) ? 10 : 1;
  if (current_tool == tool_move) {
    call_hook(movelayer_hook, image, -1, -1, dx * step, dy * step);
  } else if (current_tool == tool_selection) {
    call_hook(selection_move_hook, image, dx * step, dy * step);
  } else {
    // Gets the bare direction, because scroll_view scales by image_move_value itself; Shift makes
    // no difference to scrolling.
    scroll_view(image, dx, dy);
  }
}

// The F10 key: every shown window that can be minimised goes to the task bar.
void minimise_all(int32_t, int32_t) {
  // Window numbers start at 1 and include max_windows; 0 stands for no window.
  for (int32_t w = 1; w <= max_windows; ++w) {
    const twinrecord& r = window_table[w];
    // Tool windows stay where they are even when they carry the minimise flag.
    if (window_shown(w) && !(r.flags & wf_tool) && (r.flags & wf_minimize)) minimize_window(w);
  }
  redraw_desktop();
  // Asked only after the loop, so that the answer takes the minimised windows into account; with 0
  // there is nothing to activate.
  const int32_t top = top_window();
  if (top) activate_window(top);
}

// The F11 key: the tool windows hide, or every hidden window comes back.
void toggle_tool_windows(int32_t, int32_t) {
  // Two passes are needed: the direction must be settled over all windows before one is changed.
  // With three tool windows and one of them hidden, the first press only shows all three and the
  // next press hides them.
  bool any_hidden = false;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].hidden) any_hidden = true;
  for (int32_t w = 1; w <= max_windows; ++w) {
    twinrecord& r = window_table[w];
    if (!window_in_use(w)) continue;
    // Showing covers every window in use, tool window or not; hiding is limited to tool windows
    // without wf_fixed.
    if (any_hidden)
      r.hidden = 0;
    else if ((r.flags & wf_tool) && !(r.flags & wf_fixed))
      r.hidden = -1;
  }
  redraw_desktop();
}

// Shift+keypad minus / plus: the Layers window's blend mode one entry back or forward.
void step_blend_mode(int32_t key, int32_t) {
  // Without the Layers window, its list page, or the pointers to its field and menu, the key does
  // nothing, though its row still ends the search.
  const int32_t window = panel_window(panel_layers);
  if (!window || !layerinfo_tab_ptr || *layerinfo_tab_ptr != layer_list_page) return;
  if (!layerpanel_blendmode_ptr || !blendmode_list_ptr) return;
  const tmenurecord& list = *blendmode_list_ptr;
  const int32_t step = key == SDLK_KP_PLUS ? 1 : -1;
  // Entries count from 1, hence the item - 1 below. With mode 3 and a separator as entry 4, plus
  // passes over 4 and stores 5. Past either end the loop runs out and the mode stays as it is;
  // there is no wrap-around.
  for (int32_t item = *layerpanel_blendmode_ptr + step; item >= 1 && item <= list.count; item += step) {
    if (list.items[item - 1].flags & mi_separator) continue;
    *layerpanel_blendmode_ptr = item;
    // Reached only when a new mode was stored, so a key press at the end of the list causes no
    // redraw.
    redraw_window(window);
    break;
  }
}

// Its row also runs without a current image, so image may be 0 here; the lock then toggles without
// taking a new point.
void quickzoom_lock(int32_t, int32_t image) {
  const int32_t palette = panel_window(panel_quickzoom);
  // A nil hook counts as no compact page, so the key then needs the palette window.
  const bool options_page = current_tool == tool_zoom && call_hook_or(false, zoom_options_compact_hook);
  // The lock changes only when one of the two places that get redrawn below is there to show it.
  if (!palette && !options_page) return;
  quickzoom_locked = quickzoom_locked ? 0 : -1;
  int32_t x = 0, y = 0;
  // A point is taken only when locking, with an image, and when the position converts to image
  // coordinates. In all other cases, unlocking included, the previous lock point is kept.
  if (quickzoom_locked && image &&
      call_hook_or(false, screen_to_image_hook, image, button_x, button_y, x, y)) {
    // The results pass through local variables, so a failed conversion cannot overwrite the stored
    // point.
    quickzoom_lock_x = x;
    quickzoom_lock_y = y;
  }
  // The palette takes precedence; the tool options are redrawn only when there is no palette.
  if (palette)
    redraw_window(palette);
  else
    redraw_panel(panel_tool_options);
}

// The layer next to the current one, or the neighbouring frame of an animation.
void neighbour_layer(int32_t image, int32_t step) {
  timagerecord& rec = image_table[image];
  // For an animation only the sign of the step counts, and the frame hooks do the rest, including
  // what happens at the ends.
  if (rec.animation) {
    call_hook(step < 0 ? previousframe_hook : nextframe_hook);
    return;
  }
  const int32_t layer = rec.current_layer + step;
  // Layers run from 1 to layer_count without wrap-around: on layer 3 of 3, a step of 1 gives 4 and
  // nothing changes.
  if (layer < 1 || layer > rec.layer_count) return;
  rec.current_layer = layer;
  // Set only after current_layer has really changed; the early returns leave it alone.
  layers_changed = -1;
}

// The Ctrl+F key: the effect run last, again without its dialog, unless it still runs.
void repeat_last_effect(int32_t, int32_t) {
  // A nil pointer is treated like 0, no effect run yet.
  const int32_t effect = last_effect_ptr ? *last_effect_ptr : 0;
  // A nil effect_running_hook answers false, so it does not hold back the repeat.
  if (effect > 0 && !call_hook_or(false, effect_running_hook, effect))
    call_hook(runeffect_hook, effect, true);
}

// The Delete key: the background colour on layer 1 and in animations, else transparency.
void delete_fill(int32_t, int32_t image) {
  const timagerecord& rec = image_table[image];
  // The "or" binds before the "?", so either condition picks 2: layer 1 gives 2, layer 4 of an
  // animation gives 2, layer 4 of an ordinary image gives 3.
  call_hook(apply_fillwith_hook, image, rec.current_layer, rec.current_layer == 1 || rec.animation ? 2 : 3,
            100);
}

// The Ctrl+E key: "Merge with previous", the current layer merged into the one below over the
// whole image as one history step, then shown.
void merge_down(int32_t, int32_t image) {
  // Layer 1 has nothing below it to merge into.
  if (image_table[image].current_layer <= 1) return;
  call_hook(mergedown_hook, image);
}

// The Ctrl+W key: the image's window is closed as its close button would.
void close_image_window(int32_t, int32_t image) {
  // closeimage_hook takes no arguments, so the window to close is handed over in these two
  // globals, and both must be set before the call.
  close_button_window = image_table[image].window;
  event_window = close_button_window;
  call_hook(closeimage_hook);
}

// Shift+digits while the Layers window is open: its opacity field in tens of per cent.
void layer_opacity(int32_t key, int32_t) {
  // The row only lets digits through: Shift+7 gives 70 and Shift+0 gives 100, so 0 per cent cannot
  // be reached by key.
  const int32_t window = panel_window(panel_layers);
  if (!window || !layerpanel_opacity_ptr) return;
  *layerpanel_opacity_ptr = key == SDLK_0 ? 100 : (key - SDLK_0) * 10;
  redraw_window(window);
}

// Shift+F1..F10; with fewer workspaces than keys, the keys past the last one do nothing.
void workspace_key(int32_t key, int32_t) {
  // Relies on the function key codes being consecutive: F1 gives 1, F10 gives 10.
  const int32_t n = key - SDLK_F1 + 1;
  // The row stops the search either way, so a key past the last workspace does not fall through to
  // other rows.
  if (n <= workspace_count) switch_workspace(n);
}

// Names for the columns of the tables below, so that a row reads as words instead of a run of bare
// true and false.
constexpr int32_t none = 0;
constexpr int32_t shift = key_shift, ctrl = key_ctrl, alt = key_alt;
// Values for the field further.
constexpr bool exact = false, further = true;
// Values for the field without_image. They have no effect in the first table, which run_shortcuts
// runs without asking for an image.
constexpr bool image_only = false, also_without = true;
// Values for the field stop.
constexpr bool go_on = false, stop = true;
constexpr bool while_held = true;

// Rows may overlap on purpose: Alt+S matches the Alt+letter row and the save row, and as neither
// stops, both run in this order. Plain Space does stop, so it never reaches the image table.
// Actions here must cope with image 0.
const tshortcut no_image_shortcuts[] = {
    {SDLK_a, SDLK_z, alt, exact, also_without, go_on,
     [](int32_t k, int32_t) { call_hook(menubar_hotkey_hook, k); }},
    {SDLK_TAB, SDLK_TAB, shift, exact, also_without, go_on, [](int32_t, int32_t) { previous_window(); }},
    {SDLK_F1, SDLK_F10, shift, exact, also_without, stop, workspace_key},
    {SDLK_1, SDLK_9, alt, exact, also_without, go_on,
     [](int32_t k, int32_t) { call_hook(open_recent_file_hook, k - SDLK_0); }},
    {SDLK_s, SDLK_s, alt, exact, also_without, go_on,
     [](int32_t, int32_t i) {
       // This table also runs without an image, so the action has to test for one itself.
       if (i) call_hook(save_image_proc, i, true, false, true);
     }},
    {SDLK_0, SDLK_9, shift, exact, also_without, go_on, layer_opacity},
    {SDLK_g, SDLK_g, ctrl, exact, also_without, go_on,
     [](int32_t, int32_t) { toggle_and_redraw(show_grid); }},
    {SDLK_j, SDLK_j, ctrl, exact, also_without, go_on,
     [](int32_t, int32_t) { toggle_and_redraw(show_guides); }},
    {SDLK_r, SDLK_r, ctrl, exact, also_without, go_on,
     [](int32_t, int32_t) { toggle_and_redraw(show_rulers); }},
    {SDLK_e, SDLK_e, ctrl | alt, exact, also_without, go_on,
     [](int32_t, int32_t) { toggle_and_redraw(show_slices); }},
    {SDLK_m, SDLK_m, ctrl | alt, exact, also_without, go_on,
     [](int32_t, int32_t) { toggle_and_redraw(show_maps); }},
    {SDLK_F1, SDLK_F1, ctrl, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(assistant_openpage_hook, "index"); }},
    {SDLK_TAB, SDLK_TAB, none, exact, also_without, go_on, [](int32_t, int32_t) { next_window(); }},
    {SDLK_SPACE, SDLK_SPACE, none, exact, also_without, stop,
     [](int32_t, int32_t) { handle_middle_button(); }, while_held},
    {SDLK_x, SDLK_x, none, exact, also_without, go_on, [](int32_t, int32_t) { call_hook(swap_colors_hook); }},
    {SDLK_F1, SDLK_F1, none, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(assistant_openpage_hook, "help"); }},
    {SDLK_F5, SDLK_F5, none, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(browse_images_hook, 0); }},
    {SDLK_F10, SDLK_F10, none, exact, also_without, go_on, minimise_all},
    {SDLK_F11, SDLK_F11, none, exact, also_without, go_on, toggle_tool_windows},
    {SDLK_F12, SDLK_F12, none, exact, also_without, go_on, [](int32_t, int32_t) { toggle_fullscreen(); }},
};

// Conditions some image keys test first.
bool selected(int32_t image) { return image_table[image].has_selection != 0; }
// The undo history is indexed by the same image number as image_table; without recorded steps,
// undo and the history view do nothing.
bool has_history(int32_t image) { return undo_history[image].step_count > 0; }
bool several_layers(int32_t image) { return image_table[image].layer_count > 1; }
// Read at each key press, so successive zoom steps build on the current value.
int32_t zoom_of(int32_t image) { return image_table[image].zoom; }

// Most rows are exact because the same key means something else with more modifiers. If Ctrl+S
// accepted further ones, Ctrl+Shift+S would match it as well as its own row, and both would run.
// Rows marked also_without run with image 0 and must not index the image table with it unchecked.
const tshortcut image_shortcuts[] = {
    {SDLK_UP, SDLK_LEFT, none, further, image_only, go_on, arrow_key},
    {SDLK_0, SDLK_0, ctrl | alt, further, image_only, go_on,
     [](int32_t, int32_t i) { zoom_centred(i, -zoom_of(i)); }},
    {SDLK_f, SDLK_f, ctrl, further, image_only, go_on, repeat_last_effect},
    {SDLK_DELETE, SDLK_DELETE, none, further, image_only, go_on, delete_fill},
    {SDLK_F6, SDLK_F6, none, further, image_only, go_on,
     [](int32_t, int32_t) { call_hook(gavro_effect_explorer_hook, 0); }},
    {SDLK_SPACE, SDLK_SPACE, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // Unlike zoom_centred, this hands over the button position instead of the canvas centre. As
       // the row is while_held, key repeats do not add further steps; each fresh press asks for 2
       // more.
       call_hook(image_setzoom_hook, i, button_x, button_y, zoom_of(i) + 2, true, zoom_fit_window != 0);
     },
     while_held},
    {SDLK_0, SDLK_4, ctrl, exact, image_only, go_on,
     [](int32_t k, int32_t i) { call_hook(fillimagewith_hook, i, 7 + k - SDLK_0, false); }},
    {SDLK_a, SDLK_a, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(selectall_hook, i); }},
    {SDLK_b, SDLK_b, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_balance_hook, i); }},
    {SDLK_c, SDLK_c, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // Without a selection nothing is copied; the Ctrl+Shift+C row further down has no such
       // condition.
       if (selected(i)) call_hook(clipboard_copy_hook, i, false, false);
     }},
    {SDLK_d, SDLK_d, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       if (selected(i)) call_hook(deselect_hook, i);
     }},
    {SDLK_e, SDLK_e, ctrl, exact, image_only, go_on, merge_down},
    {SDLK_h, SDLK_h, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       if (has_history(i)) call_hook(view_undo_history_hook, i, false);
     }},
    {SDLK_i, SDLK_i, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_invert_hook, i); }},
    {SDLK_l, SDLK_l, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_levels_hook, i); }},
    {SDLK_m, SDLK_m, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_curves_hook, i); }},
    {SDLK_u, SDLK_u, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_hue_hook, i); }},
    {SDLK_n, SDLK_n, ctrl, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(new_image_proc); }},
    {SDLK_o, SDLK_o, ctrl, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(open_image_proc, true, true, true, 0); }},
    {SDLK_p, SDLK_p, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(print_image_hook, i); }},
    {SDLK_s, SDLK_s, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(save_image_proc, i, false, false, false); }},
    {SDLK_v, SDLK_v, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // A nil hook answers 0, which counts as nothing to paste.
       if (call_hook_or(0, clipboard_current_hook) != 0) call_hook(clipboard_paste_hook, i, 0);
     }},
    {SDLK_w, SDLK_w, ctrl, exact, image_only, go_on, close_image_window},
    {SDLK_x, SDLK_x, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // Cutting is the copy hook with its last argument true, under the same condition as Ctrl+C.
       if (selected(i)) call_hook(clipboard_copy_hook, i, false, true);
     }},
    {SDLK_z, SDLK_z, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       if (has_history(i)) call_hook(image_undo_hook, i);
     }},
    {SDLK_s, SDLK_s, ctrl | alt | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(image_save_forweb_hook, i, false); }},
    {SDLK_SPACE, SDLK_SPACE, ctrl | alt, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(zoomout_click_hook, i); }, while_held},
    {SDLK_COMMA, SDLK_COMMA, ctrl | alt, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(fillimagewith_hook, i, 1, true); }},
    {SDLK_PERIOD, SDLK_PERIOD, ctrl | alt, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(fillimagewith_hook, i, 2, true); }},
    // The keys Edit > Fill with shows: its foreground and background items.
    {SDLK_COMMA, SDLK_COMMA, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(fillimagewith_hook, i, 1, false); }},
    {SDLK_PERIOD, SDLK_PERIOD, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(fillimagewith_hook, i, 2, false); }},
    {SDLK_i, SDLK_i, ctrl | alt, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(image_size_hook, i, true, false); }},
    {SDLK_c, SDLK_c, ctrl | alt, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(image_size_hook, i, true, true); }},
    {SDLK_t, SDLK_t, ctrl, exact, image_only, go_on, [](int32_t, int32_t) { call_hook(repeat_run_newest_hook); }},
    {SDLK_l, SDLK_l, ctrl | alt | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(image_adjust_autocontrast_hook, i); }},
    // Animation > Arrange frame's "To end" and "To beginning".
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // Ctrl with a bracket works on animations only; the Shift rows below call the same hooks
       // for any image with more than one layer.
       if (image_table[i].animation) call_hook(layer_tofront_hook);
     }},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       if (image_table[i].animation) call_hook(layer_toback_hook);
     }},
    {SDLK_d, SDLK_d, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // Each image has its own remembered selection; without one there is nothing to bring back.
       if (last_selection[i].present) call_hook(reselect_hook, i);
     }},
    {SDLK_e, SDLK_e, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(flattenlayers_hook, i, true); }},
    {SDLK_i, SDLK_i, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       if (selected(i)) call_hook(invertselection_hook, i);
     }},
    {SDLK_l, SDLK_l, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_autobalance_hook, i); }},
    {SDLK_n, SDLK_n, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t) { call_hook(newlayer_real_hook, 1, true); }},
    {SDLK_s, SDLK_s, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(save_image_proc, i, true, false, false); }},
    {SDLK_u, SDLK_u, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { adjust(image_adjust_desaturate_hook, i); }},
    {SDLK_w, SDLK_w, ctrl | shift, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(close_all_images_hook); }},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, shift, exact, image_only, stop, step_blend_mode},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, shift, exact, image_only, stop, step_blend_mode},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, shift, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       // A single layer has no other to change places with.
       if (several_layers(i)) call_hook(layer_tofront_hook);
     }},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, shift, exact, image_only, go_on,
     [](int32_t, int32_t i) {
       if (several_layers(i)) call_hook(layer_toback_hook);
     }},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, none, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(brush_size_step_hook, -5); }},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, none, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(brush_size_step_hook, 5); }},
    {SDLK_BACKSPACE, SDLK_BACKSPACE, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(fillimagewith_hook, i, 3, false); }},
    {SDLK_MINUS, SDLK_MINUS, ctrl, exact, image_only, go_on, [](int32_t, int32_t i) { zoom_centred(i, -2); }},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { zoom_centred(i, -2); }},
    {SDLK_MINUS, SDLK_MINUS, none, exact, image_only, go_on,
     [](int32_t, int32_t i) { neighbour_layer(i, -1); }},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, none, exact, image_only, go_on,
     [](int32_t, int32_t i) { neighbour_layer(i, -1); }},
    {SDLK_EQUALS, SDLK_EQUALS, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { zoom_centred(i, 2); }},
    {SDLK_PLUS, SDLK_PLUS, ctrl, exact, image_only, go_on, [](int32_t, int32_t i) { zoom_centred(i, 2); }},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, ctrl, exact, image_only, go_on,
     [](int32_t, int32_t i) { zoom_centred(i, 2); }},
    {SDLK_PLUS, SDLK_PLUS, none, exact, image_only, go_on, [](int32_t, int32_t i) { neighbour_layer(i, 1); }},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, none, exact, image_only, go_on,
     [](int32_t, int32_t i) { neighbour_layer(i, 1); }},
    {SDLK_k, SDLK_k, ctrl, exact, also_without, go_on, quickzoom_lock},
    {SDLK_c, SDLK_c, ctrl | shift, exact, image_only, go_on,
     [](int32_t, int32_t i) { call_hook(clipboard_copy_hook, i, true, false); }},
    {SDLK_y, SDLK_y, shift, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(clipboard_import_hook); }},
    {SDLK_e, SDLK_e, shift, exact, also_without, go_on,
     [](int32_t, int32_t) { call_hook(clipboard_export_hook); }},
};

// The table is taken by reference to keep its length N, so the loop covers every row and no end
// marker is needed. The image is a copy: all rows of one pass get the same number, even if an
// action changes current_image.
template <size_t N>
bool run_table(const tshortcut (&table)[N], int32_t key, int32_t modifiers, bool repeat, int32_t image,
               bool needs_image) {
  for (const tshortcut& s : table) {
    if (!matches(s, key, modifiers)) continue;
    // A row skipped for want of an image does not stop the search either, since this comes before
    // the stop test.
    if (needs_image && !image && !s.without_image) continue;
    // On a repeat only the action is dropped; the row still counts as matched, so a repeated Space
    // goes on to stop at the line below.
    if (!(repeat && s.while_held)) s.action(key, image);
    if (s.stop) return true;
  }
  // Means that no stopping row was reached, not that nothing ran.
  return false;
}

}  // namespace

// Runs nothing and looks only at key and modifiers: a row counts even if it would be skipped for
// want of an image or as a repeat.
bool shortcut_row_matches(int32_t key, int32_t modifiers) {
  for (const tshortcut& s : no_image_shortcuts)
    if (matches(s, key, modifiers)) return true;
  for (const tshortcut& s : image_shortcuts)
    if (matches(s, key, modifiers)) return true;
  return false;
}

bool run_shortcuts(int32_t key, int32_t modifiers, bool repeat) {
  // Where "+" shares the "=" key (US and UK keyboards) it arrives as that key with Shift: it is the
  // plus key, and the Shift only what typed it.
  if (key == SDLK_EQUALS && (modifiers & key_shift)) {
    // Ctrl+Shift+"=" thus becomes Ctrl+plus and zooms by 2, and Shift+"=" becomes plain plus and
    // goes to the next layer.
    key = SDLK_PLUS;
    // The plus rows are exact, so with Shift left in the mask none of them would match.
    modifiers &= ~key_shift;
  }
  // A stopping row here keeps the key from the image table altogether.
  if (run_table(no_image_shortcuts, key, modifiers, repeat, current_image, false)) return true;
  // current_image is read afresh, so an action of the first table that changed it is taken into
  // account.
  return run_table(image_shortcuts, key, modifiers, repeat, current_image, true);
}
