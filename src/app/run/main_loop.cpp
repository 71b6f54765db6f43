// The main loop: the outer pass that brings the shared state up to date, the tail, and the wait
// pass that waits for input and consumes it in a fixed order. The loop blocks in the event pump
// unless rendering or a background effect is pending, and a timer tick that finds nothing else to
// do goes straight back to waiting, so an idle program costs next to nothing.
#include "app/run/main_loop.h"

#include "app/config/settings_app.h"
#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/main_loop_internal.h"
#include "app/run/shutdown.h"
#include "app/ui/message.h"
#include "app/ui/notification.h"
#include "app/ui/skin.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/hover.h"
#include "gui/interaction/wheel.h"
#include "gui/shell/bubble.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/screen.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/dropped_files.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "os/translation.h"

int32_t layers_changed = 0;
int32_t last_panel_image = 0;
int32_t effects_pending = 0;
timageviewrect image_view_rect{};
int32_t quickzoom_locked = 0;
int32_t quickzoom_lock_x = 0, quickzoom_lock_y = 0;
int32_t button_x = 0, button_y = 0;

void set_layers_changed() { layers_changed = -1; }

namespace {

constexpr int32_t max_pages_out_per_tick = 32;
constexpr int32_t hdr_rows_per_step = 256;
constexpr const char* font_change_text =
    "System detected font resource change. If you installed new fonts or deleted;some already "
    "present you must restart Gavro to be able to use new fonts;and avoid problems due to missing "
    "fonts...";

// ---- Outer pass ----

void choose_current_image() {
  current_image = 0;
  if (active_window) {
    const twinrecord& w = window_table[active_window];
    if (!w.inuse || w.minimized || (w.workspace != 0 && w.workspace != current_workspace)) active_window = 0;
  }
  if (!active_window) return;
  const int32_t image = window_table[active_window].image;
  const timagerecord* rec = image_record(image);
  if (!rec || rec->window != active_window || effect_jobs[image].active) return;
  current_image = image;
}

// An animation shows the current layer as its frame; an HDR image follows its display exposure.
void follow_current_image() {
  timagerecord& rec = image_table[current_image];
  if (rec.animation && render_state[current_image].frame != rec.current_layer) {
    render_state[current_image].frame = rec.current_layer;
    call_hook(invalidate_image_hook, current_image);
    call_hook(waitwhilerender_hook, current_image);
  }
  if (rec.color_model == color_model_hdr && rec.hdr_exposure != rec.rendered_exposure) {
    rec.rendered_exposure = rec.hdr_exposure;
    call_hook(invalidate_image_rect_hook, current_image, 0, 0, rec.width - 1, rec.height - 1,
              hdr_rows_per_step);
  }
}

void update_image_view_rect() {
  image_view_rect = timageviewrect{};
  const int32_t window = current_image_window();
  if (!window) return;
  const twinrecord& w = window_table[window];
  image_view_rect = {-1, w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2, w.y1 + w.view_y2};
}

void update_caption() {
  if (!current_image) {
    set_window_caption(product_title);
    return;
  }
  set_window_caption(image_table[current_image].name.str() + " - " + product_title);
}

void redraw_open_window(int32_t window) {
  if (window_in_use(window)) redraw_window(window);
}

void refresh_layer_panels() {
  last_panel_image = current_image;
  redraw_panel(panel_layers);
  redraw_panel(panel_animation);
  redraw_panel(panel_texture_preview);
  if (current_image) {
    const timagerecord& rec = image_table[current_image];
    const tlayerrecord* layer = image_layer(current_image, rec.current_layer);
    const bool no_mask = rec.edit_target == edit_target_mask && (!layer || !layer->has_mask);
    const bool no_selection = rec.edit_target == edit_target_selection && !rec.has_selection;
    if (no_mask || no_selection) call_hook(image_set_edittarget_hook, current_image, edit_target_layer);
  }
  redraw_open_window(panel_window(panel_tools));
  layers_changed = 0;
}

bool web_view_outdated() {
  const timagerecord& rec = image_table[current_image];
  return rec.web_views && (rec.view_tab == 2 || rec.view_tab == 3) && rec.change_stamp != rec.optimised_stamp;
}

// Brings the shared state up to date; true when the click replayed on the focused window's
// designated object closed its window or left another one active (an OK taken while its field had
// the keyboard, the notes' "Annotation..." dialog ending from its text field's Save), so that what
// this pass showed (the caption, the status bar's task list) is stale and it must run again.
bool outer_pass() {
  choose_current_image();
  if (current_image) follow_current_image();
  update_image_view_rect();
  update_caption();
  if (current_image) {
    call_hook(draw_selectionoutline_hook, current_image);
    call_hook(step_marchingants_hook, current_image);
  }
  update_memory_text();
  draw_statusbar();
  show_notification();
  flush_redraws();

  const int32_t info_bar = call_hook_or(0, info_bar_window_hook);
  if (window_in_use(info_bar) && !window_table[info_bar].docked) redraw_window(info_bar);
  for (int32_t panel : {panel_color, panel_tool_options, panel_navigator, panel_workspaces, panel_web_tools})
    redraw_panel(panel);

  if (layers_changed || current_image != last_panel_image) refresh_layer_panels();
  if (web_autoupdate && current_image && web_view_outdated()) call_hook(image_optimize_hook);
  if (deferred_message_count > 0) show_deferred_message();
  if (active_window && window_table[active_window].auto_click > 0) {
    const int32_t replayed = active_window;
    replay_click(replayed);
    return !window_in_use(replayed) || active_window != replayed;
  }
  return false;
}

void tail() {
  reset_ticks();
  call_hook(choose_tool_cursor_hook);
  track_hover(-1);
}

// ---- Wait pass ----

bool polling() { return (render_pending_ptr && *render_pending_ptr) || effects_pending; }

// Up to 32 pages of pixel memory go out, stopping at the first call that swaps nothing.
void page_out() {
  int32_t swapped = 0;
  for (int32_t i = 0; i < max_pages_out_per_tick; ++i) {
    if (!vbuffer_swapout_oldest(false)) break;
    ++swapped;
  }
  if (swapped == 0) return;
  update_memory_text();
  draw_statusbar();
}

bool other_input_pending() {
  return slow_tick || key_pending() || mouse_left || mouse_right || mouse_middle || mouse_wheel != 0;
}

// A wheel step over a window: true when the pass goes back to waiting at once.
bool handle_wheel(int32_t x, int32_t y) {
  const int32_t window = window_at(x, y);
  if (!window) return false;
  call_hook(clonesource_hide_hook);
  const int32_t away = mouse_wheel > 0;
  if (window == current_image_window()) {
    if (ctrl_down() || shift_down()) {
      if (ctrl_down()) {
        call_hook(brush_size_step_hook, away ? 5 : -5);
      } else {
        call_hook(brush_hardness_step_hook, away ? -5 : 5);
      }
      if (brush_preview) call_hook(brushcursor_show_hook, x, y);
    } else {
      call_hook(brushcursor_hide_hook);
      const int32_t zoom = image_table[current_image].zoom + (away ? 2 : -2);
      call_hook(image_setzoom_hook, current_image, x, y, zoom, false, zoom_fit_window != 0);
    }
    return true;
  }
  twinrecord& w = window_table[window];
  if (w.key_proc) {
    w.key_proc(window, away ? -1 : -2);
    return true;
  }
  wheel_window(window, mouse_wheel);
  return false;
}

void pointer_feedback(int32_t x, int32_t y) {
  call_hook(draw_rulermarks_hook, x, y);
  if (brush_preview) call_hook(brushcursor_show_hook, x, y);
  if (current_tool == tool_stamp) call_hook(clonesource_show_hook, x, y);
  call_hook(update_pointerinfo_hook, x, y);
}

bool pointer_on_canvas(int32_t x, int32_t y) {
  return image_view_rect.shown && x >= image_view_rect.x1 && x <= image_view_rect.x2 &&
         y >= image_view_rect.y1 && y <= image_view_rect.y2;
}

// No button pressed: the underline marks while Alt is held, and the info bar's pixel.
tpassnext idle_pointer() {
  if (alt_down() && active_window && !window_table[active_window].show_marks) {
    window_table[active_window].show_marks = -1;
    redraw_window(active_window);
    return next_outer;
  }
  const timagerecord* rec = image_record(current_image);
  if (rec && pointer_on_canvas(button_x, button_y) &&
      (!rec->web_views || rec->view_tab == 1 || rec->view_tab == 2)) {
    call_hook(infobar_showpixel_hook, current_image, button_x, button_y);
  } else {
    call_hook(infobar_clear_hook);
  }
  return layers_changed ? next_outer : next_tail;
}

tpassnext wait_pass() {
  run_idle_tasks();
  flush_redraws();
  {
    const tpumploop pumping(main_pump_loop);
    if (polling())
      poll_messages();
    else
      processmessages();
  }

  if (quit_requested) {
    quit_requested = 0;
    if (exit_request()) return next_exit;
  }
  if (timer_tick) {
    timer_tick = 0;
    call_hook(clipboard_watch_hook);
    if (current_image) call_hook(step_marchingants_hook, current_image);
    // A worker's notification must not wait for the user's next click.
    if (!other_input_pending()) return notification_count() > 0 ? next_outer : next_wait;
    if (layers_changed) return next_outer;
    page_out();
  }
  if (slow_tick) {
    if (check_bubble_help() == 0) return next_tail;
    timer_tick = 0;
  }
  if (display_changed) {
    display_changed = 0;
    follow_display_change();
    return next_tail;
  }
  if (font_changed) {
    font_changed = 0;
    message(tr(font_change_text));
    return next_tail;
  }
  if (files_dropped) {
    files_dropped = 0;
    const intptr_t drop = drop_handle;
    drop_handle = 0;
    // The handler releases the drop; without one nobody takes the files and the drop goes at once.
    call_hook_else(drop_finish, drop_callback_hook, drop);
    return next_outer;
  }

  int32_t x = 0, y = 0;
  get_mouse_xy(x, y);
  if (active_window) {
    const twinrecord& w = window_table[active_window];
    if (x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2) call_hook(w.hover_proc, x - w.x1, y - w.y1);
  }
  if (mouse_wheel != 0 && handle_wheel(x, y)) return next_wait;
  pointer_feedback(x, y);
  if (key_pending() || mouse_wheel != 0) {
    const tpassnext next = handle_key();
    // What the command pumped was its own input.
    forget_unseen_clicks();
    return next;
  }

  button_x = x;
  button_y = y;
  void (*handler)() = nullptr;
  if (take_click(1))
    handler = handle_left_button;
  else if (take_click(3))
    handler = handle_right_button;
  else if (take_click(2))
    handler = handle_middle_button;
  if (!handler) return idle_pointer();
  // A left press acts where it went down: a pass that returned before it looked at the buttons (a
  // slow tick, a tick with the layers changed) let the next pass take the moves behind the press.
  if (handler == handle_left_button) drag_start_point(button_x, button_y);
  call_hook(brushcursor_hide_hook);
  call_hook(clonesource_hide_hook);
  handler();
  forget_unseen_clicks();
  return next_outer;
}

}  // namespace

