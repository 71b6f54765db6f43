// The skin and layout lists and the printer list (see library_lists.h).
#include "app/resources/library_lists.h"

#include <string>

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/resources/resource_hooks.h"
#include "app/ui/skin.h"
#include "app/ui/splash.h"
#include "os/files.h"
#include "os/hooks.h"
#include "os/translation.h"

// Fills two sorted tables of names, skins and layouts, and passes the printer request on to a
// hook. Each init function clears its table, gathers names from disk up to a limit, sorts them and
// sets the count last. The limit applies while gathering, so beyond it directory order, not sorted
// order, decides which names are kept.
std::vector<string255> skin_table;
int32_t skin_count = 0;
std::vector<string255> layout_table;
int32_t layout_count = 0;

namespace {

constexpr const char* list_layout_files = "*.lay";
constexpr size_t layout_extension_length = 4;

auto by_text = [](const string255& s) { return s.view(); };

void add_layouts(std::string_view folder) {
  for (const std::string& name : list_library_files(folder, list_layout_files)) {
    // The limit covers both folders together: after 30 names from the first, the second adds at
    // most 2.
    if (layout_table.size() >= static_cast<size_t>(layout_table_limit)) return;
    layout_table.emplace_back(std::string_view(name).substr(0, name.size() - layout_extension_length));
  }
}

}  // namespace

void init_skins() {
  splash_progress(tr("Skins..."));
  skin_table.clear();
  const std::string_view folder = resource_folders[folder_skins].view();
  for (const std::string& name : list_library_folders(folder)) {
    if (skin_table.size() >= static_cast<size_t>(skin_table_limit)) break;
    // A name that does not fit a counted string could not be found again.
    if (name.size() > string255::capacity()) continue;
    if (file_exists(library_path(library_path(folder, name), skin_file_name))) skin_table.emplace_back(name);
  }
  sort_library_by_name(skin_table, by_text);
  skin_count = static_cast<int32_t>(skin_table.size());
}

void init_layouts() {
  splash_progress(tr("Layouts..."));
  layout_table.clear();
  add_layouts(system_folder.view());
  // One folder serving as both would list its layouts twice. The system names go in first, and the
  // sort keeps equal names in that order.
  if (user_folder.view() != system_folder.view()) add_layouts(user_folder.view());
  sort_library_by_name(layout_table, by_text);
  layout_count = static_cast<int32_t>(layout_table.size());
}

void load_printers() { call_hook(enum_printers_hook); }
