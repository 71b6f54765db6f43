// The configuration's start-up step and its write at exit (see config.h): locating the file,
// completing it from the shipped defaults, the user's copy on the first run, and the order in which
// the settings get their start values and then their values from the file.
#include "app/config/config.h"

#include <cstdlib>
#include <string>

#include "app/config/config_hooks.h"
#include "app/config/config_keys.h"
#include "app/config/console_log.h"
#include "gui/surface/lookup_tables.h"
#include "gui/surface/screen.h"
#include "os/folders.h"
#include "os/hooks.h"
#include "os/message_box.h"
#include "os/os_startup.h"
#include "os/os_version.h"
#include "os/settings_file.h"
#include "os/text.h"
#include "os/translation.h"

string255 system_configuration_file("/etc/gavro.ini");
string255 configuration_path;
string255 system_folder;
string255 user_folder;
string255 locale_name;
string255 resource_folders[resource_folder_count];
string255 os_version_description;

void (*fatal_error_proc)(std::string_view text) = nullptr;
void (*load_catalogue_hook)(std::string_view path) = nullptr;
void (*desktop_init_hook)() = nullptr;
bool (*load_interface_font_hook)(std::string_view path) = nullptr;
void (*start_video_hook)() = nullptr;
void (*recent_fonts_menu_hook)() = nullptr;
void (*add_recent_font_hook)(std::string_view family) = nullptr;
string255 (*recent_font_caption_hook)(int32_t item) = nullptr;
int32_t (*brushfx_count_hook)() = nullptr;
bool (*tool_windows_managed_hook)(const twindowplacement& placement) = nullptr;
void (*window_border_sizes_hook)(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) = nullptr;
bool (*window_geometry_hook)(int32_t window, twindowgeometry& geometry) = nullptr;
void (*unload_plugin_libraries_hook)() = nullptr;

namespace {

// folder + "/" + name, as one text (cut at 255 characters).
string255 join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += '/';
  path += name;
  return string255(path);
}

// The user folder; empty when no home folder is known.
string255 appdata_user_folder() {
  string255 appdata = user_appdata_folder();
  return appdata.empty() ? string255() : join(appdata.view(), user_folder_name);
}

// Ends the program with text, or returns when the installed procedure returns.
void end_with_fatal_error(std::string_view text) {
  if (fatal_error_proc) {
    fatal_error_proc(text);
    return;
  }
  error_box(text);
  if (video_ready) etolvan_shutdown();
  std::exit(1);
}

string255 missing_configuration_text(std::string_view user_file, std::string_view program_file) {
  std::string text = format_text1(tr("Error loading configuration from %s"), configuration_file_name).str();
  text += "\r\n - ";
  text += program_file;
  text += "\r\n - ";
  text += user_file;
  text += "\r\n - ";
  text += system_configuration_file.view();
  text += "\r\n\r\n";
  text += format_text1(tr("You can restore it manually from %s file..."), defaults_file_name).view();
  return string255(text);
}

// Step 8: on the first run the file found becomes the user's own copy.
void make_user_copy() {
  if (user_folder.empty() || force_directories(user_folder.view()) == 0) return;
  string255 copy = join(user_folder.view(), configuration_file_name);
  if (copy_text_file(configuration_path.view(), copy.view()) != 0) {
    settings_path = copy;
    configuration_path = copy;
  }
}

}  // namespace

string255 expand_folder_macro(std::string_view text) {
  size_t at = text.find(folder_macro);
  if (at == std::string_view::npos) return string255(text);
  std::string result(text.substr(0, at));
  result += program_folder.view();
  result += text.substr(at + std::string_view(folder_macro).size());
  return string255(result);
}

bool is_plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool analyzepath() {
  // 1-3: the first of the three places that loads.
  string255 user_file = join(appdata_user_folder().view(), configuration_file_name);
  string255 program_file = join(program_folder.view(), configuration_file_name);
  bool loaded = (!appdata_user_folder().empty() && settings_load(user_file.view()) != 0) ||
                settings_load(system_configuration_file.view()) != 0 ||
                settings_load(program_file.view()) != 0;
  if (!loaded) {
    settings_free();
    end_with_fatal_error(missing_configuration_text(user_file.view(), program_file.view()).view());
    return false;
  }
  configuration_path = settings_path;

  // 4-7: the folders, and the keys the file lacks from the shipped defaults.
  string255 root = settings_get("Root");
  if (!root.empty()) program_folder = root;
  system_folder = join(program_folder.view(), "System");
  user_folder = system_folder;
  make_room_for_program_keys();  // a damaged file would crowd the shipped defaults out
  settings_merge(join(program_folder.view(), defaults_file_name).view());
  user_folder = appdata_user_folder();
  place_error_console(user_folder.view());
  rotate_error_console();

  // 8: the first run makes the user's copy (of the file as it is on disk, without merged keys).
  make_user_copy();

  // 9: the translation is chosen before any window exists.
  if (const tsettingkey* locale = find_setting_key("Locale")) read_setting(*locale);
  if (!locale_name.empty()) {
    string255 catalogue = join(join(program_folder.view(), "Locale").view(), locale_name.view());
    catalogue.append(".mo");
    call_hook(load_catalogue_hook, catalogue.view());
  }

  // 10-11: start values first, so that every key the file has overrides them.
  settings_defaults();
  call_hook(desktop_init_hook);
  init_lookup_tables();
  read_all_settings();

  // 12-15: the interface font and the video.
  // Without a font loader the font step is passed.
  string255 font = join(program_folder.view(), "unicx86.dat");
  if (!call_hook_or(true, load_interface_font_hook, font.view())) {
    settings_free();
    end_with_fatal_error(format_text1(tr("Cannot load unicode data from %s"), font.view()).view());
    return false;
  }
  os_version_description = windows_version_text();
  settings_free();
  call_hook(start_video_hook);
  if (fullscreen_on && video_ready) {
    fullscreen_on = 0;
    toggle_fullscreen();
  }
  return true;
}

void write_configuration() {
  bool saved = false;
  int32_t left_out = 0;
  if (settings_load(configuration_path.view()) != 0) {
    left_out = make_room_for_program_keys();
    write_all_settings();
    saved = settings_save() != 0;
  }
  settings_free();
  if (saved && left_out > 0)
    console_report(format_text1(tr("%s lines of the settings file that are no settings of the program were left out "
                                   "to make room for the program's own."),
                                int_to_text(left_out).view())
                       .view());
  // A folder or file that cannot be written would otherwise lose the settings without a word.
  if (!saved)
    console_report(format_text1(tr("The settings could not be saved to \"%s\"."), configuration_path.view()).view());
  call_hook(unload_plugin_libraries_hook);
}
