// Opening dropped files (see drop_handler.h).
#include "app/run/drop_handler.h"

#include <string>

#include "app/run/main_loop_internal.h"
#include "app/run/startup_hooks.h"
#include "app/ui/message.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "os/dropped_files.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"

namespace {

constexpr char bold_on = 7, bold_off = 6;

// "You cannot drag and drop images while <title> window is open.", the title without its trailing
// full stops and in bold.
void refuse_while_modal() {
  std::string title(window_table[active_window].title.view());
  while (!title.empty() && title.back() == '.') title.pop_back();
  const std::string bold = std::string(1, bold_on) + title + std::string(1, bold_off);
  message(format_ansi(tr("You cannot drag and drop images while %s window is open."), bold));
}

}  // namespace

void split_open_path(std::string_view path, string255& folder, string255& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    folder.clear();
    name = path;
    return;
  }
  name = path.substr(slash + 1);
  folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

void drop_callback(intptr_t handle) {
  if (modal_window_active()) {
    refuse_while_modal();
    drop_finish(handle);
    return;
  }
  const string255 kept_folder = file_selector_dir, kept_name = chosen_file;
  const int32_t count = drop_file_count(handle);
  for (int32_t i = 0; i < count; ++i) {
    string255 path;
    drop_file_name(handle, i, path);
    split_open_path(path.view(), file_selector_dir, chosen_file);
    call_hook(open_image_proc, false, true, true, 0);
  }
  drop_finish(handle);
  file_selector_dir = kept_folder;
  chosen_file = kept_name;
}
