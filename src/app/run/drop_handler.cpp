// Opening dropped files (see drop_handler.h).
#include "app/run/drop_handler.h"

#include <string>

#include "app/run/command_line.h"
#include "app/run/main_loop_internal.h"
#include "app/run/startup_hooks.h"
#include "app/ui/message.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "os/dropped_files.h"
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

void drop_callback(intptr_t handle) {
  if (modal_window_active()) {
    refuse_while_modal();
    drop_finish(handle);
    return;
  }
  const string255 kept_folder = file_selector_dir, kept_name = chosen_file;
  const int32_t count = drop_file_count(handle);
  // Whole paths: one too long for the selector's fields is refused, never cut into another name.
  for (int32_t i = 0; i < count; ++i) open_named_file(drop_file_path(handle, i));
  drop_finish(handle);
  file_selector_dir = kept_folder;
  chosen_file = kept_name;
}
