// The user's special folders and the temporary folder, on Linux:
// - AppData is $XDG_CONFIG_HOME (default ~/.config); the user folder is AppData + "/Gavro Atelier";
// - Desktop, Personal (Documents), My Pictures and the other user folders come from the XDG user
//   folders ($XDG_CONFIG_HOME/user-dirs.dirs), with xdg-user-dir's fallbacks ($HOME/Desktop for
//   the desktop, $HOME for the others);
// - the temporary folder is the process's private folder (os/tempfolder.h);
// - the Windows folders have no counterpart and are empty ("unknown").
// Every folder comes without a trailing "/" (the root "/" aside). A folder that does not fit a
// counted string (more than 255 bytes) comes back empty rather than cut, since a cut path would
// name another place.
#pragma once
#include <string>
#include <string_view>

#include "os/shortstr.h"

// The private temporary folder of the process; empty when it cannot be made.
string255 temp_folder();
// No counterpart on Linux: empty.
string255 windows_folder();
string255 windows_system_folder();

// The application-data folder ($XDG_CONFIG_HOME or ~/.config); with a non-empty sub-folder, "/" and
// the sub-folder are appended. Empty when no home folder is known.
string255 appdata_folder(std::string_view sub_folder);
// appdata_folder with no sub-folder.
string255 user_appdata_folder();

// A value of the Shell Folders key, by its Windows name (ignoring ASCII case): "AppData",
// "Local AppData", "Cache", "Desktop", "Personal" (also "My Documents"), "My Pictures", "My Music",
// "My Video", "Downloads", "Templates", "Programs" and "Start Menu" ($XDG_DATA_HOME/applications),
// "Startup" ($XDG_CONFIG_HOME/autostart), "Fonts" (/usr/share/fonts). Empty for any other name.
string255 shell_folder(std::string_view value_name);
// "Desktop", "Programs", "Personal", "My Pictures" and the program-files folder ("/opt").
void shell_folders(string255& desktop, string255& programs, string255& personal, string255& pictures,
                   string255& program_files);

// ---- Long forms (any length) used by the above ----

// $HOME when it is an absolute path, else the password database's home folder; empty when neither.
std::string home_folder();
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when absolute, else their defaults under the home
// folder (~/.config, ~/.local/share, ~/.cache); empty without a home folder.
std::string xdg_config_home();
std::string xdg_data_home();
std::string xdg_cache_home();
// An XDG user folder by its key ("DESKTOP", "DOCUMENTS", "PICTURES", "MUSIC", "VIDEOS", "DOWNLOAD",
// "TEMPLATES", "PUBLICSHARE") from $XDG_CONFIG_HOME/user-dirs.dirs; a missing or invalid entry
// gives $HOME/Desktop for DESKTOP and $HOME for the others.
std::string xdg_user_dir(std::string_view key);
// The value of XDG_<key>_DIR in the text of a user-dirs.dirs file, with "$HOME" expanded; empty when
// the entry is missing or not of the form "$HOME/..." or "/...".
std::string parse_user_dirs(const std::string& text, std::string_view key, const std::string& home);
