// Showing a menu: sizing and placing its window against the desktop, the hover and hit tests of
// its items, and the modal loop of executemenu with its keys, clicks, held-button releases, wheel
// scrolling, nested submenus and tearing a menu off into a tool window.
#include <algorithm>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/ready_report.h"
#include "os/translation.h"

namespace {

// The item that opens the next nested menu (0 for a menu opened from outside).
int32_t pending_opener = 0;
// Menus of the open chain; 0 outside executemenu.
int32_t open_depth = 0;
// True while a hovered item's hint is on the status bar.
bool status_changed = false;

bool choosable(const tmenuitemrecord& item) {
  return !(item.flags & (mi_separator | mi_greyed));
}

bool holds(const tmenuitemrecord& item, int32_t x, int32_t y) {
  return x >= item.rect[0] && x <= item.rect[2] && y >= item.rect[1] && y <= item.rect[3];
}

// A window showing an open pop-up menu (a torn-off menu has a frame and is not one).
bool is_menu_window(int32_t window) {
  return window_in_use(window) && window_table[window].menu &&
         (window_table[window].flags & wf_no_title);
}

int32_t scrollbar_width() {
  return scrollbar_v_knob ? image_buffer_width(scrollbar_v_knob) : 14;
}

void restore_status() {
  if (!status_changed) return;
  status_changed = false;
  call_hook(menu_status_hook, std::string_view{});
}

// Measures the menu and places its rectangle for an opening at (x, y).
void size_menu(tmenurecord& m, int32_t x, int32_t y, int32_t flags) {
  const tpixelrect& desk = desktop_area;
  y = std::max(y, desk.y1);
  int32_t widest = 0, height = 0;
  bool marks = false;
  for (int32_t n = 1; n <= m.count; ++n) {
    const tmenuitemrecord& item = m.items[n - 1];
    current_face = (item.flags & mi_bold) ? 1 : item.face;
    int32_t w = text_width(item.caption.view());
    if (item.shortcut.size() > 0) w += text_width(item.shortcut.view()) + 10;
    if (item.flags & (mi_check | mi_radio)) w += 16;
    widest = std::max(widest, w);
    if (item.flags & (mi_icon | mi_check | mi_radio)) marks = true;
    height += (item.flags & mi_separator) ? 15 : item.height;
  }
  current_face = 0;
  int32_t y1 = y, y2 = y + 5 + height;
  bool scrolling = false;
  m.max_scroll = 0;
  if (flags & mf_upwards) {
    y1 -= y2 - y;
    y2 = y;
    if (y2 > desk.y2 - 1) {
      y1 -= y2 - (desk.y2 - 1);
      y2 = desk.y2 - 1;
    }
  } else if (y2 > desk.y2 - 5) {
    const int32_t overflow = y2 - (desk.y2 - 5);
    if (y2 - y1 + 1 > desk.y2 - desk.y1 + 1 - 10) {
      scrolling = true;
      m.max_scroll = overflow;
    } else {
      y1 -= overflow;
    }
    y2 = desk.y2 - 5;
  }
  m.scroll = std::clamp(m.scroll, 0, m.max_scroll);
  int32_t width = widest + m.extra_width;
  if (marks) width += 20;
  if (scrolling) width += scrollbar_width();
  width += 22;
  if (dropdown_width != 0) width = dropdown_width - 1;
  // A leftward menu ends at x; pushing it off the right edge first would move it further left
  // than its opening point, so the edge is applied to where it finally lies.
  int32_t x1 = x, x2 = x + width - 1;
  if (flags & mf_leftwards) {
    x1 -= width - 1;
    x2 -= width - 1;
  }
  if (x2 > desk.x2 - 5) {
    x1 -= x2 - (desk.x2 - 5);
    x2 = desk.x2 - 5;
  }
  m.x1 = x1;
  m.y1 = y1;
  m.x2 = x2;
  m.y2 = y2;
  m.run_flags = flags;
  m.scrolling = scrolling ? -1 : 0;
  m.has_marks = marks ? -1 : 0;
  m.hovered = 0;
}

// The menu window's objects: its painter and mouse area over the menu's rows, and a scroll bar
// over the menu's scroll position when it scrolls.
void add_menu_objects(int32_t window, tmenurecord& m) {
  begin_objects();
  if (m.scrolling) {
    const int32_t sb = scrollbar_width();
    add_paint_area(0, 0, -1 - sb, -1, draw_menu);
    add_mouse_area(0, 0, -1 - sb, -1, menu_mouse_area);
    add_scrollbar(-sb, 0, -1, -1, &m.scroll, 0, &m.max_scroll);
  } else {
    add_paint_area(0, 0, -1, -1, draw_menu);
    add_mouse_area(0, 0, -1, -1, menu_mouse_area);
  }
  end_objects(window);
}

// Creates and shows the menu's window; 0 when the window table is full.
int32_t open_menu_window(tmenurecord& m) {
  const int32_t window = create_window(m.x1, m.y1, m.x2, m.y2, "", wf_tool | wf_no_title | wf_fixed);
  if (window == 0) return 0;
  window_table[window].menu = &m;
  m.window = window;
  if (m.run_flags & mf_hot_letters) window_table[window].show_marks = -1;
  add_menu_objects(window, m);
  show_window(window);
  return window;
}

enum class tstep { pass, pump, close, torn };

struct trun {
  tmenurecord* m;
  int32_t window;
  int32_t& chosen;
  int32_t opener;     // item of the parent menu that opened this one; 0 for a top menu
  int32_t button;     // 1 left, 3 right
  bool held;          // the opening button is still down since the opening
  int32_t ticks;
  int32_t open_x, open_y;
  int32_t last_x, last_y;
  int32_t window_at_click;  // -1 until a click
};

bool button_down(int32_t button) { return (button == 3 ? mouse_right : mouse_left) != 0; }

bool inside_menu(const tmenurecord& m) {
  return mouse_x >= m.x1 && mouse_x <= m.x2 && mouse_y >= m.y1 && mouse_y <= m.y2;
}

tstep open_submenu(trun& r, int32_t n) {
  tmenurecord& m = *r.m;
  tmenuitemrecord& item = m.items[n - 1];
  const twinrecord& w = window_table[r.window];
  int32_t x = w.x2 - 8 - (m.scrolling ? 21 : 0);
  const int32_t y = w.y1 + item.rect[1] + 1;
  int32_t flags = m.run_flags;
  if ((flags & mf_leftwards) || m.x2 == desktop_area.x2 - 5) {
    x = w.x1 + 8;
    flags |= mf_leftwards;
  }
  int32_t sub = 0;
  pending_opener = n;
  executemenu(x, y, item.submenu, sub, flags);
  pending_opener = 0;
  if (quit_requested) return tstep::close;
  if (sub == menu_escaped) return tstep::pass;
  if (sub == menu_nothing) {
    if (inside_menu(m)) return tstep::pass;
    r.chosen = 0;
    return tstep::close;
  }
  r.chosen = sub;
  return tstep::close;
}

// Makes item n hovered and redraws the menu.
void hover_item(trun& r, int32_t n) {
  r.m->hovered = n;
  redraw_window(r.window);
}

tstep choose_hovered(trun& r) {
  tmenurecord& m = *r.m;
  if (m.hovered < 1 || m.hovered > m.count) return tstep::pump;
  const tmenuitemrecord& item = m.items[m.hovered - 1];
  if (!choosable(item)) return tstep::pump;
  if (item.submenu) return open_submenu(r, m.hovered);
  r.chosen = item.id;
  return tstep::close;
}

// The window becomes a tool window that shows a copy of the menu of its own, attached to it so
// that it goes with the window: the menu's owner frees the menu (a dialog's drop-down list with
// the dialog, a pop-up at once) while the window stays open, and nobody frees a window's menu
// when the window goes.
tstep tear_off(trun& r) {
  twinrecord& w = window_table[r.window];
  const tbordersizes& b = window_border_sizes;
  w.flags = wf_close | wf_tool;
  w.title = tr("Image menu");
  w.x1 -= b.left + 3;
  w.x2 += b.right + 3;
  w.y1 -= b.top + 22;
  w.y2 += b.bottom + 3;
  tmenurecord* shown = copy_menu_tree_block(r.m);
  shown->window = r.window;
  r.m->window = 0;
  w.menu = shown;
  mem_free(w.attached_block);
  w.attached_block = shown;
  add_menu_objects(r.window, *shown);
  redraw_window(r.window);
  r.chosen = menu_torn_off;
  return tstep::torn;
}

tstep handle_key(trun& r, int32_t key) {
  tmenurecord& m = *r.m;
  switch (key) {
    case SDLK_ESCAPE:
      r.chosen = menu_escaped;
      return tstep::close;
    case SDLK_UP: {
      if (m.hovered <= 1) return tstep::pump;
      int32_t n = m.hovered - 1;
      while (n >= 1 && !choosable(m.items[n - 1])) --n;
      hover_item(r, n >= 1 ? n : 1);
      return tstep::pump;
    }
    case SDLK_DOWN: {
      if (m.hovered >= m.count) return tstep::pump;
      int32_t n = std::max(m.hovered, 0) + 1;
      while (n <= m.count && !choosable(m.items[n - 1])) ++n;
      hover_item(r, n <= m.count ? n : m.count);
      return tstep::pump;
    }
    case SDLK_RIGHT:
      if (m.hovered >= 1 && m.hovered <= m.count && choosable(m.items[m.hovered - 1]) &&
          m.items[m.hovered - 1].submenu)
        return open_submenu(r, m.hovered);
      r.chosen = 0;
      menubar_move = 1;
      return tstep::close;
    case SDLK_LEFT:
      r.chosen = menu_escaped;
      menubar_move = -1;
      return tstep::close;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return choose_hovered(r);
    case SDLK_DELETE:
      return tear_off(r);
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z && m.hot_letters) {
    const char letter = static_cast<char>(key - SDLK_a + 'A');
    for (int32_t n = 1; n <= m.count; ++n) {
      const thotletter& h = m.hot_letters[n - 1];
      if (h.letter.size() == 1 && h.letter[0] == letter) {
        hover_item(r, n);
        return choose_hovered(r);
      }
    }
  }
  return tstep::pump;
}

tstep handle_tick(trun& r) {
  call_hook(menu_tick_hook);
  ++r.ticks;
  if (mouse_x == r.open_x && mouse_y == r.open_y) return tstep::pump;
  tmenurecord& m = *r.m;
  const int32_t under = window_at(mouse_x, mouse_y);
  if (under == r.window) {
    if (m.hovered >= 1 && m.hovered <= m.count) {
      const tmenuitemrecord& item = m.items[m.hovered - 1];
      if (!(item.flags & mi_greyed) && item.submenu) {
        const tstep s = open_submenu(r, m.hovered);
        return s;
      }
    }
  } else if (r.opener != 0 && is_menu_window(under) &&
             window_table[under].stacking < window_table[r.window].stacking &&
             window_table[under].menu->hovered != r.opener) {
    r.chosen = 0;
    return tstep::close;
  }
  return tstep::pump;
}

void scroll_by_wheel() {
  const int32_t under = window_at(mouse_x, mouse_y);
  const int32_t wheel = mouse_wheel;
  mouse_wheel = 0;
  if (!is_menu_window(under)) return;
  tmenurecord& m = *window_table[under].menu;
  if (!m.scrolling) return;
  const int32_t scroll = std::clamp(m.scroll - m.item_height * wheel, 0, m.max_scroll);
  if (scroll == m.scroll) return;
  m.scroll = scroll;
  redraw_window(under);
}

tstep handle_mouse(trun& r) {
  tmenurecord& m = *r.m;
  bool click = false;
  if (!r.held) {
    click = take_click(r.button);
  } else if (!button_down(r.button)) {
    if (r.ticks >= 3) {
      click = true;
    } else {
      // Released at once: the menu stays open and is driven by the left button from now on.
      r.button = 1;
    }
    r.held = false;
  }
  if (mouse_wheel != 0) scroll_by_wheel();
  if (click) {
    const int32_t under = window_at(mouse_x, mouse_y);
    r.window_at_click = under;
    if (under == 0 || !inside_menu(m)) {
      r.chosen = 0;
      return tstep::close;
    }
    m.clicked_item = 0;
    click_window(r.window);
    if (!window_in_use(r.window)) return tstep::close;
    const int32_t n = m.clicked_item;
    if (n < 1 || n > m.count) return tstep::pass;
    if (m.items[n - 1].submenu) return open_submenu(r, n);
    r.chosen = m.items[n - 1].id;
    return tstep::close;
  }
  if (!r.held && r.button == 1 && take_click(3)) {
    r.chosen = 0;
    return tstep::close;
  }
  return tstep::pass;
}

// One pass's pumping: events until something asks for a new pass or the menu ends.
tstep pump(trun& r) {
  tmenurecord& m = *r.m;
  for (;;) {
    processmessages();
    if (quit_requested) return tstep::close;
    if (slow_tick) {
      slow_tick = 0;
      if (call_hook_or(0, check_bubble_help_hook) == -1) {
        timer_tick = 0;
      } else if (menu_item_tip_hook) {
        if (window_at(mouse_x, mouse_y) == r.window && m.hovered > 0) {
          menu_item_tip_hook(m.hovered, &m);
          timer_tick = 0;
        }
      } else {
        return tstep::pass;
      }
    }
    if (timer_tick) {
      timer_tick = 0;
      const tstep s = handle_tick(r);
      if (s != tstep::pump) return s;
      continue;
    }
    if (key_pending()) {
      const tstep s = handle_key(r, read_key());
      if (s != tstep::pump) return s;
      continue;
    }
    return handle_mouse(r);
  }
}

void close_menu(trun& r) {
  if (!r.held && button_down(r.button)) {
    wait_button_up(r.button);
    if (r.window_at_click >= 0 && window_at(mouse_x, mouse_y) != r.window_at_click) r.chosen = 0;
  }
  if (window_in_use(r.window) && window_table[r.window].menu == r.m) {
    window_table[r.window].menu = nullptr;
    close_window(r.window);
  }
  r.m->window = 0;
  restore_status();
}

}  // namespace

