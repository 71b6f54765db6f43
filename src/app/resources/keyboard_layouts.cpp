// The keyboard layouts (see keyboard_layouts.h).
#include "app/resources/keyboard_layouts.h"

#include <string>

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "gui/interaction/popup_menu.h"
#include "os/settings_file_io.h"
#include "os/text_strings.h"

// Loads the keyboard layouts and builds a menu whose items match them one to one.
// init_keyboard_layouts frees the old menu, starts a new one and has append_library_files call its
// lambda for the files found; the lambda parses the file, adds the menu item and notes the
// default. The item is added only after a successful read, so item n and layout n stay the same
// file. The layouts are not sorted afterwards, as that would break the match.
std::vector<tkeyboardlayout> keyboard_layouts;
int32_t keyboard_layout_count = 0;
tmenurecord* keyboard_layouts_menu = nullptr;
int32_t default_keyboard_layout = 0;

namespace {

constexpr const char* layout_files = "*.key";
constexpr std::string_view layout_extension = ".key";
constexpr std::string_view default_layout_prefix = "EN.";

// Four hexadecimal digits; anything that is not one counts as 0.
int32_t hex4(std::string_view line, size_t first) {
  if (line.size() < first + 4) return 0;
  int32_t value = 0;
  for (size_t i = first; i < first + 4; ++i) {
    const char c = line[i];
    int32_t digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    // Moves the earlier digits up one place: "00e9" goes 0, 0, 14, 233, and "00g9" gives 9 because
    // the g counts as 0.
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

bool read_keyboard_layout(std::string_view path, tkeyboardlayout& layout) {
  layout = tkeyboardlayout{};
  ttextlinereader reader;
  if (!reader.open(path)) return false;
  std::string line;
  while (reader.read_line(line) > 0) {
    if (line.empty() || line[0] != '0') continue;
    tkeyrecord key{};
    key.first_code = hex4(line, 2);
    // Index 9 lies past the first code (2 to 5), the separator (6) and the second "0x" (7 and 8).
    // A line too short for a code gives 0 for it but still adds a key.
    key.second_code = hex4(line, 9);
    if (line.size() > 14) key.name = std::string_view(line).substr(14);
    layout.keys.push_back(key);
  }
  layout.key_count = static_cast<int32_t>(layout.keys.size());
  return true;
}

void init_keyboard_layouts() {
  keyboard_layouts.clear();
  default_keyboard_layout = 0;
  free_menu(keyboard_layouts_menu);
  new_menu();
  append_library_files(keyboard_layouts, system_folder.view(), layout_files,
                       [](const std::string& name, const std::string& path, tkeyboardlayout& layout) {
                         if (!read_keyboard_layout(path, layout)) return false;
                         add_menu_item(std::string_view(name).substr(0, name.size() - layout_extension.size()), 0);
                         // The record joins the table only after this lambda returns true, so its
                         // 1-based number is the present size plus one: with two layouts held,
                         // this one is 3. A later match replaces an earlier one.
                         if (starts_nocase(name, default_layout_prefix))
                           default_keyboard_layout = static_cast<int32_t>(keyboard_layouts.size()) + 1;
                         return true;
                       });
  keyboard_layouts_menu = get_current_menu();
  keyboard_layout_count = static_cast<int32_t>(keyboard_layouts.size());
  if (default_keyboard_layout == 0 && keyboard_layout_count > 0) default_keyboard_layout = 1;
}
