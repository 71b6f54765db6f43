// A sandbox for the configuration tests: a temporary home with its own XDG_CONFIG_HOME, a program
// folder and a stand-in for "/etc/gavro.ini", all inside one temporary folder; a recorder in place
// of the fatal exit. The hooks and places a test sets go back as they were at its end, so the tests
// pass run together in one process as well as each alone.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/settings_panels.h"
#include "image/records/image_settings.h"
#include "os/os_startup.h"
#include "os/settings_file.h"
#include "support/kept_globals.h"
#include "support/tempdir.h"

inline std::vector<std::string> fatal_texts;
inline void record_fatal_error(std::string_view text) { fatal_texts.emplace_back(text); }

class ConfigSandbox : public ::testing::Test {
 protected:
  ttempdir dir;
  tkeptglobals kept;
  const tkeptenvironment kept_environment{"HOME", "XDG_CONFIG_HOME"};
  std::string home, config_home, user_dir, user_file, program_dir, program_file, etc_file;

  void SetUp() override {
    kept.keep(fatal_error_proc, load_catalogue_hook, desktop_init_hook, load_interface_font_hook, start_video_hook,
              recent_fonts_menu_hook, add_recent_font_hook, recent_font_caption_hook, brushfx_count_hook,
              tool_windows_managed_hook, window_border_sizes_hook, window_geometry_hook,
              unload_plugin_libraries_hook, program_folder, system_configuration_file, newimage_width_ptr,
              newimage_height_ptr);
    // A placement's window is not read from the file: one a test opened would stay open after it.
    kept.keep(tool_window_placement, color_window_placement, layer_window_placement, animation_window_placement,
              zoom_window_placement, tool_setup_window_placement, texture_window_placement, brush_window_placement,
              pattern_window_placement, navigator_window_placement, workspace_window_placement,
              assistant_window_placement, optimize_window_placement, input_device_window_placement,
              color_picker_window_placement, clipboard_window_placement);
    home = dir.file("home");
    config_home = home + "/.config";
    user_dir = config_home + "/Gavro Atelier";
    user_file = user_dir + "/win32.ini";
    program_dir = dir.file("program");
    program_file = program_dir + "/win32.ini";
    etc_file = dir.file("etc-gavro.ini");
    mkdir(home.c_str(), 0700);
    mkdir(program_dir.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    program_folder = program_dir;
    system_configuration_file = etc_file;
    fatal_error_proc = record_fatal_error;
    fatal_texts.clear();
  }
  void TearDown() override {
    settings_free();
    kept.restore();
  }

  void make_user_folder() {
    mkdir(config_home.c_str(), 0700);
    mkdir(user_dir.c_str(), 0700);
  }
  void write_user(const std::string& text) {
    make_user_folder();
    write_file_bytes(user_file, text);
  }
  void write_program(const std::string& text) { write_file_bytes(program_file, text); }
  void write_defaults(const std::string& text) { write_file_bytes(program_dir + "/config.w32", text); }

  // The value of key in a settings file on disk ("<absent>" when the key is not there).
  static std::string value_in(const std::string& path, const std::string& key) {
    std::string text = read_file_bytes(path);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
      at = end + 1;
    }
    return "<absent>";
  }
};
