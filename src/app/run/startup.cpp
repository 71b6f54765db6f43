// The start-up sequence and the hand-over to the main loop (see startup.h). The steps are numbered
// as the sequence runs; units that are not built yet are nil hooks (startup_hooks.h) and their steps
// do nothing.
#include "app/run/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/settings_app.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_services.h"
#include "app/run/drop_handler.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/run/startup_hooks.h"
#include "app/run/startup_state.h"
#include "app/ui/fatal_error.h"
#include "app/ui/message.h"
#include "app/ui/mo_catalogue.h"
#include "app/ui/notification.h"
#include "app/ui/progress.h"
#include "app/ui/skin.h"
#include "app/ui/splash.h"
#include "app/ui/startup_warnings.h"
#include "app/ui/top_bar.h"
#include "app/ui/ui_setup.h"
#include "gui/controls/object_painter.h"
#include "gui/interaction/line_edit.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/desktop_init.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/window_move.h"
#include "image/memory/image_hooks.h"
#include "image/documents/document_hooks.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/event_wait.h"
#include "os/hooks.h"
#include "os/os_startup.h"
#include "os/translation.h"

tstartuphooks startup_hooks{};
void (*new_image_proc)() = nullptr;
int32_t (*open_image_proc)(bool, bool, bool, int32_t) = nullptr;
void (*save_image_proc)(int32_t, bool, bool, bool) = nullptr;
void (*infobar_save_proc)(int32_t, bool, bool, bool) = nullptr;

namespace {

std::thread::id gui_thread;

// The image unit reports from whatever thread met the problem; messages are windows and belong to
// the GUI thread, so other threads' reports become notifications, which the main loop shows.
void any_thread_message(std::string_view text) {
  if (std::this_thread::get_id() == gui_thread) message(text);
  else add_notification(tr("Message"), text, "");
}

void any_thread_memory_error(int64_t needed, int64_t available) {
  if (std::this_thread::get_id() == gui_thread) {
    memory_error(needed, available);
    return;
  }
  add_notification(tr("Message"),
                   std::string(tr("Not enough memory to complete the operation...")) + " (" +
                       std::to_string(needed) + "," + std::to_string(available) + ")",
                   "");
}

bool is_starting_up() { return starting_up != 0; }

void save_for_closing(int32_t image) { call_hook(save_image_proc, image, false, false, false); }

}  // namespace

// Step 3 and the project's own set-ups of the lower units: every hook of the libraries below is
// filled before the configuration is read.
void set_up_units() {
  image_init();
  call_hook(startup_hooks.init_proc1);
  call_hook(startup_hooks.init_proc2);
  call_hook(startup_hooks.init_proc3);
  call_hook(startup_hooks.init_proc4);
  call_hook(startup_hooks.init_texttool);
  call_hook(startup_hooks.import_defaults);
  call_hook(startup_hooks.photo_gallery_defaults);
  call_hook(startup_hooks.set_hdr_warning_hook, add_startup_warning);

  gui_setup();
  ui_setup();
  active_colors_init();
  call_hook(startup_hooks.render_setup);

  message_hook = any_thread_message;
  memory_error_hook = any_thread_memory_error;
  progress_step_hook = progress_step_unclipped;
  random_next_hook = random_next;
  // Closing images: the image unit's routines for the main loop, and File > Save for the image
  // unit (save_image_proc is installed later in the start-up, so it is looked up at each call).
  closeimage_hook = closeimage;
  close_all_images_hook = close_all_images;
  save_image_hook = save_for_closing;

  menubar_layout_hook = startup_hooks.menubar_layout;
  skin_starting_up_hook = is_starting_up;
  language_change_hook = language_change;
  drop_callback_hook = drop_callback;
  locale_box_width_hook = get_locale_box_width;
  redraw_status_bar_hook = draw_statusbar;

  fatal_error_proc = fatal_error;
  load_catalogue_hook = load_catalogue;
  desktop_init_hook = desktop_init;
  load_interface_font_hook = load_interface_font;
  start_video_hook = start_video;
  // Installed before the media layer starts, so that etolvan_init keeps it.
  set_screen_resize_hook(video_resize);
}

