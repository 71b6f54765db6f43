// Effect presets: the preset file, its menu and the "Save preset..." dialog (see effect_presets.h).
#include "effects/runner/effect_presets.h"

#include <algorithm>

#include "app/config/config.h"
#include "app/ui/message.h"
#include "effects/runner/effect_globals.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/folder_ops.h"
#include "os/input_state.h"
#include "os/settings_file_io.h"
#include "os/text_paths.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/format_run.h"

// Keeps an effect's presets as a file of fixed-size name records and offers them in a menu. Saving
// and deleting read all the names, change the list in memory and write the whole file again;
// retrieving only looks a name up. The menu numbers its two name lists in adjoining id ranges, and
// preset_menu_action turns the chosen id back into an action and a 1-based record number. The save
// dialog edits a global string, which its OK button passes on for the effect whose window is open.
string255 preset_save_name;
int32_t preset_save_window = 0;

namespace {

constexpr int32_t preset_ids_base = 100;

// An empty result means the effect can have no preset file; make_preset_folder and
// effect_preset_path both test for it.
std::string preset_folder(const tplugineffect& e) {
  if (user_folder.empty() || !is_plain_name(e.category.view())) return {};
  return user_folder.str() + "/Presets/" + e.category.str();
}

// The folder chain made when missing; true when the folder is there.
bool make_preset_folder(const std::string& folder) {
  if (folder.empty()) return false;
  if (!is_folder(folder)) force_directories(folder);
  return is_folder(folder);
}

// The record starts as 127 zeros and only the front is overwritten, so its size is constant: "Red"
// gives the byte 3, three letters and 123 zeros. Longer names are cut to 118 bytes.
std::string record_bytes(std::string_view name) {
  std::string record(size_t(preset_record_size), '\0');
  const size_t n = std::min(name.size(), size_t(preset_name_limit));
  record[0] = static_cast<char>(n);
  record.replace(1, n, name.substr(0, n));
  return record;
}

std::string file_bytes(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& n : names) bytes += record_bytes(n);
  return bytes;
}

// The record names of the file; readable tells whether the file could be read (a missing file is
// not readable and has no names).
std::vector<std::string> names_of(const std::string& path, bool& readable) {
  // The comma expression clears the flag before it gives the empty list, so an empty path looks
  // like a file that cannot be read.
  return path.empty() ? (readable = false, std::vector<std::string>{}) : read_preset_names(path, readable);
}

// Gives the 1-based position, leaving 0 free for "not found". The comparison is exact, so names
// that differ only in letter case are separate records.
int32_t find_name(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int32_t>(i) + 1;
  return 0;
}

// A menu of the names with ids base + 1 ...; the greyed "none" when there are none.
tmenurecord* names_menu(const std::vector<std::string>& names, int32_t base) {
  // The greyed "none" also takes an id of the list, but then n is 0 and preset_menu_action answers
  // 0 for it.
  new_menu_base(base);
  if (names.empty()) add_menu_item(tr("none"), mi_greyed);
  for (const std::string& n : names) add_menu_item(n, 0);
  return get_current_menu();
}

void redraw_effect_window() {
  if (window_in_use(effect_window)) redraw_window(effect_window);
}

}  // namespace

std::string effect_preset_path(int32_t effect) {
  const tplugineffect* e = effect_entry(effect);
  if (!e) return {};
  const std::string folder = preset_folder(*e);
  const std::string file = e->name.str() + ".gpf";
  if (folder.empty() || !is_plain_name(e->name.view())) return {};
  return folder + "/" + file;
}

std::vector<std::string> read_preset_names(std::string_view path, bool& readable) {
  std::vector<std::string> names;
  tfileblock* block = nullptr;
  readable = load_file_block(path, block);
  if (!readable) return names;
  const uint8_t* bytes = block->bytes();
  // The division drops a partial record at the end: 300 bytes give 2 records, and the last 46
  // bytes are ignored.
  const int64_t count = block->length() / preset_record_size;
  for (int64_t r = 0; r < count; ++r) {
    const uint8_t* record = bytes + r * preset_record_size;
    // A damaged length byte can be as high as 255; the limit of 126 keeps the read inside its own
    // record.
    const size_t n = std::min<size_t>(record[0], preset_record_size - 1);
    names.emplace_back(reinterpret_cast<const char*>(record + 1), n);
  }
  // The names are copies by now, so the block can go.
  free_file_block(block);
  return names;
}

// A missing file yields an empty list, so the first save writes a file with a single record.
void effect_preset_saverecord(int32_t effect, std::string_view name) {
  const std::string path = effect_preset_path(effect);
  const tplugineffect* e = effect_entry(effect);
  if (path.empty() || !e || !make_preset_folder(preset_folder(*e))) return;
  bool readable = false;
  std::vector<std::string> names = names_of(path, readable);
  // The name is cut before the lookup because the file holds cut names. An uncut name of 130
  // characters would never match its own record and would be added again at each save.
  const std::string cut(name.substr(0, std::min(name.size(), size_t(preset_name_limit))));
  if (!find_name(names, cut)) names.push_back(cut);
  if (!replace_file_contents(path, file_bytes(names))) message(tr("Error saving preset record to file."));
}

bool effect_preset_loadrecord(int32_t effect, std::string_view name) {
  const std::string path = effect_preset_path(effect);
  bool readable = false;
  const std::vector<std::string> names = names_of(path, readable);
  if (!readable) {
    message(format_ansi(tr("Error retrieving preset: %s"), path));
    return false;
  }
  // A name that is not in the file gives false without a message, unlike a file that cannot be
  // read.
  if (!find_name(names, name)) return false;
  wait_left_release();
  redraw_effect_window();
  return true;
}

