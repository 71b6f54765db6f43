// The line editor's run: the start of an edit, its event loop (mouse, wheel, keys, the blink of
// the caret on the timer tick), the clipboard commands and the context menu, and the end that
// stores or drops the edited text.
#include "gui/interaction/line_edit.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "gui/controls/object_hooks.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/line_edit_internal.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clipboard.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "os/translation.h"
#include "os/utf8.h"

tlineedit line_edit;
string255 allowed_characters = [] {
  string255 s;
  for (int c = 1; c <= 255; ++c) {
    const char byte = static_cast<char>(c);
    s.append(std::string_view(&byte, 1));
  }
  return s;
}();
void (*shortcut_words_hook)(string15&, string15&) = nullptr;

void reset_allowed_characters() {
  allowed_characters.clear();
  for (int c = 1; c <= 255; ++c) {
    const char byte = static_cast<char>(c);
    allowed_characters.append(std::string_view(&byte, 1));
  }
}

int32_t edit_selection_valid() {
  const tlineedit& e = line_edit;
  return e.running && e.sel_active && e.sel_last >= e.sel_first ? -1 : 0;
}

namespace {

// How a pass of the loop left the edit.
enum class tending { go_on, store, cancel };

// Keys the editor reads (SDL 1.2 symbols).
constexpr int32_t key_backspace = 8, key_tab = 9, key_return = 13, key_escape = 27,
                  key_delete = 127, key_up = 273, key_down = 274, key_right = 275,
                  key_left = 276, key_insert = 277, key_home = 278, key_end = 279,
                  key_keypad_enter = 271;

bool in_first_line(const tlineedit& e, int32_t x, int32_t y) {
  return x >= e.x1 && x <= e.x2 && y >= e.y1 && y <= e.y1 + 13;
}

void select_all(tlineedit& e) {
  e.sel_first = 1;
  e.sel_last = edit_text_length(e.text);
  e.sel_active = e.sel_last >= 1;
}

bool copy_selection(tlineedit& e) {
  edit_remember_undo(e);
  edit_normalise_selection(e);
  if (!e.sel_active || !open_clipboard()) return false;
  put_clipboard_text(e.text.view().substr(static_cast<size_t>(e.sel_first - 1),
                                          static_cast<size_t>(e.sel_last - e.sel_first + 1)));
  return true;
}

void cut_selection(tlineedit& e) {
  // Only what reached the clipboard is taken out of the text.
  if (copy_selection(e)) edit_delete_selection(e);
}

void paste(tlineedit& e) {
  edit_remember_undo(e);
  if (!open_clipboard()) return;
  std::string pasted;
  get_clipboard_string(pasted);
  if (pasted.empty()) return;  // nothing to paste: the selection stays
  edit_delete_selection(e);
  edit_insert_at_caret(e, pasted);
}

void type_character(tlineedit& e, int32_t unicode) {
  const uint32_t cp = static_cast<uint32_t>(unicode) & 0xFFFF;
  // Control codes would become the font's inline codes; surrogate halves are no characters.
  if (cp < 32 || cp == 127 || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  const string255 bytes = utf8_encode(cp);
  if (!edit_character_allowed(bytes.view())) return;
  edit_remember_undo(e);
  if (edit_selection_valid()) edit_delete_selection(e);
  if (e.text.size() + bytes.size() > 255) return;
  e.sel_active = false;
  edit_insert_at_caret(e, bytes.view());
}

void delete_key(tlineedit& e) {
  edit_remember_undo(e);
  if (e.sel_active) {
    edit_delete_selection(e);
    return;
  }
  const int32_t n = edit_text_length(e.text);
  if (e.caret <= n) {
    std::string s = e.text.str();
    s.erase(static_cast<size_t>(e.caret - 1), static_cast<size_t>(edit_next_position(e.text, e.caret) - e.caret));
    e.text = s;
  }
  e.sel_active = false;
}

void backspace_key(tlineedit& e) {
  edit_remember_undo(e);
  e.sel_active = false;
  if (e.caret <= 1) return;
  const int32_t before = edit_previous_position(e.text, e.caret);
  std::string s = e.text.str();
  s.erase(static_cast<size_t>(before - 1), static_cast<size_t>(e.caret - before));
  e.text = s;
  e.caret = before;
}

// The end of the selection the caret stands at: true for its first end.
bool caret_at_first_end(const tlineedit& e) {
  return std::abs(e.caret - e.sel_first) < std::abs(e.caret - (e.sel_last + 1));
}

void shift_right(tlineedit& e) {
  const int32_t n = edit_text_length(e.text);
  if (e.caret > n) return;
  const int32_t next = edit_next_position(e.text, e.caret);
  if (!e.sel_active) {
    e.sel_first = e.caret;
    e.sel_last = next - 1;
    e.sel_active = true;
  } else if (caret_at_first_end(e)) {
    e.sel_first = next;
    if (e.sel_first > e.sel_last) e.sel_active = false;
  } else {
    e.sel_last = next - 1;
  }
  e.caret = next;
}

void shift_left(tlineedit& e) {
  if (e.caret <= 1) return;
  const int32_t before = edit_previous_position(e.text, e.caret);
  if (!e.sel_active) {
    e.sel_first = before;
    e.sel_last = e.caret - 1;
    e.sel_active = true;
  } else if (!caret_at_first_end(e)) {
    e.sel_last = before - 1;
    if (e.sel_last < e.sel_first) e.sel_active = false;
  } else {
    e.sel_first = before;
  }
  e.caret = before;
}

void word_left(tlineedit& e) {
  e.sel_active = false;
  int32_t p = edit_previous_position(e.text, e.caret);
  while (p > 1 && e.text[static_cast<size_t>(p - 1)] != ' ') p = edit_previous_position(e.text, p);
  e.caret = p;
}

// One key; how the edit goes on.
tending handle_key() {
  tlineedit& e = line_edit;
  int32_t symbol = 0, unicode = 0, modifiers = 0;
  uint8_t character = 0;
  pop_key(symbol, unicode, modifiers, character);
  modifier_word = modifiers;
  const bool ctrl = ctrl_down(), shift = shift_down();
  const int32_t n = edit_text_length(e.text);
  switch (symbol) {
    case key_delete: delete_key(e); break;
    case key_backspace: backspace_key(e); break;
    case key_up: edit_step_integer(e, 1); break;
    case key_down: edit_step_integer(e, -1); break;
    case key_right:
      if (shift) shift_right(e);
      else {
        e.caret = edit_next_position(e.text, e.caret);
        e.sel_active = false;
      }
      break;
    case key_left:
      if (ctrl) word_left(e);
      else if (shift) shift_left(e);
      else {
        e.caret = edit_previous_position(e.text, e.caret);
        e.sel_active = false;
      }
      break;
    case key_insert:
      if (ctrl) copy_selection(e);
      else if (shift) paste(e);
      break;
    case key_home:
      e.caret = 1;
      e.sel_active = false;
      break;
    case key_end:
      e.caret = n + 1;
      e.sel_active = false;
      break;
    case key_tab:
      edit_exit_key = shift ? 2 : 1;
      return tending::store;
    case key_return:
    case key_keypad_enter:
      edit_return_key = {symbol, unicode, modifiers, character};
      return tending::store;
    case key_escape:
      edit_escape_key = {symbol, unicode, modifiers, character};
      return tending::cancel;
    default:
      if (ctrl && symbol == 'a') select_all(e);
      else if (ctrl && symbol == 'c') copy_selection(e);
      else if (ctrl && symbol == 'v') paste(e);
      else if (ctrl && symbol == 'x') cut_selection(e);
      else type_character(e, unicode);
      break;
  }
  return tending::go_on;
}

// The context menu at the mouse; entries answer by their position, separators counted.
void context_menu() {
  tlineedit& e = line_edit;
  string15 ctrl_name("Ctrl"), joiner("+");
  call_hook(shortcut_words_hook, ctrl_name, joiner);
  auto keys = [&](std::string_view letter) {
    string31 s = ctrl_name.view();
    s.append(joiner.view());
    s.append(letter);
    return s;
  };
  edit_normalise_selection(e);
  const int32_t no_selection = e.sel_active ? 0 : mi_greyed;
  new_menu();
  tmenurecord* menu = get_current_menu();
  add_menu_item(tr("Undo"), e.text == e.undo_text ? mi_greyed : 0);
  add_menu_item("", mi_separator);
  add_menu_item_key(tr("Copy"), "", keys("C").view(), no_selection);
  add_menu_item_key(tr("Cut"), "", keys("X").view(), no_selection);
  add_menu_item_key(tr("Paste"), "", keys("V").view(), 0);
  add_menu_item_key(tr("Delete"), "", "Del", no_selection);
  add_menu_item("", mi_separator);
  add_menu_item_key(tr("Select all"), "", keys("A").view(), 0);
  int32_t chosen = 0;
  executemenu(mouse_x, mouse_y, menu, chosen, mf_panel);
  free_menu(menu);
  switch (chosen) {
    case 1:
      e.text = e.undo_text;
      e.caret = std::min(e.undo_caret, edit_text_length(e.text) + 1);
      e.sel_active = false;
      break;
    case 3: copy_selection(e); break;
    case 4: cut_selection(e); break;
    case 5: paste(e); break;
    case 6:
      edit_remember_undo(e);
      edit_delete_selection(e);
      break;
    case 8: select_all(e); break;
    default: break;
  }
}

// Repaints asked for while the field is edited (a worker thread's news, a list that filled) are
// done now, as the main loop would do them between edits: a field that keeps the keyboard (a
// window's automatic click brings it back after every line) would otherwise hold them off for as
// long as the user stays in it. True when a window was repainted: the field is then drawn again
// over what its window's painter put there.
bool edit_flush_redraws() {
  {
    std::lock_guard<std::mutex> hold(deferred_redraw_lock);
    if (deferred_redraw_count == 0) return false;
  }
  flush_redraws();
  return true;
}

// A wheel that steps no number goes to the key procedure of the window under the pointer, as the
// main loop hands it on between edits (so the chat's panes scroll while its field keeps the
// keyboard). True when a procedure took it: its window may have been repainted over the field.
bool edit_pass_wheel() {
  const int32_t window = window_at(mouse_x, mouse_y);
  if (!window_in_use(window) || !window_table[window].key_proc) return false;
  window_table[window].key_proc(window, mouse_wheel > 0 ? -1 : -2);
  return true;
}

void left_click(tlineedit& e) {
  if (mouse_x == e.click_x && mouse_y == e.click_y) {
    ++e.click_count;
    if (e.sel_active) e.sel_active = false;
    else select_all(e);
  } else {
    e.click_count = 1;
    e.sel_active = false;
  }
  e.click_x = mouse_x;
  e.click_y = mouse_y;
  e.caret = edit_caret_from_x(e, mouse_x);
}

}  // namespace

void edit_line(int32_t x1, int32_t x2, int32_t y1, int32_t y2, string255& text, int32_t text_color,
               int32_t background, int32_t flags) {
  tlineedit& e = line_edit;
  e = tlineedit{};
  e.running = true;
  e.x1 = x1, e.x2 = x2, e.y1 = y1, e.y2 = y2;
  e.text_color = text_color, e.background = background, e.flags = flags;
  edit_exit_key = 0;
  edit_return_key = {};
  edit_escape_key = {};
  e.hscroll = 1;
  e.vscroll = 0;
  e.text = text;
  e.undo_text = text;
  select_all(e);
  current_face = (flags & edit_flag_small) ? 6 : 0;
  e.caret = edit_caret_from_x(e, mouse_x);
  e.undo_caret = e.caret;
  if (mouse_left) {
    // The press that opened the field may mark a part of the text.
    if (std::abs(e.caret - e.sel_first) <= std::abs(e.caret - e.sel_last)) e.sel_first = e.caret;
    else e.sel_last = e.caret;
    if (e.sel_last < e.sel_first) e.sel_last = e.sel_first;
  }
  e.click_x = mouse_x;
  e.click_y = mouse_y;
  show_edit();

  bool left_was_down = mouse_left != 0, right_was_down = mouse_right != 0;
  bool opener_held = left_was_down;
  // A click that went by before the field opened is left to the loop around it, as before.
  const bool click_at_entry = !opener_held && unseen_click_waiting(SDL_BUTTON_LEFT);
  tending ending = tending::go_on;
  // A press or a click made outside the field before it opened (the dialog's button clicked while
  // a busy program was still opening the field) ends the edit at once, as a click outside during
  // the edit does, and stays for the loop around it.
  const bool in_field = mouse_x >= x1 && mouse_x <= x2 && mouse_y >= y1 && mouse_y <= y2;
  if ((opener_held || click_at_entry) && !in_field) ending = tending::store;
  const tpumploop pumping("edit");
  while (ending == tending::go_on) {
    call_hook(track_hover_hook, -1);
    processmessages();
    bool changed = edit_flush_redraws();
    if (quit_requested) {
      ending = tending::store;  // the request stays for the main loop
      break;
    }
    if (mouse_wheel != 0) changed = edit_step_integer(e, mouse_wheel > 0 ? 1 : -1) || edit_pass_wheel() || changed;
    const bool left_down = mouse_left != 0, right_down = mouse_right != 0;
    if (opener_held && !left_down) {
      opener_held = false;
      take_unseen_click(SDL_BUTTON_LEFT);  // the press that opened the field was the field's
    }
    // A pass of the pump that was not this loop's (the bubble help's wait) may have taken a click's
    // press, and this loop's pass its release: the click counts all the same.
    const bool pressed = left_down && !left_was_down;
    const bool click_missed =
        !pressed && !left_down && !click_at_entry && unseen_click_waiting(SDL_BUTTON_LEFT);
    if (pressed || click_missed) {
      if (in_first_line(e, mouse_x, mouse_y)) {
        // The field's own click: nobody else is to take it again.
        if (click_missed) take_unseen_click(SDL_BUTTON_LEFT);
        else read_button_state(SDL_BUTTON_LEFT);
        left_click(e);
        changed = true;
      } else {
        ending = tending::store;
      }
    }
    if (ending == tending::go_on && right_down && !right_was_down &&
        in_first_line(e, mouse_x, mouse_y)) {
      context_menu();
      changed = true;
    }
    left_was_down = mouse_left != 0;
    right_was_down = mouse_right != 0;
    if (ending == tending::go_on && key_pending()) {
      ending = handle_key();
      changed = true;
    }
    if (ending != tending::go_on) break;
    if (changed) {
      show_edit();
      timer_tick = 0;
    } else if (timer_tick) {
      timer_tick = 0;
      edit_draw_caret();
    }
  }
  if (ending == tending::store) text = e.text;
  e.running = false;
  edit_paint_at_rest(e, text.view());
  current_face = 0;
}
