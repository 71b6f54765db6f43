// The menu bar's titles, highlight, mouse tracking and keyboard opening (see menubar.h).
#include "menu/menubar.h"

#include <algorithm>

#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "menu/menus.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Lays out the bar's titles, then runs their menus one at a time from the mouse or the keyboard.
// Both ways go through menubar_run_title, which highlights the title, calls its procedure and
// restores the screen. menubar_move carries a Left or Right step out of a menu, and the open title
// number tells the mouse tracking which title to ignore. The rectangles and hot letters exist only
// after the layout has run.
tmenubartitle menubar_titles[menubar_title_count + 1];
int32_t menubar_open_title = 0;
int32_t menu_choice = 0;
shortstr<7> shortcut_ctrl, shortcut_alt, shortcut_shift;
shortstr<1> shortcut_plus;
// Indexed by title number, so the order must match the words of title_text.
tmenuprocedure menubar_procedures[menubar_title_count + 1] = {
    nullptr,    menu_subor,      menu_editacia, menu_obraz,    menu_animacia, menu_vrstva,
    menu_efekty, menu_vyber,     menu_nastavenia, menu_okno,   menu_napoveda, menu_reportbug,
};

namespace {

constexpr int32_t first_title_x = 10;
constexpr int32_t title_text_y = 4;
constexpr int32_t title_gap = 16;
constexpr int32_t bar_height = 18;
// The title text: the bug report's title is written in grey (the font's colour code 3, r, g, b).
constexpr char title_text[] =
    "F~ile E~dit I~mage A~nimation L~ayer Effec~ts S~elect Set~tings W~indow H~elp "
    "\x03\x60\x60\x60"
    "Bu~gReport";

bool laid_out = false;

// The screen under the highlighted title and where it was taken.
timagebuffer* saved_block = nullptr;
int32_t saved_x = 0, saved_y = 0;

// The first title under the point other than the one excluded; 0 when none.
int32_t title_at(int32_t x, int32_t y, int32_t excluded) {
  // All four edges belong to the title. A word ending at x reaches x + 4 and the next title starts
  // at x + 10, so the five pixels between belong to neither.
  for (int32_t n = 1; n <= menubar_title_count; ++n) {
    const tmenubartitle& t = menubar_titles[n];
    if (n != excluded && x >= t.x1 && x <= t.x2 && y >= t.y1 && y <= t.y2) return n;
  }
  return 0;
}

// Only the overshoot's side matters: 12 gives 1 and 0 gives 11.
int32_t wrapped(int32_t n) {
  if (n > menubar_title_count) return 1;
  if (n < 1) return menubar_title_count;
  return n;
}

}  // namespace

// The length leaves out the literal's closing zero byte.
std::string_view menubar_title_text() { return tr(std::string_view(title_text, sizeof title_text - 1)); }

int32_t menubar_hotkey_code(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : 0; }

void menubar_layout() {
  current_face = 0;
  std::string_view rest = menubar_title_text();
  push_clip(0, 0, screen_max_x, screen_max_y);
  int32_t x = first_title_x;
  for (int32_t n = 1; n <= menubar_title_count; ++n) {
    tmenubartitle& t = menubar_titles[n];
    t.x1 = x - 6;
    const size_t space = rest.find(' ');
    // For the last word no blank is found, and substr then takes all that is left.
    const std::string_view word = rest.substr(0, space);
    draw_text_clipped(x, title_text_y, word, 0);
    x += text_width(word);
    t.x2 = x + 4;
    t.y1 = 0;
    t.y2 = bar_height;
    t.caption = word;
    const size_t tilde = word.find('~');
    // "Effec~ts" gives 'c', 99. A word with no "~", or with it in front, gets 0 and cannot be
    // opened by a letter.
    t.hotkey = tilde == std::string_view::npos || tilde == 0 ? 0 : menubar_hotkey_code(upper_char(word[tilde - 1]));
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    x += title_gap;
  }
  pop_clip();
  laid_out = true;
}