void hover_menu(int32_t window, int32_t x, int32_t y) {
  if (!window_in_use(window) || !window_table[window].menu) return;
  tmenurecord& m = *window_table[window].menu;
  for (int32_t n = 1; n <= m.count; ++n) {
    const tmenuitemrecord& item = m.items[n - 1];
    if (!holds(item, x, y)) continue;
    if (n == m.hovered) return;
    m.hovered = n;
    redraw_window(window);
    if (menu_status_hook) {
      menu_status_hook(item.hint.view());
      status_changed = item.hint.size() > 0;
    }
    return;
  }
}

void menu_mouse_area(int32_t x, int32_t y) {
  if (!window_in_use(event_window) || !window_table[event_window].menu) return;
  tmenurecord& m = *window_table[event_window].menu;
  m.clicked_item = 0;
  for (int32_t n = 1; n <= m.count; ++n) {
    const tmenuitemrecord& item = m.items[n - 1];
    if (holds(item, x, y) && choosable(item)) {
      m.clicked_item = n;
      return;
    }
  }
}

void executemenu(int32_t x, int32_t y, tmenurecord* menu, int32_t& chosen, int32_t flags) {
  const int32_t opener = pending_opener;
  pending_opener = 0;
  if (!menu || menu->count <= 0) {
    chosen = 0;
    return;
  }
  if (flags & mf_hot_letters) make_hot_letters(menu);
  size_menu(*menu, x, y, flags);
  const int32_t window = open_menu_window(*menu);
  if (window == 0) {
    chosen = 0;
    return;
  }
  poll_messages();
  trun r{menu, window, chosen, opener, 1, false, 0, mouse_x, mouse_y, mouse_x, mouse_y, -1};
  if (mouse_right && !mouse_left) r.button = 3;
  // A press that opened the menu and is still held is the menu's: its release is no click.
  r.held = read_button_state(r.button);
  forget_unseen_clicks();
  menubar_move = 0;
  ++open_depth;
  const tpumploop pumping("menu");
  for (;;) {
    reset_ticks();
    call_hook(track_hover_hook, -1);
    if (mouse_x != r.last_x || mouse_y != r.last_y) {
      r.last_x = mouse_x;
      r.last_y = mouse_y;
      int32_t leave = 0;
      call_hook(menu_track_hook, mouse_x, mouse_y, leave);
      if (leave) break;
      const int32_t under = window_at(mouse_x, mouse_y);
      if (is_menu_window(under))
        hover_menu(under, mouse_x - window_table[under].x1, mouse_y - window_table[under].y1);
    }
    const tstep s = pump(r);
    if (s == tstep::torn) {
      restore_status();
      --open_depth;
      return;
    }
    if (s == tstep::close) break;
  }
  close_menu(r);
  --open_depth;
}

bool menu_open(const tmenurecord* menu) { return menu && menu->window != 0; }

int32_t panel_menu_at_mouse(tmenurecord* menu) {
  int32_t chosen = menu_nothing;
  executemenu(mouse_x, mouse_y, menu, chosen, mf_panel);
  free_menu_tree(menu);
  return chosen;
}
