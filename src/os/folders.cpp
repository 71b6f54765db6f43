// Special folders on Linux: XDG base folders and XDG user folders; see folders.h.
#include "os/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "os/tempfolder.h"
#include "os/text_strings.h"

namespace {

// Folders are found in layers: an environment variable or the user-dirs.dirs file first, then a
// default below the home folder. shell_folder maps Windows-style names onto these, and folder_text
// turns the result into a counted string. A folder that cannot be determined travels through the
// layers as an empty string, so test for that before appending to it. Trailing slashes are
// stripped except from a lone "/", which is why code that joins paths treats "/" separately.
std::string strip_trailing_slashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// A folder for a counted string: empty when it does not fit.
string255 folder_text(const std::string& p) {
  // A shortened path could name a different folder, so one over 255 bytes gives none at all.
  if (p.size() > 255) return string255();
  return string255(p);
}

// An unset, empty or relative value gives an empty string alike, and the caller then takes its
// default.
std::string absolute_env(const char* name) {
  const char* v = std::getenv(name);
  if (v && v[0] == '/') return strip_trailing_slashes(v);
  return {};
}

// With "/" as home, ".config" gives "/.config" and not "//.config".
std::string under_home(const char* rel) {
  std::string home = home_folder();
  if (home.empty()) return {};
  return home == "/" ? std::string("/") + rel : home + "/" + rel;
}

}  // namespace

std::string home_folder() {
  std::string h = absolute_env("HOME");
  if (!h.empty()) return h;
  long n = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size; 16384 bytes are used then.
  std::vector<char> buf(n > 0 ? static_cast<size_t>(n) : 16384);
  struct passwd pw, *res = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves res null, so both
  // are checked. pw_dir points into buf, and the returned string is a copy that outlives it.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir &&
      res->pw_dir[0] == '/')
    return strip_trailing_slashes(res->pw_dir);
  return {};
}

std::string xdg_config_home() {
  std::string v = absolute_env("XDG_CONFIG_HOME");
  return v.empty() ? under_home(".config") : v;
}

std::string xdg_data_home() {
  std::string v = absolute_env("XDG_DATA_HOME");
  return v.empty() ? under_home(".local/share") : v;
}

std::string xdg_cache_home() {
  std::string v = absolute_env("XDG_CACHE_HOME");
  return v.empty() ? under_home(".cache") : v;
}

// Reads the shell-style lines without running a shell. For key "MUSIC" and home "/home/u", the
// line XDG_MUSIC_DIR="$HOME/Music/" gives "/home/u/Music". A line that breaks the form is passed
// over, and a valid one found earlier still stands.
std::string parse_user_dirs(const std::string& text, std::string_view key, const std::string& home) {
  std::string want = "XDG_" + std::string(key) + "_DIR";
  std::istringstream in(text);
  std::string line, found;
  bool have = false;
  while (std::getline(in, line)) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] == '#') continue;
    if (line.compare(i, want.size(), want) != 0) continue;
    i += want.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Requiring "=" here also rejects longer names that merely begin with the wanted one.
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '"') continue;
    ++i;
    std::string value;
    bool closed = false;
    for (; i < line.size(); ++i) {
      char c = line[i];
      // A backslash makes the next character literal, so an escaped quote does not end the value.
      if (c == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (c == '"') {
        closed = true;
        break;
      } else {
        value += c;
      }
    }
    if (!closed) continue;
    std::string path;
    // $HOME must be the whole value or be followed by "/"; "$HOMEWORK/x" is not expanded and ends
    // up rejected as relative.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      // Without a home only the $HOME lines are lost; absolute paths still count.
      if (home.empty()) continue;
      path = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      path = value;
    } else {
      continue;  // relative paths are invalid in this file
    }
    found = strip_trailing_slashes(path);
    have = true;  // the last valid line wins, as the shell would have it
  }
  return have ? found : std::string();
}

// The configured folder wins. Otherwise DESKTOP falls back to "Desktop" below home and every other
// key to home itself, so "MUSIC" without an entry gives "/home/u" for that home.
std::string xdg_user_dir(std::string_view key) {
  std::string home = home_folder();
  std::string config = xdg_config_home();
  if (!config.empty()) {
    std::ifstream f(config + "/user-dirs.dirs");
    if (f) {
      std::ostringstream ss;
      ss << f.rdbuf();
      std::string v = parse_user_dirs(ss.str(), key, home);
      if (!v.empty()) return v;
    }
  }
  if (home.empty()) return {};
  if (key == "DESKTOP") return home == "/" ? std::string("/Desktop") : home + "/Desktop";
  return home;
}

string255 temp_folder() { return folder_text(private_temp_folder()); }

// These two have no counterpart here, so callers must cope with an empty string.
string255 windows_folder() { return string255(); }
string255 windows_system_folder() { return string255(); }

string255 appdata_folder(std::string_view sub_folder) {
  std::string base = xdg_config_home();
  if (base.empty()) return string255();
  // The length is checked only after joining, so a base that fits can still give an empty result
  // with a long sub-folder.
  if (!sub_folder.empty()) base += (base == "/" ? "" : "/") + std::string(sub_folder);
  return folder_text(base);
}

string255 user_appdata_folder() { return appdata_folder(""); }

// A name not in the list leaves p empty, and so does a folder that cannot be determined; the
// caller cannot tell the two apart.
string255 shell_folder(std::string_view name) {
  auto is = [&](const char* n) { return same_text_nocase(name, n); };
  std::string p;
  if (is("AppData")) p = xdg_config_home();
  else if (is("Local AppData")) p = xdg_data_home();
  else if (is("Cache")) p = xdg_cache_home();
  else if (is("Desktop")) p = xdg_user_dir("DESKTOP");
  else if (is("Personal") || is("My Documents")) p = xdg_user_dir("DOCUMENTS");
  else if (is("My Pictures")) p = xdg_user_dir("PICTURES");
  else if (is("My Music")) p = xdg_user_dir("MUSIC");
  else if (is("My Video")) p = xdg_user_dir("VIDEOS");
  else if (is("Downloads")) p = xdg_user_dir("DOWNLOAD");
  else if (is("Templates")) p = xdg_user_dir("TEMPLATES");
  else if (is("Programs") || is("Start Menu")) {
    p = xdg_data_home();
    // Without the check an unknown data folder would turn into "/applications" at the root.
    if (!p.empty()) p += "/applications";
  } else if (is("Startup")) {
    p = xdg_config_home();
    if (!p.empty()) p += "/autostart";
  } else if (is("Fonts")) p = "/usr/share/fonts";
  return folder_text(p);
}

void shell_folders(string255& desktop, string255& programs, string255& personal, string255& pictures,
                   string255& program_files) {
  desktop = shell_folder("Desktop");
  programs = shell_folder("Programs");
  personal = shell_folder("Personal");
  pictures = shell_folder("My Pictures");
  // A fixed path, not checked for existence; the other four come from shell_folder and may be
  // empty.
  program_files = string255("/opt");
}
