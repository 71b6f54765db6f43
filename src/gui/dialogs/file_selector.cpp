// choosefile: the start of the file selector, its event loop and its end, and the desktop's own
// dialogs when the user prefers them.
#include "gui/dialogs/file_selector.h"

#include <SDL.h>

#include <algorithm>

#include "gui/controls/object_hooks.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/dialogs/dialog_paths.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector_internal.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/drives.h"
#include "os/event_pump.h"
#include "os/folder_ops.h"
#include "os/folders.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/native_dialogs.h"
#include "os/ready_report.h"
#include "os/os_startup.h"
#include "os/text.h"
#include "os/translation.h"

tmenurecord* file_types_menu = nullptr;
int32_t chosen_file_type = 1;
string255 chosen_file;
std::vector<tfileoptionrow> file_option_rows;
int32_t multi_chosen = 0;
void (*file_preview_hook)(std::string_view, int32_t, int32_t, tpreviewinfo&, timagebuffer*&) = nullptr;
int32_t file_selector_window = 0;

timagebuffer* preview_picture = nullptr;
tpreviewinfo preview_info;
int32_t previewed_entry = 0;

namespace {

// The list's scroll offset and file type of the last call, kept for the next one in this run.
int32_t kept_scroll = 0;
int32_t kept_type = 0;
// When the user last clicked or typed (the preview waits for a pause).
uint32_t last_action = 0;

// ---- The desktop's dialogs ----

void run_native(std::string_view title, bool open) {
  multi_chosen = 0;
  const std::string filter = native_filter_list();
  const string255 path = open ? native_open_dialog(title, filter, file_selector_dir.view())
                              : native_save_dialog(title, chosen_file.view(), filter, file_selector_dir.view());
  chosen_file = "";
  if (path.empty()) return;  // cancelled: the remembered folder stays
  const std::string_view p = path.view();
  const size_t slash = p.rfind('/');
  file_selector_dir = slash == 0 ? std::string_view("/") : p.substr(0, slash);
  chosen_file = p.substr(slash + 1);
}

// ---- Start and end ----

// The folder to start in: the last one ("~/" is the application-data folder); without one, or when
// it cannot be read, the user's home folder, where a user's files are (the root of the working
// folder's drive is "/", of no use to open or save in); without a home folder the working folder
// (or the program's).
void choose_start_folder() {
  std::string folder(file_selector_dir.view());
  if (folder == "~/" || folder == "~") folder = user_appdata_folder().view();
  std::string working = working_folder();
  if (working.empty() || !fits_counted(working)) working = program_folder.view();
  std::string home = home_folder();
  if (home.empty() || !fits_counted(home) || !is_folder(home)) home = working;
  if (folder.empty()) folder = home;
  if (folder[0] != '/') folder = join_folder(working, folder);
  folder = normal_folder(folder);
  if (!fits_counted(folder) || !is_folder(folder)) folder = normal_folder(home);
  file_selector_dir = folder;
}

void finish() {
  twinrecord& w = window_table[file_selector_window];
  file_manager_placement.x1 = w.x1, file_manager_placement.y1 = w.y1;
  file_manager_placement.x2 = w.x2, file_manager_placement.y2 = w.y2;
  close_window(file_selector_window);
  free_image_buffer(preview_picture);
  previewed_entry = 0;
  if (!multi_chosen) free_file_list();
  kept_scroll = file_list_scroll;
  kept_type = chosen_file_type;
  free_drive_menu();
  if (file_manager_view == 2) {
    release_dir_tree();
    tree_chosen_hook = nullptr;
  }
}

// ---- The loop ----

void preview_upkeep() {
  if (file_manager_view != 2) return;
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  const bool over_preview = preview_area_contains(mx, my);
  if (preview_picture) {
    if (file_list_selected != previewed_entry || !file_manager_preview || over_preview) {
      free_image_buffer(preview_picture);
      previewed_entry = 0;
      redraw_selector();
    }
    return;
  }
  if (!file_manager_preview || !file_preview_hook || over_preview || file_list_selected == previewed_entry ||
      get_ticks() - last_action <= 4)
    return;
  previewed_entry = file_list_selected;
  if (file_list_selected < 1 || file_list_selected > file_list_count()) return;
  const tfilelistentry& e = file_list[static_cast<size_t>(file_list_selected - 1)];
  if (e.folder || e.name.empty()) return;
  int32_t width = 0, height = 0;
  preview_area_size(width, height);
  preview_info = tpreviewinfo{};
  file_preview_hook(join_folder(file_selector_dir.view(), e.name), width - 1, height - 1, preview_info,
                    preview_picture);
  redraw_selector();
}

void selector_wheel_step() {
  file_list_scroll = std::clamp(file_list_scroll + (mouse_wheel > 0 ? -32 : 32), 0, file_list_max_scroll);
  redraw_selector();
}

void cancel() {
  chosen_file = "";
  multi_chosen = 0;
  selector_done = true;
}

void key_step() {
  int32_t symbol = 0, unicode = 0, modifiers = 0;
  uint8_t character = 0;
  pop_key(symbol, unicode, modifiers, character);
  modifier_word = modifiers;
  last_action = get_ticks();
  const bool ctrl = (modifiers & (mod_left_ctrl | mod_right_ctrl)) != 0;
  const int32_t n = file_list_count(), s = file_list_selected;
  const bool on_folder = s >= 1 && s <= n && file_list[static_cast<size_t>(s - 1)].folder;
  if ((symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) && !on_folder) {
    // On a file, or with no row chosen (the name field's text), Return is the default button.
    finish_with_ok();
  } else if (symbol == SDLK_ESCAPE) {
    cancel();
  } else if ((ctrl && symbol == SDLK_n) || symbol == SDLK_F7) {
    make_folder_dialog();
  } else if (symbol == SDLK_F6) {
    rename_dialog();
  } else if (symbol == SDLK_DELETE) {
    delete_selected();
  } else if (!ctrl) {
    file_list_key(symbol, unicode);
  }
}

void click_step() {
  last_action = get_ticks();
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  if (!point_in_window(file_selector_window, mx, my)) return;
  file_list_second_click = 0;
  selector_action = tselectoraction::none;
  last_key_event = tkeyevent{};
  click_tool_dialog(file_selector_window);
  if (!window_in_use(file_selector_window)) {
    cancel();
    return;
  }
  if (activated_object == activated_close) {
    cancel();
    return;
  }
  const tselectoraction action = selector_action;
  selector_action = tselectoraction::none;
  switch (action) {
    case tselectoraction::ok: finish_with_ok(); break;
    case tselectoraction::cancel: cancel(); break;
    case tselectoraction::remove: delete_selected(); break;
    case tselectoraction::rename: rename_dialog(); break;
    case tselectoraction::make_folder: make_folder_dialog(); break;
    case tselectoraction::recent: recent_menu(); break;
    case tselectoraction::switch_view: switchview(); break;
    case tselectoraction::none:
      if (file_list_second_click) {
        file_list_second_click = 0;
        finish_with_ok();
      } else if (edit_return_key.symbol != 0 && edit_return_variable == &chosen_file) {
        // Return in the name field is OK: a typed folder opens, a typed file is chosen.
        finish_with_ok();
      } else if (edit_escape_key.symbol != 0) {
        // Esc that ends a field's edit cancels the selector, as Esc does outside the fields.
        cancel();
      }
      break;
  }
}

void run_loop() {
  const tpumploop pumping("file selector");
  forget_unseen_clicks();
  while (!selector_done && window_in_use(file_selector_window)) {
    preview_upkeep();
    dialog_pass();
    flush_redraws();
    if (quit_requested) {
      cancel();
      break;
    }
    if (mouse_wheel != 0) selector_wheel_step();
    if (key_pending()) key_step();
    if (!selector_done && take_click(1)) click_step();
  }
}

}  // namespace

