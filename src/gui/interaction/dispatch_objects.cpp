// The object part of the click dispatch: over the records the stream walk yields, a press on a
// title tab switches tabs, and every object that shows under the press point and is not greyed
// reacts in its own way (a table of handlers by type). Push buttons released inside, title tabs
// and the close of the window end the walk; every other reaction lets it go on, so overlapping
// objects all get the press.
#include <algorithm>
#include <array>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_parts.h"
#include "gui/controls/object_stream.h"
#include "gui/controls/scrollbar.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/dispatch_internal.h"
#include "gui/interaction/press.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/text_numbers.h"

namespace {

// The dispatch's state beside the stream walk.
struct twalk {
  tdispatch* d;
  tobjectwalk* walk;
  int32_t edit_ordinal;    // edit fields met so far
  int32_t linked_window;   // the window a linked-redraw group also redraws, 0 outside a group
};

// What a handler asks of the walk.
enum class treaction { go_on, end_walk, restart, traverse };

using thandler = treaction (*)(twalk& k, const tobjectheader& h);

int32_t window_of(const twalk& k) { return k.d->window; }

void redraw(const twalk& k) { redraw_window(window_of(k)); }

void redraw_with_linked(const twalk& k) {
  redraw(k);
  if (k.linked_window != 0 && k.linked_window != window_of(k)) redraw_window(k.linked_window);
}

int32_t clamp_int(int64_t v, int32_t minimum, int32_t maximum) {
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  return static_cast<int32_t>(v);
}

float clamp_single(float v, float minimum, float maximum) {
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  return v;
}

bool in_rect(const tdispatch& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return d.x >= x1 && d.x <= x2 && d.y >= y1 && d.y <= y2;
}

bool in_part(const tdispatch& d, const tpixelrect& r) { return in_rect(d, r.x1, r.y1, r.x2, r.y2); }

bool on_arrow(const tdispatch& d, const tobjectheader& h) {
  return in_part(d, object_arrow_part(h));
}

// A press on a part of a control, released inside it.
bool part_released_inside(const tpixelrect& r) {
  return track_button_press(r.x1, r.y1, r.x2, r.y2, nullptr);
}

// Before a field is edited: nothing tells yet how the edit ends.
void begin_field_edit() {
  edit_exit_key = 0;
  edit_return_key = {};
  edit_return_variable = nullptr;
  edit_escape_key = {};
}

// An edit that Return ended: in a window where Return presses the focused push button (a dialog
// under the main loop, or one running its own loop: dialog_key), the key goes back to the queue for
// the loop that runs the window, so that one Return both ends the edit and confirms the dialog.
// Tool windows, windows whose key procedure takes Return and windows without a focused button
// leave the key to the edit.
void hand_on_return(const twalk& k, const void* variable) {
  if (edit_return_key.symbol == 0) return;
  edit_return_variable = variable;
  if (dialog_takes_key(window_of(k), edit_return_key.symbol)) unread_key(edit_return_key);
}

// An edit that Esc ended, in a window whose loop closes it on Esc: the key goes back to the queue,
// so that one Esc both ends the edit and closes the dialog, as one Return confirms it.
void hand_on_escape(const twalk& k) {
  if (edit_escape_key.symbol == 0) return;
  if (dialog_takes_key(window_of(k), edit_escape_key.symbol)) unread_key(edit_escape_key);
}

// After an edit (or a spin-arrow press) of the field whose variable is given: a new press ended
// it, Tab or Shift+Tab moves on, or the walk goes on (a Return or an Esc is handed on first).
treaction after_edit(twalk& k, const void* variable) {
  if (!window_in_use(window_of(k))) return treaction::end_walk;
  if (mouse_button(1)) {
    redraw(k);
    return treaction::restart;
  }
  hand_on_return(k, variable);
  hand_on_escape(k);
  redraw(k);
  const int32_t key = edit_exit_key;
  edit_exit_key = 0;
  if (key == 1) {
    k.d->next_target = k.edit_ordinal + 1;
    return treaction::traverse;
  }
  if (key == 2) {
    // Nothing lies before the first field: Shift+Tab there stays in it.
    k.d->next_target = std::max(1, k.edit_ordinal - 1);
    return treaction::traverse;
  }
  return treaction::go_on;
}

// Without a line editor the press is simply waited out (it would otherwise count as a new press).
treaction not_edited(twalk& k) {
  wait_release(k.d->right);
  return treaction::go_on;
}

// ---- Push buttons ----

treaction push_button(twalk& k, const tobjectheader& h) {
  tobjectproc proc = nullptr;
  if (h.type != ot_plain_button) {
    proc = object_read_proc<tobjectproc>();
    object_read_text();
    if (h.type == ot_state_button) {
      tstateproc state = object_read_proc<tstateproc>();
      uint16_t flags = h.flags;
      if (state) state(flags);
      if (flags & of_greyed) return treaction::go_on;
    }
  }
  if (!track_control_press(h.x1, h.y1, h.x2, h.y2, window_of(k), k.walk->button_number))
    return treaction::go_on;
  if (proc) proc();
  activated_object = k.walk->number;
  return treaction::end_walk;
}

// ---- Toggles, radio buttons, check boxes ----

treaction toggle_button(twalk& k, const tobjectheader& h) {
  int32_t* flag = static_cast<int32_t*>(object_read_pointer());
  write_int_at(flag, read_int_at(flag) == 0 ? -1 : 0);
  redraw(k);
  wait_release(k.d->right);
  return treaction::go_on;
}

treaction radio(twalk& k, const tobjectheader& h) {
  const int32_t value = object_read_int();
  write_int_at(object_read_pointer(), value);
  redraw(k);
  wait_release(k.d->right);
  return treaction::go_on;
}

treaction picture_radio(twalk& k, const tobjectheader& h) {
  object_read_pointer();  // the picture
  const int32_t value = object_read_int();
  write_int_at(object_read_pointer(), value);
  redraw_with_linked(k);
  wait_release(k.d->right);
  return treaction::go_on;
}

treaction checkbox(twalk& k, const tobjectheader& h) {
  int32_t* flag = static_cast<int32_t*>(object_read_pointer());
  tobjectproc proc = h.type == ot_checkbox_callback ? object_read_proc<tobjectproc>() : nullptr;
  write_int_at(flag, read_int_at(flag) == 0 ? -1 : 0);
  redraw(k);
  if (proc) proc();
  wait_release(k.d->right);
  return treaction::go_on;
}

// ---- Edit fields ----

treaction edit_field(twalk& k, const tobjectheader& h) {
  void* value = object_read_pointer();
  if ((h.flags & ef_readonly) || !value) return treaction::go_on;
  const int32_t x1 = h.x1 + 5, x2 = h.x2 - 5, y1 = h.y1 + 2, y2 = h.y2 - 2;
  const int32_t flags = h.flags;
  begin_field_edit();
  bool edited = false;
  if (flags & ef_string) {
    if (edit_line_hook) {
      edit_line_hook(x1, x2, y1, y2, *static_cast<string255*>(value), edit_color, edit_background,
                     flags);
      edited = true;
    }
  } else if (flags & (ef_byte | ef_int16 | ef_int32)) {
    int32_t v = (flags & ef_byte) ? read_byte_at(value)
                : (flags & ef_int16) ? read_int16_at(value)
                                     : read_int_at(value);
    if (edit_integer_hook) {
      edit_integer_hook(x1, x2, y1, y2, v, edit_color, edit_background, flags);
      edited = true;
    }
    if (flags & ef_byte) write_byte_at(value, static_cast<uint8_t>(clamp_int(v, 0, 255)));
    else if (flags & ef_int16) write_int16_at(value, static_cast<int16_t>(clamp_int(v, -32768, 32767)));
    else write_int_at(value, v);
  } else if (flags & ef_single1) {
    float v = read_single_at(value);
    if (edit_real_1_hook) {
      edit_real_1_hook(x1, x2, y1, y2, v, edit_color, edit_background, flags);
      edited = true;
    }
    write_single_at(value, v);
  }
  return edited ? after_edit(k, value) : not_edited(k);
}

treaction int_spin(twalk& k, const tobjectheader& h) {
  int32_t* value = static_cast<int32_t*>(object_read_pointer());
  const int32_t minimum = object_read_int();
  const int32_t maximum = object_read_int();
  if (!value) return treaction::go_on;
  begin_field_edit();
  const tdispatch& d = *k.d;
  const tpixelrect up = object_spin_up_part(h), down = object_spin_down_part(h);
  if (in_part(d, up)) {
    // The painter clamps the variable at every repaint, so a held arrow stops at the limit.
    track_repeat_press(up.x1, up.y1, up.x2, up.y2, *value, 1, window_of(k));
  } else if (in_part(d, down)) {
    track_repeat_press(down.x1, down.y1, down.x2, down.y2, *value, -1, window_of(k));
  } else if (edit_integer_hook) {
    edit_integer_hook(h.x1 + 5, h.x2 - 10, h.y1 + 2, h.y2 - 2, *value, edit_color, edit_background,
                      h.flags);
  } else {
    return not_edited(k);
  }
  if (!window_in_use(window_of(k))) return treaction::end_walk;
  *value = clamp_int(*value, minimum, maximum);
  return after_edit(k, value);
}

treaction float_spin(twalk& k, const tobjectheader& h) {
  float* value = static_cast<float*>(object_read_pointer());
  const float minimum = object_read_single();
  const float maximum = object_read_single();
  const int32_t decimals = object_read_int();
  if (!value) return treaction::go_on;
  begin_field_edit();
  const tdispatch& d = *k.d;
  const tpixelrect up = object_spin_up_part(h), down = object_spin_down_part(h);
  if (in_part(d, up)) {
    if (part_released_inside(up)) *value += 1.0f;
  } else if (in_part(d, down)) {
    if (part_released_inside(down)) *value -= 1.0f;
  } else if (edit_real_n_hook) {
    edit_real_n_hook(h.x1 + 5, h.x2 - 10, h.y1 + 2, h.y2 - 2, decimals, *value, edit_color,
                     edit_background, h.flags);
  } else {
    return not_edited(k);
  }
  if (!window_in_use(window_of(k))) return treaction::end_walk;
  *value = clamp_single(*value, minimum, maximum);
  return after_edit(k, value);
}

treaction slider(twalk& k, const tobjectheader& h) {
  press_slider(*k.d, h);
  return treaction::go_on;
}

// ---- Menus and choosers ----

tmenurecord* stored_menu(void* stored, uint16_t flags, uint16_t variable_flag) {
  if (!(flags & variable_flag)) return static_cast<tmenurecord*>(stored);
  return stored ? *static_cast<tmenurecord**>(stored) : nullptr;
}

// Runs a menu under the field; the chosen id, or 0.
int32_t run_menu(const tobjectheader& h, tmenurecord* menu) {
  if (!menu) return 0;
  int32_t chosen = 0;
  call_hook(executemenu_hook, h.x1, h.y2 + 1, menu, chosen, 0);
  // 0 is nothing, -1 Escape and -2 a menu torn off: none of them is an item.
  return chosen > 0 ? chosen : 0;
}

treaction dropdown(twalk& k, const tobjectheader& h) {
  void* stored = object_read_pointer();
  int32_t* id = static_cast<int32_t*>(object_read_pointer());
  const bool open = dialog_style == 2 || !on_arrow(*k.d, h) ||
                    part_released_inside(object_arrow_part(h));
  if (!open) return treaction::go_on;
  dropdown_width = h.x2 - h.x1 + 1;
  const int32_t chosen = run_menu(h, stored_menu(stored, h.flags, df_menu_variable));
  if (chosen != 0) write_int_at(id, chosen);
  if (window_in_use(window_of(k))) redraw_with_linked(k);
  dropdown_width = 0;
  return treaction::go_on;
}

treaction combo_edit(twalk& k, const tobjectheader& h) {
  tmenurecord* menu = static_cast<tmenurecord*>(object_read_pointer());
  void* value = object_read_pointer();
  if (!value) return treaction::go_on;
  const int32_t flags = h.flags;
  if ((flags & cf_menu_only) || on_arrow(*k.d, h)) {
    if (!(flags & cf_menu_only) &&
        !part_released_inside(object_arrow_part(h)))
      return treaction::go_on;
    const int32_t chosen = run_menu(h, menu);
    if (chosen != 0 && menu_caption_hook) {
      string255 caption;
      menu_caption_hook(chosen, menu, caption);
      if (flags & cf_int16) {
        write_int16_at(value, static_cast<int16_t>(clamp_int(text_to_int(caption), -32768, 32767)));
      } else if (flags & cf_int32) {
        write_int_at(value, text_to_int(caption));
      } else if (flags & cf_string) {
        std::string_view text = caption.view();
        if (flags & cf_cut_at_tab) text = text.substr(0, text.find('\t'));
        *static_cast<string255*>(value) = text;
      }
    }
    if (window_in_use(window_of(k))) redraw(k);
    return treaction::go_on;
  }
  const int32_t x1 = h.x1 + 5, x2 = h.x2 - 19, y1 = h.y1 + 2, y2 = h.y2 - 2;
  begin_field_edit();
  if ((flags & cf_string) && edit_line_hook) {
    edit_line_hook(x1, x2, y1, y2, *static_cast<string255*>(value), edit_color, edit_background,
                   flags);
  } else if ((flags & (cf_int16 | cf_int32)) && edit_integer_hook) {
    int32_t v = (flags & cf_int16) ? read_int16_at(value) : read_int_at(value);
    edit_integer_hook(x1, x2, y1, y2, v, edit_color, edit_background, flags);
    if (flags & cf_int16) write_int16_at(value, static_cast<int16_t>(clamp_int(v, -32768, 32767)));
    else write_int_at(value, v);
  } else {
    return not_edited(k);
  }
  if (!window_in_use(window_of(k))) return treaction::end_walk;
  if (mouse_button(1)) {
    redraw(k);
    return treaction::restart;
  }
  hand_on_return(k, value);
  redraw(k);
  return treaction::go_on;
}

treaction color_button(twalk& k, const tobjectheader& h) {
  const uint8_t* palette = static_cast<const uint8_t*>(object_read_pointer());
  const int32_t palette_size = object_read_int();
  int32_t* red = static_cast<int32_t*>(object_read_pointer());
  int32_t* green = static_cast<int32_t*>(object_read_pointer());
  int32_t* blue = static_cast<int32_t*>(object_read_pointer());
  if (on_arrow(*k.d, h) && !part_released_inside(object_arrow_part(h)))
    return treaction::go_on;
  if (red && green && blue)
    call_hook(choosecolor_hook, h.x1, h.y2 + 1, palette, palette_size, *red, *green, *blue, h.flags);
  if (window_in_use(window_of(k))) redraw(k);
  return treaction::go_on;
}

treaction picker_button(twalk& k, const tobjectheader& h) {
  const int32_t cell_width = object_read_int();
  const int32_t cell_height = object_read_int();
  const int32_t columns = object_read_int();
  const int32_t rows = object_read_int();
  int32_t* value = static_cast<int32_t*>(object_read_pointer());
  int32_t* count = static_cast<int32_t*>(object_read_pointer());
  tcellpainter painter = object_read_proc<tcellpainter>();
  if (on_arrow(*k.d, h) && !part_released_inside(object_arrow_part(h)))
    return treaction::go_on;
  if (value && count)
    call_hook(choose_from_grid_hook, h.x1, h.y2 + 1, cell_width, cell_height, columns, rows, *value,
              *count, painter, h.flags);
  if (window_in_use(window_of(k))) redraw(k);
  return treaction::go_on;
}

// ---- Scroll bars, lists, areas ----

treaction scrollbar(twalk& k, const tobjectheader& h) {
  int32_t* position = static_cast<int32_t*>(object_read_pointer());
  const int32_t minimum = object_read_int();
  int32_t* maximum = static_cast<int32_t*>(object_read_pointer());
  if (!position || !maximum) return treaction::go_on;
  const int32_t longer = std::max(h.x2 - h.x1 + 1, h.y2 - h.y1 + 1);
  drag_scrollbar(h.x1, h.y1, h.x2, h.y2, *position, minimum, *maximum, window_of(k), nullptr, 0,
                 longer - 30);
  return treaction::go_on;
}

treaction listbox(twalk& k, const tobjectheader& h) {
  int32_t* selected = static_cast<int32_t*>(object_read_pointer());
  const int32_t* count = static_cast<const int32_t*>(object_read_pointer());
  object_read_pointer();  // the row painter
  tobjectproc change = object_read_proc<tobjectproc>();
  const int32_t row_height = object_read_int();
  uint8_t* state = object_position();
  if (!selected) return treaction::go_on;
  int32_t scroll = read_int_at(state);
  int32_t maximum = read_int_at(state + 4);
  call_hook(click_listbox_hook, k.d->x, k.d->y, h.x1, h.y1, h.x2, h.y2, *selected, read_int_at(count),
            row_height, scroll, maximum, h.flags, window_of(k));
  if (!object_walk_valid(*k.walk)) return treaction::end_walk;
  write_int_at(state, scroll);
  write_int_at(state + 4, maximum);
  if (change) change();
  if (window_in_use(window_of(k))) redraw(k);
  return treaction::go_on;
}

treaction mouse_area(twalk& k, const tobjectheader& h) {
  tmouseareaproc proc = object_read_proc<tmouseareaproc>();
  mouse_area_rect[0] = h.x1;
  mouse_area_rect[1] = h.y1;
  mouse_area_rect[2] = h.x2;
  mouse_area_rect[3] = h.y2;
  if (proc) proc(k.d->x - h.x1, k.d->y - h.y1);
  return treaction::go_on;
}

treaction click_area(twalk& k, const tobjectheader& h) {
  tclickareaproc proc = object_read_proc<tclickareaproc>();
  if (proc) proc(k.d->x, k.d->y, h.x1, h.y1, h.x2, h.y2);
  return treaction::go_on;
}

constexpr std::array<thandler, 256> make_handlers() {
  std::array<thandler, 256> t{};
  t[ot_plain_button] = push_button;
  t[ot_button] = push_button;
  t[ot_state_button] = push_button;
  t[ot_toggle_button] = toggle_button;
  t[ot_edit] = edit_field;
  t[ot_int_spin] = int_spin;
  t[ot_float_spin] = float_spin;
  t[ot_int_slider] = slider;
  t[ot_float_slider] = slider;
  t[ot_int_slider_callback] = slider;
  t[ot_dropdown] = dropdown;
  t[ot_combo_edit] = combo_edit;
  t[ot_radio] = radio;
  t[ot_image_radio] = picture_radio;
  t[ot_bitmap_radio] = picture_radio;
  t[ot_checkbox] = checkbox;
  t[ot_checkbox_callback] = checkbox;
  t[ot_scrollbar] = scrollbar;
  t[ot_color_button] = color_button;
  t[ot_picker_button] = picker_button;
  t[ot_listbox] = listbox;
  t[ot_mouse_area] = mouse_area;
  t[ot_click_area] = click_area;
  return t;
}

constexpr std::array<thandler, 256> handlers = make_handlers();

// Records that only mark a place in the stream: no rectangle of their own.
bool marker_type(uint8_t type) {
  return type == ot_title_tab || type == ot_page_end || type == ot_subpage_end ||
         type == ot_linked_redraw_end || type == ot_clip_end;
}

// Gives the window the top stacking number, closing the gap it leaves, and redraws it.
void bring_to_front(int32_t window) {
  twinrecord& w = window_table[window];
  const int32_t old_number = w.stacking;
  w.stacking = highest_stacking() + 1;
  for (int32_t i = 1; i <= max_windows; ++i) {
    twinrecord& o = window_table[i];
    if (o.inuse && o.stacking >= old_number) --o.stacking;
  }
  redraw_window(window);
}

}  // namespace