void menubar_highlight(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption) {
  // There is room for one saved block only, so an earlier highlight is taken away before the new
  // one is saved.
  menubar_restore();
  saved_block = new_image_buffer(x2 - x1 + 1, y2 - y1 + 1);
  get_image_clipped(x1, y1, x2, y2, saved_block);
  // A rectangle that begins off the screen is saved from the edge on, so the place to put it back
  // is held at 0 or more.
  saved_x = std::max(x1, 0);
  saved_y = std::max(y1, 0);
  if (menu_over) {
    draw_skin_face(x1, y1, x2, y2 - 1, menu_over, menu_over_key);
  } else {
    const tskinrgb& c = window_titlebar_color1;
    fill_rect(x1, y1, x2, y2, pack_color(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                         static_cast<uint8_t>(c.b)));
  }
  current_face = 0;
  draw_text_clipped(x1 + 6, y1 + 3, caption, color_white);
}

void menubar_restore() {
  if (!saved_block) return;
  put_image_clipped(saved_x, saved_y, saved_block);
  free_image_buffer(saved_block);
}

void menubar_run_title(int32_t n) {
  if (n < 1 || n > menubar_title_count) return;
  const tmenubartitle& t = menubar_titles[n];
  menubar_highlight(t.x1, t.y1 + 1, t.x2, t.y2 - 1, t.caption.view());
  update_rect(t.x1, t.y1 + 1, t.x2, t.y2 - 1);
  // Cleared before the procedure runs, so a step found afterwards comes from this menu and not an
  // earlier one.
  menubar_move = 0;
  if (menubar_procedures[n]) menubar_procedures[n](0);
  // t refers to the table entry itself, so if the bar was laid out again meanwhile, the update
  // below covers the new rectangle.
  menubar_restore();
  update_rect(t.x1, t.y1 + 1, t.x2, t.y2 - 1);
}

void menubar_hit(int32_t x, int32_t y, int32_t& leave) {
  leave = 0;
  for (int32_t n = 1; n <= menubar_title_count; ++n) {
    const tmenubartitle& t = menubar_titles[n];
    if (n != menubar_open_title && x >= t.x1 && x <= t.x2 && y >= t.y1 && y <= t.y2) leave = -1;
  }
}

void menubar_track() {
  menu_track_hook = menubar_hit;
  for (;;) {
    poll_messages();
    // The title just run is excluded, so a pointer still resting on it ends the loop instead of
    // opening its menu again.
    const int32_t n = title_at(mouse_x, mouse_y, menubar_open_title);
    if (n == 0) break;
    menubar_open_title = n;
    menubar_run_title(n);
    if (menubar_move != 0) {
      // From here the keyboard leads, so the hook goes first and the pointer no longer closes
      // menus.
      menu_track_hook = nullptr;
      menubar_open_title = 0;
      // The sum is formed before menubar_open clears menubar_move. It may be 0 or 12, which
      // menubar_open wraps.
      menubar_open(n + menubar_move);
      return;
    }
  }
  menu_track_hook = nullptr;
  menubar_open_title = 0;
}

void menubar_open(int32_t n) {
  menubar_move = 0;
  do {
    // The first round adds 0; later rounds add the step left by the menu just closed.
    n = wrapped(n + menubar_move);
    menubar_run_title(n);
  } while (menubar_move != 0);
}

void menubar_hotkey(int32_t key) {
  for (int32_t n = 1; n <= menubar_title_count; ++n) {
    // The test against 0 keeps a key of 0 from matching titles without a hot letter.
    if (menubar_titles[n].hotkey != 0 && menubar_titles[n].hotkey == key) {
      menubar_open(n);
      return;
    }
  }
}

int32_t menu_grey(bool condition) { return condition ? 0 : mi_greyed; }

bool menubar_titles_rect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (!laid_out) return false;
  x1 = menubar_titles[1].x1;
  y1 = menubar_titles[1].y1;
  x2 = menubar_titles[menubar_title_count].x2;
  y2 = menubar_titles[1].y2;
  return true;
}

void menubar_shortcut_words(string15& ctrl_name, string15& joiner) {
  ctrl_name = shortcut_ctrl.view();
  joiner = shortcut_plus.view();
}

void mainmenu_init() {
  // The built-in words: shortcut labels name the keys as the keyboard prints them.
  shortcut_ctrl = "Ctrl";
  shortcut_alt = "Alt";
  shortcut_shift = "Shift";
  shortcut_plus = "+";
}