bool selector_done = false;

std::string native_filter_list() {
  std::string list;
  if (!file_types_menu) return list;
  for (int32_t i = 0; i < file_types_menu->count; ++i) {
    const std::string_view caption = file_types_menu->items[i].caption.view();
    const size_t tab = caption.find('\t');
    std::string patterns(caption.substr(0, tab));
    // Inside the list ';' parts description from patterns, so the patterns are set apart by blanks.
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    std::string_view description = tab == std::string_view::npos ? std::string_view(patterns) : caption.substr(tab + 1);
    if (tab != std::string_view::npos && !description.empty()) description.remove_prefix(1);  // the column byte
    list += std::string(description) + ";" + patterns + ";";
  }
  return list;
}

void redraw_selector() {
  if (window_in_use(file_selector_window)) redraw_window(file_selector_window);
}

void read_folder_anew() {
  read_directory();
  file_list_selected = 0;
  file_list_scroll = 0;
  if (file_manager_view == 2 && dir_tree_count() > 0) open_tree_path(file_selector_dir.view(), false);
}

void show_folder_anew() {
  read_folder_anew();
  redraw_selector();
}

bool enter_folder(std::string_view folder) {
  const std::string f = normal_folder(folder);
  if (!fits_counted(f)) {
    call_hook(gui_message_hook, "!" + std::string(tr("The path of this folder is too long.")));
    return false;
  }
  file_selector_dir = f;
  show_folder_anew();
  return true;
}

void choosefile(std::string_view title, int32_t multiple, int32_t open) {
  if (window_in_use(file_selector_window)) return;
  if (use_custom_dialogs && native_dialogs_available()) {
    run_native(title, open != 0);
    return;
  }
  multi_allowed = multiple ? -1 : 0;
  multi_chosen = 0;
  free_file_list();
  const int32_t types = file_types_menu ? file_types_menu->count : 0;
  chosen_file_type = std::clamp(chosen_file_type, 1, std::max(types, 1));
  build_drive_menu();
  choose_start_folder();
  selector_done = false;
  selector_action = tselectoraction::none;
  file_selector_window = create_selector_window(title);
  if (file_selector_window == 0) {
    chosen_file = "";
    free_drive_menu();
    return;
  }
  read_directory();
  file_list_selected = 0;
  file_list_scroll = kept_type == chosen_file_type ? kept_scroll : 0;
  if (file_manager_view == 2) {
    file_manager_view = 1;
    narrow_for_standard_view();
    switchview();
  }
  show_window(file_selector_window);
  last_action = get_ticks();
  run_loop();
  finish();
}