int32_t held_modifiers() {
  int32_t set = 0;
  if (shift_down()) set |= key_shift;
  if (ctrl_down()) set |= key_ctrl;
  if (alt_down()) set |= key_alt;
  return set;
}

int32_t current_image_window() {
  const timagerecord* rec = image_record(current_image);
  if (!rec || !window_in_use(rec->window) || window_table[rec->window].image != current_image) return 0;
  return rec->window;
}

bool modal_window_active() {
  return window_in_use(active_window) && (window_table[active_window].flags & wf_modal);
}

int32_t panel_window(int32_t panel) {
  const int32_t window = call_hook_or(0, panel_window_hook, panel);
  return window_in_use(window) ? window : 0;
}

void redraw_panel(int32_t panel) {
  const int32_t window = panel_window(panel);
  if (window && !window_table[window].docked) redraw_window(window);
}

void canvas_centre(int32_t image, int32_t& x, int32_t& y) {
  const timagerecord* rec = image_record(image);
  x = y = 0;
  if (!rec || !window_in_use(rec->window)) return;
  const twinrecord& w = window_table[rec->window];
  x = w.x1 + (w.view_x1 + w.view_x2) / 2;
  y = w.y1 + (w.view_y1 + w.view_y2) / 2;
}

void main_loop() {
  tpassnext next = next_outer;
  for (;;) {
    if (next == next_outer)
      while (outer_pass()) {
      }
    if (next == next_outer || next == next_tail) tail();
    next = wait_pass();
    if (next == next_exit) return;
  }
}
