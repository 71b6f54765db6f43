// The title-bar part of the click dispatch: the close, minimise (dock), maximise and dialog-tip
// buttons, the move zone and the resize edges, laid out by the skin's areas when the skin has a
// title-bar picture and by fixed geometry otherwise.
#include <string>

#include "gui/controls/object_hooks.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/dispatch_internal.h"
#include "gui/interaction/press.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"

namespace {

// Which edges of a resize stay where they are.
struct tedges {
  // -1 keeps the edge in place and 0 lets it follow the resize, so a press on the left edge alone
  // gives {0, -1, -1, -1}.
  int32_t left_fixed, top_fixed, right_fixed, bottom_fixed;
};

// The window number and activated_close are stored before close_proc runs, so the procedure can
// read both. With a close_proc set nothing is closed here: that is left to the procedure.
void close_action(int32_t window) {
  close_button_window = window;
  activated_object = activated_close;
  if (window_table[window].close_proc) {
    window_table[window].close_proc();
  } else {
    int32_t number = window;
    close_window(number);
  }
}

// As with closing, the window's own procedure replaces the built-in action instead of running in
// addition to it.
void minimize_action(int32_t window) {
  if (window_table[window].minimize_proc) window_table[window].minimize_proc();
  else minimize_window(window);
}

void maximize_action(int32_t window) {
  if (window_is_maximized(window)) restore_from_maximized(window);
  else maximize_window(window);
}

void tip_action(int32_t window) {
  call_hook(gui_message_hook, "?" + window_table[window].long_text);
}

// A right press on the move zone opens the window menu; a left one moves the window.
void move_action(const tdispatch& d) {
  // The right button is tested first, so a window with a drag_proc still gets its menu. drag_proc
  // then takes the place of the move hook.
  if (d.right) {
    call_hook(miniwinmenu_hook, 1, d.window, 0);
  } else if (window_table[d.window].drag_proc) {
    window_table[d.window].drag_proc();
  } else {
    call_hook(move_window_hook, d.window, -1);
  }
}

// relative is -1 for the size grip and 0 for edges and corners.
void resize_action(int32_t window, const tedges& e, int32_t relative) {
  call_hook(resize_window_hook, window, -1, e.left_fixed, e.top_fixed, e.right_fixed, e.bottom_fixed,
            relative);
}

bool in_area(const tdispatch& d, const tskinarea& a) {
  return hit_title_button(d.window, d.x, d.y, a.x1, a.y1, a.x2, a.y2);
}

bool title_in_rect(const tdispatch& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return d.x >= x1 && d.x <= x2 && d.y >= y1 && d.y <= y2;
}

// ---- Skin title bar ----

bool skin_zones(tdispatch& d) {
  twinrecord& w = window_table[d.window];
  // A docked window has no skin zones; false tells the caller that the press was not used here.
  if (w.docked) return false;
  struct tbutton {
    int32_t flag;
    const timagebuffer* picture;
    const tskinarea* area;
    const timagebuffer* pressed;
    void (*action)(int32_t window);
  };
  const tbutton buttons[] = {
      {wf_close, window_close_button, &window_close_area, window_close_clicked, close_action},
      {wf_minimize, window_minimize_button, &window_minimize_area, window_minimize_clicked,
       minimize_action},
      {wf_maximize, window_maximize_button, &window_maximize_area, window_maximize_clicked,
       maximize_action},
  };
  for (const tbutton& b : buttons) {
    // A button without its flag or picture takes no press, so the same point can still fall to the
    // move or resize areas below.
    if (!(w.flags & b.flag) || !b.picture || !in_area(d, *b.area)) continue;
    const tskinarea& a = *b.area;
    // The press counts as used even when tracking fails and no action runs. Return straight after
    // the action, since it may have closed the window that w refers to.
    if (track_title_button(d.window, a.x1, a.y1, a.x2, a.y2, b.pressed)) b.action(d.window);
    return true;
  }
  // Tested before the resize areas, so a point lying in both moves the window unless wf_fixed is
  // set.
  if (!(w.flags & wf_fixed) && in_area(d, window_move_area)) {
    move_action(d);
    return true;
  }
  if (w.flags & wf_resizable) {
    struct tresizezone {
      const tskinarea* area;
      tedges edges;
    };
    // The first area holding the press wins: where the top or left area overlaps a corner listed
    // after it, the plain edge is resized.
    const tresizezone zones[] = {
        {&window_resize_top, {-1, 0, -1, -1}},         {&window_resize_left, {0, -1, -1, -1}},
        {&window_resize_left_top, {0, 0, -1, -1}},     {&window_resize_left_bottom, {0, -1, -1, 0}},
        {&window_resize_right, {-1, -1, 0, -1}},       {&window_resize_right_top, {-1, 0, 0, -1}},
        {&window_resize_right_bottom, {-1, -1, 0, 0}}, {&window_resize_bottom, {-1, -1, -1, 0}},
    };
    for (const tresizezone& z : zones) {
      if (!in_area(d, *z.area)) continue;
      resize_action(d.window, z.edges, 0);
      return true;
    }
  }
  return false;
}

// ---- Fixed geometry ----

// A title button of the fixed layout: pressed look, then its action when released inside.
bool fixed_button(const tdispatch& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  const timagebuffer* pressed, void (*action)(int32_t window)) {
  // False means only that the press missed the button and the next zone may be tried; a hit
  // returns true whether or not the action ran.
  if (!title_in_rect(d, x1, y1, x2, y2)) return false;
  if (track_button_press(x1, y1, x2, y2, pressed)) action(d.window);
  return true;
}

bool fixed_zones(tdispatch& d) {
  twinrecord& w = window_table[d.window];
  if (w.docked) {
    // Buttons stacked upwards from the strip's bottom.
    int32_t b = w.y2 - 5;
    const int32_t x1 = w.x1 + 5, x2 = w.x1 + 16;
    if (w.flags & wf_close) {
      if (fixed_button(d, x1, b - 11, x2, b, window_close_clicked, close_action)) return true;
      // Only a present button uses up space. With y2 = 200 the close button covers rows 184 to 195
      // and minimise 171 to 182; without a close button, minimise takes 184 to 195.
      b -= 13;
    }
    if (w.flags & wf_minimize) {
      if (fixed_button(d, x1, b - 11, x2, b, window_minimize_clicked, minimize_action)) return true;
      b -= 13;
    }
    // b now lies above the last button, so the move zone is what remains of the strip.
    if (!(w.flags & wf_fixed) && title_in_rect(d, x1, w.y1 + 4, x2, b)) {
      move_action(d);
      return true;
    }
  } else {
    // Buttons laid leftwards from the title bar's right end.
    int32_t b = w.x2 - 5;
    const int32_t y1 = w.y1 + 5, y2 = w.y1 + 16;
    struct tbutton {
      bool present;
      const timagebuffer* pressed;
      void (*action)(int32_t window);
    };
    // Listed from right to left, and absent buttons leave no gap. The tip button needs both a long
    // text and a hook to show it.
    const tbutton buttons[] = {
        {(w.flags & wf_close) != 0, window_close_clicked, close_action},
        {(w.flags & wf_maximize) != 0, window_maximize_clicked, maximize_action},
        {(w.flags & wf_minimize) != 0, window_minimize_clicked, minimize_action},
        {!w.long_text.empty() && gui_message_hook, window_dialogtip_clicked, tip_action},
    };
    for (const tbutton& button : buttons) {
      if (!button.present) continue;
      if (fixed_button(d, b - 11, y1, b, y2, button.pressed, button.action)) return true;
      b -= 13;
    }
    // b + 1 is the last column before the leftmost button: with x2 = 300 and only a close button
    // at 284 to 295, b is 282 and the zone ends at 283.
    if (!(w.flags & wf_fixed) && title_in_rect(d, w.x1 + 4, w.y1 + 4, b + 1, w.y1 + 17)) {
      move_action(d);
      return true;
    }
  }
  if (!(w.flags & wf_resizable)) return false;
  // The bands are three pixels deep and open outwards, so they rely on the press lying inside the
  // window. Two can hold at once, which makes a corner: top and left give {0, 0, -1, -1}.
  const bool left = d.x <= w.x1 + 2, right = d.x >= w.x2 - 2;
  const bool top = d.y <= w.y1 + 2, bottom = d.y >= w.y2 - 2;
  if (left || right || top || bottom) {
    // Fixed unless the press lies on that edge's band.
    tedges e{left ? 0 : -1, top ? 0 : -1, right ? 0 : -1, bottom ? 0 : -1};
    resize_action(d.window, e, 0);
    return true;
  }
  // The grip is a square of seven by seven pixels just inside the right and bottom bands, which
  // were tested first.
  if ((w.flags & wf_size_grip) && title_in_rect(d, w.x2 - 9, w.y2 - 9, w.x2 - 3, w.y2 - 3)) {
    resize_action(d.window, {-1, -1, 0, 0}, -1);
    return true;
  }
  return false;
}

}  // namespace

// True means the press was used. The two layouts are not mixed: with a title picture, a press that
// skin_zones leaves is not tried against the fixed geometry.
bool dispatch_title_zones(tdispatch& d) {
  if (window_title) return skin_zones(d);
  return fixed_zones(d);
}
