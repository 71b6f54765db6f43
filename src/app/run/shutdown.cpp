// The exit request, the orderly shutdown, the File menu's shorter exit and the status bar's memory
// text (see shutdown.h).
#include "app/run/shutdown.h"

#include <cstdlib>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/run/main_loop_hooks.h"
#include "app/ui/message.h"
#include "app/ui/ui_setup.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/interaction/dispatch.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_release.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/translation.h"

int32_t run_start = 0;
void (*program_end_hook)(int32_t code) = nullptr;
void (*free_panel_pictures_hook)() = nullptr;
void (*free_web_formats_hook)() = nullptr;

namespace {

bool effect_running_anywhere() {
  for (int32_t n = 1; n <= image_slot_count; ++n)
    if (image_table[n].in_use && effect_jobs[n].active) return true;
  return false;
}

// The part both exits share: refused while an effect runs, then every image closed. True when
// nobody cancelled.
bool close_everything() {
  if (effect_running_anywhere()) {
    message(std::string(tr(effects_running_text)) + std::string(tr(close_images_text)));
    return false;
  }
  closing_all_images = -1;
  call_hook(close_all_images_hook);
  return closing_all_images == -1;
}

// After the settings are written (they read the tool windows' places): the windows' blocks go too,
// also those of the tool windows and pop-ups that no close procedure ends.
void free_program_tables() {
  call_hook(free_web_formats_hook);
  call_hook(free_panel_pictures_hook);
  free_ui_pictures();
  free_gui_pictures();
  free_all_windows();
}

}  // namespace

int32_t run_minutes(uint32_t start, uint32_t now) {
  const uint32_t elapsed = now - start;  // the tick count may wrap; the difference does not care
  return static_cast<int32_t>((elapsed / 1000) / 60);
}

void shutdown_program() {
  for (int32_t w = 1; w <= max_windows; ++w) {
    if (!window_in_use(w) || (window_table[w].flags & wf_tool) || !window_table[w].close_proc) continue;
    event_window = w;
    window_table[w].close_proc();
  }
  usage_minutes += run_minutes(static_cast<uint32_t>(run_start), get_ticks());
  write_configuration();
  vbuffer_done();
  call_hook(twain_done_hook);
  call_hook(wintab_done_hook);
  call_hook(free_printers_hook);
  call_hook(free_color_management_hook);
  free_program_tables();
  etolvan_shutdown();
}

bool exit_request() {
  if (!close_everything()) return false;
  shutdown_program();
  return true;
}

void file_menu_exit() {
  if (!close_everything()) return;
  write_configuration();
  free_program_tables();
  etolvan_shutdown();
  vbuffer_done();
  if (program_end_hook) {
    program_end_hook(0);
    return;
  }
  std::exit(0);
}

std::string memory_text_for(int64_t used_bytes, int32_t limit_mb, int64_t swapped_bytes) {
  return std::to_string(used_bytes >> 20) + "/" + std::to_string(limit_mb) + "Mb (" +
         std::to_string(swapped_bytes / 1048576) + "Mb)";
}

void update_memory_text() {
  memory_text = memory_text_for(vbuffer_memory_used.load(), max_memory_use, vbuffer_swap_used());
}
