// The configuration file: where it is found, how the program reads its settings at start-up
// (analyzepath) and writes them back at exit (write_configuration), the folders derived from it,
// and the folder macro "%Gavro32%".
//
// The file is "win32.ini", looked for in the user folder ($XDG_CONFIG_HOME/Gavro Atelier), then as
// system_configuration_file ("/etc/gavro.ini"), then in the program folder; the first that loads is
// used. Keys it lacks are taken from "config.w32" beside the program. On the first run (the user
// folder does not exist yet) the file found is copied into the new user folder, and that copy is
// the one written from then on. Every setting is a global of the unit that uses it; the table of
// keys is in config_keys.h. GUI thread only, at start-up and exit.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

constexpr const char* configuration_file_name = "win32.ini";
constexpr const char* defaults_file_name = "config.w32";
constexpr const char* reset_file_name = "config.def";
constexpr const char* user_folder_name = "Gavro Atelier";
constexpr const char* folder_macro = "%Gavro32%";

// The system-wide configuration tried second; "/etc/gavro.ini". Tests point it elsewhere.
extern string255 system_configuration_file;

// The configuration file in use: written at exit and replaced by the Preferences' Reset.
extern string255 configuration_path;
// program_folder + "/System".
extern string255 system_folder;
// The user's own folder: the application-data folder + "/Gavro Atelier".
extern string255 user_folder;
// "Locale": the name of the translation catalogue ("Locale/<name>.mo" in the program folder); empty
// for the built-in texts. Always a plain name.
extern string255 locale_name;

// "Brushes", "Gradients", "Images", "Patterns", "Plugins", "Fonts", "Skins", "Templates", in this
// order, with "%Gavro32%" expanded.
constexpr int32_t resource_folder_count = 8;
enum : int32_t {
  folder_brushes,
  folder_gradients,
  folder_images,
  folder_patterns,
  folder_plugins,
  folder_fonts,
  folder_skins,
  folder_templates
};
extern string255 resource_folders[resource_folder_count];

// The operating-system description shown by the System information window.
extern string255 os_version_description;

// The start-up step of the configuration: locates and loads the file, completes it from
// "config.w32", makes the user's copy on the first run, loads the translation catalogue, gives every
// setting its start value and then its value from the file, loads the interface font and starts the
// video (the last two through the hooks of config_hooks.h). When no configuration or no interface
// font can be found the program ends through fatal_error_proc with the reason; false is returned
// only when that procedure comes back (tests), true otherwise.
bool analyzepath();

// Re-reads the configuration file, sets every written key from its global (keys the program does
// not write keep their lines and places; keys new to the file are appended) and saves it through a
// temporary file, so that a failed write leaves the old file. Nothing is written when the file
// cannot be loaded. The plug-in libraries are released in every case.
void write_configuration();

// Start values of the settings that the file does not supply (tool options, view options, the
// fast move hook).
void settings_defaults();

// The first "%Gavro32%" of text replaced by program_folder; a text without it comes back unchanged.
// The result is cut to 255 characters.
string255 expand_folder_macro(std::string_view text);

// True for a name that stays inside the folder it is joined to: not empty, not "." or "..", and
// without '/', '\' or a zero byte. "Locale" and "ActiveSkin" must be such names.
bool is_plain_name(std::string_view name);