bool effect_preset_deleterecord(int32_t effect, std::string_view name) {
  const std::string path = effect_preset_path(effect);
  bool readable = false;
  std::vector<std::string> names = names_of(path, readable);
  if (!readable) {
    message(format_ansi(tr("Error deleting preset: %s"), path));
    return false;
  }
  const int32_t k = find_name(names, name);
  if (!k) {
    message(tr("Error deleting preset."));
    return false;
  }
  // find_name counts from 1 and the vector from 0.
  names.erase(names.begin() + (k - 1));
  if (!replace_file_contents(path, file_bytes(names))) {
    message(tr("Error deleting preset."));
    return false;
  }
  return true;
}

int32_t preset_retrieve_id(int32_t k) { return preset_ids_base + k; }
// The delete ids start right after the last retrieve id: for 3 records, retrieving uses 101 to 103
// and deleting 104 to 106.
int32_t preset_delete_id(int32_t k, int32_t n) { return preset_ids_base + n + k; }

// The reverse of the two id functions above. With n = 3, the answer 105 is above 103 and not above
// 106, so k becomes 2 and the result is 3, delete. k stays 0 for the other actions.
int32_t preset_menu_action(int32_t chosen, int32_t n, int32_t& k) {
  k = 0;
  if (chosen == 1) return 1;
  if (n < 1) return 0;
  if (chosen > preset_ids_base && chosen <= preset_ids_base + n) {
    k = chosen - preset_ids_base;
    return 2;
  }
  if (chosen > preset_ids_base + n && chosen <= preset_ids_base + 2 * int64_t(n)) {
    k = chosen - preset_ids_base - n;
    return 3;
  }
  return 0;
}

void effect_preset() {
  // The number is kept for the whole call, so a chosen Retrieve or Delete goes to the effect whose
  // names the menu listed.
  const int32_t effect = dialog_effect;
  const tplugineffect* e = effect_entry(effect);
  if (!e) return;
  int32_t x = 0, y = 0;
  get_mouse_xy(x, y);
  const std::string path = effect_preset_path(effect);
  bool readable = false;
  std::vector<std::string> names;
  if (make_preset_folder(preset_folder(*e)) && !path.empty()) {
    names = read_preset_names(path, readable);
    // At an effect's first use an empty file is created, which counts as readable, and the menu
    // then opens with "none" in both lists. A folder of that name is left alone and leads to the
    // error message.
    if (!readable && !is_folder(path) && replace_file_contents(path, "")) readable = true;
  }
  if (!readable) {
    message(format_ansi(tr("Error creating preset file: %s"), path));
    return;
  }
  // Each name list is numbered after the one before, so no id of one list falls in the other.
  const int32_t n = static_cast<int32_t>(std::min<size_t>(names.size(), (INT32_MAX - preset_ids_base) / 2));
  // The list is cut to n so that the highest id, 100 + 2n, still fits in 32 bits.
  names.resize(size_t(n));
  // Both lists are finished before the main menu is begun, because the menu calls work on one
  // current menu at a time.
  tmenurecord* retrieve = names_menu(names, preset_ids_base);
  tmenurecord* remove = names_menu(names, preset_ids_base + n);
  new_menu();
  add_menu_item(tr("Save..."), 0);
  add_submenu(tr("Retrieve"), retrieve, 0);
  add_submenu(tr("Delete"), remove, 0);
  tmenurecord* menu = get_current_menu();
  int32_t chosen = 0;
  executemenu(x, y, menu, chosen, mf_panel);
  // Only the chosen id is needed from here on, so the menus are freed before the action, which may
  // open a window.
  free_menu(menu);
  free_menu(retrieve);
  free_menu(remove);
  int32_t k = 0;
  switch (preset_menu_action(chosen, n, k)) {
    case 1: effect_preset_save(); break;
    case 2: effect_preset_loadrecord(effect, names[size_t(k - 1)]); break;
    case 3: effect_preset_deleterecord(effect, names[size_t(k - 1)]); break;
    default: break;
  }
}

void effect_preset_save() {
  // While the dialog is open, a second call does nothing.
  if (window_in_use(preset_save_window)) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(220, 78, x1, y1, x2, y2);
  preset_save_window = create_window(x1, y1, x2, y2, tr("Save preset..."), wf_close | wf_modal);
  if (!preset_save_window) return;
  window_table[preset_save_window].close_proc = effect_preset_save_close;
  begin_objects();
  add_label(40, 11, tr("Name:"), text_color, 8);
  // The field is tied to the global string, which outlives the window; a local variable would be
  // gone when this function returns.
  add_edit(45, 7, 208, 24, &preset_save_name, ef_string);
  add_separator(0, 213, 30);
  add_button(103, 35, 153, 52, tr("OK"), effect_preset_save_ok, 1);
  add_button(158, 35, 208, 52, tr("Cancel"), effect_preset_save_close, 0);
  end_objects(preset_save_window);
  show_window(preset_save_window);
}

void effect_preset_save_ok() {
  // The window closes first, so an error message from saving does not appear over it. The name is
  // still there because it lives in the global string.
  close_window(preset_save_window);
  effect_preset_saverecord(dialog_effect, preset_save_name.view());
}

void effect_preset_save_close() { close_window(preset_save_window); }
