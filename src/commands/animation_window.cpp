// The Animation window: its settings' start values, its opening and closing, its two pages, the
// watch that hands changed onion-skin settings to the compositor, and the compositor's onion-skin
// hook (see animation.h).
#include <algorithm>

#include "app/config/settings_panels.h"
#include "app/run/startup_state.h"
#include "commands/animation.h"
#include "commands/commands_defaults.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_placement.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"

// Holds the animation settings, builds the Animation window around them and passes the onion-skin
// values to the compositor. The controls are given the addresses of the settings, so a change
// arrives without a handler of its own. A watch placed on both pages then compares the onion
// values with those last seen and invalidates the image when they differ. The compositor fetches
// the current values through a hook that animation_defaults installs, so that function has to run
// before onion skinning can take effect.
int32_t onion_skinning = 0, onion_before = 1, onion_after = 0, onion_visibility = 25;
int32_t preview_hide_windows = 0;
int32_t animation_page = 1;
int32_t framestrip_scroll = 0, framestrip_scroll_max = 0;
// Starts with the same values as the four settings above, in the order on, before, after,
// visibility, so the first look of the watch finds no change.
tonionseen onion_seen{0, 1, 0, 25};

namespace {

constexpr int32_t animation_window_flags = wf_close | wf_resizable | wf_minimize | wf_tool | wf_right_clicks;
// The Options page's right group holds the check box "Show selection while previewing" and the
// drop-down lists' longest items ("rendered preview") in the interface font: it ends at x 430 and
// keeps 5 pixels to the edge, as the left group's end at -6 does. The window (the rectangle
// create_window takes) is never narrower than that page.
constexpr int32_t animation_options_right = 430;
// Columns 0 to 430 are 431 pixels, and the 5 kept free make 436, hence the 6; a frame edge is
// added on each side.
constexpr int32_t animation_min_width = animation_options_right + 6 + 2 * frame_edge, animation_height = 154;
constexpr int32_t animation_label_right = 0x8;

// Reads the settings themselves and not onion_seen, so the rendered preview can switch the effect
// off by clearing onion_skinning.
void animation_onion_settings(tonionskin& s) {
  s.on = onion_skinning;
  s.before = onion_before;
  s.after = onion_after;
  s.visibility = onion_visibility;
}

void animation_control_page() {
  add_title_tab(tr("Control"), &animation_page);
  add_button(5, -20, 55, -3, tr("Play"), make_animation_preview, 0x200);
  add_checkbox(65, -17, &onion_skinning, tr("Onion skinning"), 0);
  add_paint_area(5, 24, -6, -25, paint_framestrip);
  // Must cover the same rectangle as the paint area above, because click_framestrip measures x
  // from the left edge at which the strip was painted.
  add_mouse_area(5, 24, -6, -25, click_framestrip);
  // The range is passed by address because painting the strip recomputes it whenever the frames or
  // the window's width change.
  add_scrollbar(200, -18, -6, -5, &framestrip_scroll, 0, &framestrip_scroll_max);
  // This area draws nothing; it is there so that the watch runs when the page is painted. The
  // Options page has its own, so the watch works on either page.
  add_paint_area(0, 0, 0, 0, onion_settings_watch);
}

void animation_options_page() {
  add_title_tab(tr("Options"), &animation_page);
  add_groupbox(5, 20, 200, -6, "");
  add_label(90, 36, tr("Frame ticks:"), text_color, animation_label_right);
  add_label(90, 56, tr("Show frames:"), text_color, animation_label_right);
  add_label(140, 56, tr("before"), text_color, 0);
  add_label(90, 76, tr("Show frames:"), text_color, animation_label_right);
  add_label(140, 76, tr("after"), text_color, 0);
  add_label(90, 96, tr("Visibility:"), text_color, animation_label_right);
  // The largest value, 25 ticks, makes 250 ms a frame; 0 plays without waiting.
  add_int_spin(95, 32, 135, 49, &frame_ticks, 0, 25, 0);
  add_int_spin(95, 52, 135, 69, &onion_before, 1, 10, 0);
  add_int_spin(95, 72, 135, 89, &onion_after, 0, 10, 0);
  // The slider and the edit field below share one variable, so each shows what the other sets.
  add_int_slider(98, 157, 98, &onion_visibility, 0, 100);
  add_edit(165, 92, 195, 109, &onion_visibility, ef_int32 | of_greyed);
  add_paint_area(0, 0, 0, 0, onion_settings_watch);
  add_groupbox(210, 20, animation_options_right, -6, "");
  add_checkbox(225, 36, &preview_show_selection, tr("Show selection while previewing"), 0);
  add_checkbox(225, 51, &preview_hide_windows, tr("Hide windows while previewing"), 0);
  add_label(275, 72, tr("Player:"), text_color, animation_label_right);
  add_dropdown_var(280, 68, 380, 85, &player_menu, &animation_player);
  add_label(275, 92, tr("Show:"), text_color, animation_label_right);
  add_dropdown_var(280, 88, 410, 105, &show_menu, &animation_preview_mode);
}

}  // namespace

