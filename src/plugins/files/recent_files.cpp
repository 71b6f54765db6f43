// The recent-files list: the nine files opened or saved last, most recent first (see image_open.h).
#include <string>

#include "app/config/settings_plugins.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "plugins/files/image_open.h"

void add_recent_file(std::string_view name, std::string_view path) {
  int32_t found = recent_file_count - 1;  // a new entry pushes the last one out
  for (int32_t i = 0; i < recent_file_count; ++i)
    if (recent_file_names[i] == name) {
      found = i;
      break;
    }
  for (int32_t i = found; i > 0; --i) {
    recent_file_names[i] = recent_file_names[i - 1];
    recent_file_folders[i] = recent_file_folders[i - 1];
  }
  recent_file_names[0] = name;
  recent_file_folders[0] = path;
}

void open_recent_file(int32_t n) {
  if (n < 1 || n > recent_file_count) return;
  const std::string path = recent_file_folders[n - 1].str();
  const size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) return;
  file_selector_dir = slash == 0 ? "/" : path.substr(0, slash);
  chosen_file = path.substr(slash + 1);
  multi_chosen = 0;
  image_open(false, true, true, 0);
}
