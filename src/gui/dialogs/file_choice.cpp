// Choosing one file through the file selector (see file_choice.h).
#include "gui/dialogs/file_choice.h"

#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "os/hooks.h"

// Runs the file selector through a replaceable procedure and builds one path from the folder and
// name it leaves in file_selector_dir and chosen_file.
void (*file_selector_proc)(std::string_view, int32_t, int32_t) = choosefile;

void call_file_selector(std::string_view title, int32_t multiple, int32_t open) {
  call_hook(file_selector_proc, title, multiple, open);
}

std::string choose_one_file(const tonefilechoice& c) {
  new_menu();
  add_menu_item(c.type_caption, 0);
  tmenurecord* types = get_current_menu();
  tmenurecord* kept_types = file_types_menu;
  // The one-item menu replaces the shared file types only during the call. The kept pointer goes
  // back before the new menu is freed, so file_types_menu is not left pointing at it.
  file_types_menu = types;
  chosen_file_type = 1;
  if (!c.keep_name) chosen_file.clear();
  if (c.folder) file_selector_dir = *c.folder;
  call_file_selector(c.title, 0, c.open ? -1 : 0);
  file_types_menu = kept_types;
  free_menu(types);
  // No folder is no place: never the root.
  if (chosen_file.empty() || file_selector_dir.empty()) return {};
  std::string name(chosen_file.view());
  // A dot anywhere counts as an extension: with ".wps", "set" becomes "set.wps" but "set.1" stays.
  if ((!c.open || c.extension_when_opening) && name.find('.') == std::string::npos) name += c.extension;
  std::string path(file_selector_dir.view());
  if (path.back() != '/') path += '/';
  return path + name;
}