twalkend dispatch_objects(tdispatch& d) {
  const int32_t window = d.window;
  twinrecord& w = window_table[window];
  if (!w.objects) return twalkend::done;
  tobjectwalk walk;
  object_walk_begin(walk, window);
  twalk k{&d, &walk, 0, 0};
  bool contained = false;
  const bool tabs_clickable = !(w.flags & (wf_title_tabs_a | wf_title_tabs_b));
  // The painter may have moved the tab row to the middle (native tabs).
  const int32_t tab_shift = w.tab_offset;

  while (object_walk_next(walk)) {
    const tobjectheader& h = walk.header;
    if (walk.place == tobjectplace::title_tab) {
      const int32_t top = walk.area.y1;
      if (tabs_clickable && d.tab_target == 0 &&
          in_rect(d, walk.tab_left + tab_shift, top + 2, walk.tab_right + tab_shift, top + 16)) {
        if (!walk.tab_current) {
          write_int_at(walk.tab_variable, walk.tab_number);
          show_window(window);
        }
        return twalkend::done;
      }
      continue;
    }
    if (walk.place != tobjectplace::shown) continue;
    if (h.type == ot_linked_redraw) k.linked_window = read_int_at(object_read_pointer());
    if (h.type == ot_linked_redraw_end) k.linked_window = 0;

    // Edit fields are counted in stream order over those that show.
    const bool is_edit = h.type == ot_edit || h.type == ot_int_spin || h.type == ot_float_spin;
    if (is_edit) {
      ++k.edit_ordinal;
      if (d.tab_target != 0) {
        if (k.edit_ordinal == d.tab_target) {
          d.x = h.x2 - 10;
          d.y = h.y1 + 2;
        } else {
          d.x = -1;
          d.y = -1;
        }
      }
    }

    if (marker_type(h.type) || !in_rect(d, h.x1, h.y1, h.x2, h.y2)) continue;
    contained = true;
    const thandler handler = handlers[h.type];
    if (object_greyed(h) || !handler) continue;
    const treaction reaction = handler(k, h);
    if (!object_walk_valid(walk)) return twalkend::done;
    switch (reaction) {
      case treaction::go_on:
        break;
      case treaction::end_walk:
        return twalkend::done;
      case treaction::restart:
        return twalkend::restart;
      case treaction::traverse:
        return twalkend::traverse;
    }
  }
  if (!contained && d.tab_target == 0) bring_to_front(window);
  return twalkend::done;
}