void animation_defaults() {
  onion_skinning = 0;
  onion_before = 1;
  onion_after = 0;
  onion_visibility = 25;
  preview_hide_windows = 0;
  // Set along with the settings, so that returning to the defaults is not itself taken for a
  // change by the watch.
  onion_seen = {0, 1, 0, 25};
  onion_skin_hook = animation_onion_settings;
}

void openanimationcontrols() {
  // A second call while the window is open creates nothing, so there is one Animation window at
  // most.
  if (window_in_use(animation_window)) {
    if (window_table[animation_window].docked) minimize_window(animation_window);
    return;
  }
  const twindowplacement& p = animation_window_placement;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // A saved corner of 0, 0 stands for no saved placement. Otherwise the saved width is used if it
  // is not below the minimum, while the height is always the fixed one.
  if (p.x1 != 0 || p.y1 != 0) {
    x1 = p.x1;
    y1 = p.y1;
    x2 = std::max(p.x2, x1 + animation_min_width - 1);
    y2 = y1 + animation_height - 1;
  } else {
    x1 = 5;
    x2 = x1 + animation_min_width - 1;
    y2 = desktop_area.y2 - 5;
    // Both edges are inclusive, so 153 is subtracted for a window of 154 rows. The default place
    // is the lower left, 5 pixels above the desktop area's bottom.
    y1 = y2 - (animation_height - 1);
  }
  keep_on_desktop(x1, y1, x2, y2);
  animation_page = 1;
  const int32_t window = create_window(x1, y1, x2, y2, tr("Animation"), animation_window_flags);
  if (!window) return;
  animation_window = window;
  twinrecord& w = window_table[window];
  // The saved workspace is applied only while the program starts; a window opened later keeps the
  // one it was created with.
  if (starting_up) w.workspace = p.workspace;
  w.close_proc = closeanimationcontrols;
  // Only the width can change: the height is fixed by the rows of the Options page.
  const int32_t outer_height = w.y2 - w.y1 + 1;
  w.min_width = window_border_sizes.left + animation_min_width + window_border_sizes.right;
  w.min_height = outer_height;
  w.max_height = outer_height;
  // Controls added between this call and end_objects belong to the new window. It is shown only
  // after that, complete with both pages.
  begin_objects();
  animation_control_page();
  animation_options_page();
  end_objects(window);
  animation_window_placement.open = -1;
  animation_window_placement.window = window;
  show_window(window);
}

void closeanimationcontrols() {
  if (!window_in_use(animation_window)) {
    // The number no longer belongs to a window in use, so it is cleared without saving a
    // placement.
    animation_window = 0;
    return;
  }
  // The placement is taken from the window's record, so this has to come before the window is
  // closed.
  remember_window_placement(animation_window_placement, animation_window);
  close_window(animation_window);
  animation_window = 0;
}

void onion_settings_watch(int32_t, int32_t, int32_t, int32_t) {
  const timagerecord* r = image_record(current_image);
  // onion_seen is left alone when no animation is current, so a setting changed meanwhile is still
  // noticed once one is.
  if (!r || !r->animation) return;
  const tonionseen now{onion_skinning, onion_before, onion_after, onion_visibility};
  if (now.on == onion_seen.on && now.before == onion_seen.before && now.after == onion_seen.after &&
      now.visibility == onion_seen.visibility)
    return;
  // Stored before the image is invalidated, so one change causes one new render and not one at
  // every paint.
  onion_seen = now;
  invalidate_image(current_image);
}