namespace {

// Step 8: the resource libraries, in their loading order.
void load_resource_libraries() {
  for (tsetupproc loader :
       {startup_hooks.init_brushes, startup_hooks.init_mixers, startup_hooks.init_units,
        startup_hooks.init_units_followup, startup_hooks.init_gradients, startup_hooks.init_swatches,
        startup_hooks.init_patterns, startup_hooks.init_fonts_dir, startup_hooks.init_skins,
        startup_hooks.init_templates, startup_hooks.init_layouts, init_locales,
        startup_hooks.init_keyboard_layouts, startup_hooks.init_styles})
    call_hook(loader);
}

// Steps 9 to 13: devices, colour management, spelling and the plug-ins (the scanners are listed
// and the tablet looked for after the first frame).
void start_services() {
  if (disable_scanning == 0) call_hook(startup_hooks.twain_init);
  splash_progress(tr("Color profiles..."));
  call_hook(startup_hooks.init_color_management);
  call_hook(startup_hooks.init_lab_float_transform);
  call_hook(startup_hooks.spellcheck_init);
  call_hook(startup_hooks.register_plugins);
  call_hook(startup_hooks.build_web_formats);
}

// Steps 15 to 28: the skin, the desktop as the user left it, and the end of the start-up.
void finish_startup(int argc, char** argv) {
  load_skin();
  call_hook(startup_hooks.open_saved_palettes);
  close_splash();
  call_hook(startup_hooks.follow_active_colors);
  call_hook(startup_hooks.render_road_setup);
  if (startup_hooks.thread_effects) add_idle_task(startup_hooks.thread_effects, "ThreadEffects");
  set_cursor(cursor_arrow);
  call_hook(startup_hooks.restore_backups);
  startupwarning_finish(tr("Some of the program components failed to initialize properly..."));
  if (show_tips_on_startup) call_hook(startup_hooks.opentips);
  new_image_proc = startup_hooks.image_new;
  open_image_proc = startup_hooks.image_open;
  if (argc > 1) call_hook(startup_hooks.open_command_line_files, argc - 1, argv + 1);
  save_image_proc = startup_hooks.image_save_nrm;
  infobar_save_proc = save_image_proc;
  starting_up = 0;
  if (check_updates_at_start) call_hook(startup_hooks.check_for_updates, true);
}

// Runs once the first frame is on the screen: the idle tasks of the main loop's first passes run
// before the loop draws and sleeps, so the work waits until the pump has slept once and the loop
// woke again (at the latest with the pump's next tick).
void after_first_frame_task() {
  if (pump_sleep_count() == 0) return;
  remove_idle_task(after_first_frame_task);
  after_first_frame();
}

void report_startup_time(std::chrono::steady_clock::time_point began) {
  if (!std::getenv(startup_timing_variable)) return;
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  std::fprintf(stderr, "Gavro Atelier: start-up took %.1f ms\n", took.count() / 1000.0);
  std::fflush(stderr);
}

}  // namespace

void after_first_frame() {
  if (disable_scanning == 0) call_hook(startup_hooks.twain_list);
  call_hook(startup_hooks.finish_color_management);
  tablet_present = call_hook_or(0, startup_hooks.wintab_init);
}

void start_video() {
  if (!etolvan_init()) std::exit(fatal_exit_code);  // it has shown why
  // The settings are read: the fonts are looked for while the video mode and the splash come up.
  call_hook(startup_hooks.start_font_scan);
  init_progress();
}

int gavro_main(int argc, char** argv) {
  const auto began = std::chrono::steady_clock::now();
  gui_thread = std::this_thread::get_id();

  // 1-2
  os_init();
  // The colour tables were built when the program was loaded (colors.cpp).
  vbuffer_defaults();
  starting_up = -1;
  install_exit_procedure();

  // 3
  set_up_units();
  call_hook(startup_hooks.prepare_color_management);
  call_hook(startup_hooks.prepare_hdr_library);

  // 4: the configuration, the translation, the interface font, the video and the splash.
  analyzepath();
  statusbar_setup();

  // 5-7
  call_hook(startup_hooks.plugin_image_table_setup);
  set_build_stamp(__DATE__, __TIME__);
  run_start = get_ticks();
  startup_warnings_init();

  // 8-14
  load_resource_libraries();
  start_services();
  init_gavro_system_step2();

  // 15-28
  finish_startup(argc, argv);

  // 29
  report_startup_time(began);
  run_start = get_ticks();
  add_idle_task(after_first_frame_task, "AfterFirstFrame");
  main_loop();
  return 0;
}
