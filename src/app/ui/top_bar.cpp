// The top bar and the language menu (see top_bar.h).
#include "app/ui/top_bar.h"

#include <string>
#include <utility>

#include "app/config/config.h"
#include "app/ui/message.h"
#include "app/ui/splash.h"
#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/files.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/os_startup.h"
#include "os/text.h"
#include "os/translation.h"

int32_t locale_box_width = 50;
std::vector<string255> languages;
int32_t language_count = 0;
void (*menubar_layout_hook)() = nullptr;

namespace {

constexpr int32_t bar_bottom = 17;     // the bar's face: rows 0..17, row 18 a black line
constexpr int32_t bar_bevel = 45;
constexpr int32_t language_face = 6;
constexpr std::string_view catalogue_extension = ".mo";

// The name shown for the language in use.
std::string_view current_language() {
  return locale_name.empty() ? std::string_view(built_in_language) : locale_name.view();
}

// The box the last choice showed and the line it shows: the next choice puts its own box in its
// place, so that choosing again and again leaves one box naming the last choice, not a stack of
// them. A window counts as that box only while it is a message showing that very line, so a slot
// that another window has taken since is never closed for it.
int32_t restart_box = 0;
std::string restart_line;

bool shows_restart_line(int32_t window) {
  if (!window_in_use(window) || window_table[window].close_proc != message_ok) return false;
  tobjectwalk walk;
  object_walk_begin(walk, window);
  while (object_walk_next_shown(walk)) {
    if (walk.header.type != ot_label) continue;
    object_read_int();  // the colour
    return object_read_text().view() == restart_line;
  }
  return false;
}

}  // namespace

int32_t get_locale_box_width() { return locale_box_width; }

int32_t language_box_width(int32_t text_width) { return text_width > 40 ? text_width + 10 : 50; }

void draw_top_bar() {
  const int32_t w = screen_max_x;
  fill_rect(0, 0, w, bar_bottom, desktop_color);
  lighten_hline(0, w, 0, bar_bevel);
  darken_hline(0, w, bar_bottom, bar_bevel);
  hline_clipped(0, w, bar_bottom + 1, 0);  // a window lower than the bar keeps what fits

  current_face = language_face;
  const std::string_view name = current_language();
  locale_box_width = language_box_width(text_width(name));
  draw_text_centered(w - locale_box_width / 2, 4, name, text_color);
  darken_vline(w - locale_box_width - 1, 1, bar_bottom - 1, bevel_amounts[1]);
  lighten_vline(w - locale_box_width, 1, bar_bottom - 1, bevel_amounts[1]);
  current_face = 0;
  call_hook(menubar_layout_hook);
}

void init_locales() {
  splash_progress(tr("Searching for locales..."));
  languages.clear();
  languages.emplace_back(built_in_language);
  std::string pattern(program_folder.view());
  pattern += '/';
  pattern += locale_folder_name;
  pattern += "/*";
  pattern += catalogue_extension;
  tfindrecord found;
  for (find_first(pattern, find_files, found); find_error == 0; find_next(found)) {
    const std::string_view name = found.name.view();
    if (name.size() > catalogue_extension.size())
      languages.emplace_back(name.substr(0, name.size() - catalogue_extension.size()));
  }
  find_close(found);
  language_count = static_cast<int32_t>(languages.size());
  for (int32_t pass = 0; pass < language_count; ++pass)
    for (int32_t i = 0; i + 1 < language_count; ++i)
      if (languages[i + 1].view() < languages[i].view()) std::swap(languages[i], languages[i + 1]);
}

void language_change() {
  new_menu();
  for (const string255& name : languages) {
    if (name.view() == current_language()) add_check_item(name.view(), true, 0);
    else add_menu_item(name.view(), 0);
  }
  tmenurecord* menu = get_current_menu();
  int32_t chosen = 0;
  executemenu(mouse_x, 20, menu, chosen, 0);
  free_menu(menu);
  if (chosen >= 1) choose_language(chosen - 1);
}

void choose_language(int32_t index) {
  if (index < 0 || index >= language_count) return;
  const string255 name = languages[index];
  if (shows_restart_line(restart_box)) close_window(restart_box);
  restart_box = 0;
  const std::string text(
      format_text2(tr("You will need to restart %s to apply your new locale: %s"), product_title, name.view()).view());
  restart_line = text.substr(0, text.find(';'));
  const int32_t active_before = active_window;
  message("#" + text);
  // A box shown now is the active window (a message waiting for the main loop opens none).
  if (active_window != active_before && shows_restart_line(active_window)) restart_box = active_window;
  locale_name = name.view() == built_in_language ? std::string_view() : name.view();
}
