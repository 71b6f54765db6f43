// The desktop shell through xdg-open; see shell.h.
#include "os/shell.h"

#include <sys/stat.h>

#include <cerrno>

#include "os/cursors.h"
#include "os/hooks.h"
#include "os/spawn.h"
#include "os/text_strings.h"

// When set, shell_execute goes ahead even if xdg-open is not installed. The result is read like
// that of spawn_detached: 0 for started, else an errno value.
int (*shell_spawn_hook)(const std::vector<std::string>& argv) = nullptr;

namespace {

// False for blanks, control characters and DEL. The unsigned type lets UTF-8 bytes from 0x80 up
// pass; as signed char they would compare below 0x20.
bool clean_text(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file: link ("file:///p" or "file://localhost/p"), percent-decoded; empty when the
// link is not of that form or decodes to a zero byte.
std::string file_link_path(std::string_view link) {
  std::string_view rest = link.substr(7);  // after "file://"
  // Nine characters go, not ten, so the slash after "localhost" stays as the start of the path.
  if (starts_nocase(rest, "localhost/")) rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return {};
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      // Both digits must lie within the text: a link ending in "%4" is refused.
      if (i + 2 >= rest.size()) return {};
      int h = hex(rest[i + 1]), l = hex(rest[i + 2]);
      if (h < 0 || l < 0) return {};
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      char c = static_cast<char>(h * 16 + l);
      if (c == '\0') return {};
      out += c;
      i += 2;
    } else if (rest[i] == '?' || rest[i] == '#') {
      break;  // a query or fragment is not part of the file's name
    } else {
      out += rest[i];
    }
  }
  return out;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A launcher file would start a program rather than show a document; never opened.
bool launcher(const std::string& path) {
  const std::string ext = ".desktop";
  // Without this test the subtraction below would wrap around for a short path and substr would
  // throw.
  if (path.size() < ext.size()) return false;
  return starts_nocase(std::string_view(path).substr(path.size() - ext.size()), ext);
}

// Turns the errno value of a failed start into a shell code; whatever is not a missing file or a
// denied access counts as lack of resources.
int32_t error_for_errno(int e) {
  if (e == ENOENT || e == ENOTDIR) return shell_file_not_found;
  if (e == EACCES || e == EPERM) return shell_access_denied;
  return shell_out_of_resources;
}

}  // namespace

std::string file_uri(std::string_view path) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// Decides which texts may be opened and puts them in link form. error is preset to "not supported"
// and changed only for a missing file; it has no meaning when the result is true.
bool shell_link(std::string_view file, std::string& link, int32_t& error) {
  link.clear();
  error = shell_not_supported;
  if (file.empty() || file.find('\0') != std::string_view::npos) return false;
  if (starts_nocase(file, "http://") || starts_nocase(file, "https://") || starts_nocase(file, "ftp://")) {
    size_t host = file.find("://") + 3;
    if (host >= file.size() || file[host] == '/' || !clean_text(file)) return false;
    link = std::string(file);
    return true;
  }
  if (starts_nocase(file, "mailto:")) {
    // An address (or at least a query such as "?subject=") must follow; the mail program gets the
    // whole link as one argument.
    if (file.size() == 7 || !clean_text(file)) return false;
    link = std::string(file);
    return true;
  }
  if (starts_nocase(file, "file://")) {
    if (!clean_text(file)) return false;
    std::string path = file_link_path(file);
    if (path.empty() || launcher(path)) return false;
    if (!exists(path)) {
      error = shell_file_not_found;
      return false;
    }
    link = std::string(file);
    return true;
  }
  if (file[0] == '/') {
    // A plain path may hold blanks, unlike the links above, because file_uri encodes them.
    std::string path(file);
    if (launcher(path)) return false;
    if (!exists(path)) {
      error = shell_file_not_found;
      return false;
    }
    link = file_uri(path);
    return true;
  }
  return false;  // other schemes, relative paths, Windows paths
}

// Checks the mode, builds the link, finds the opener and starts it, returning at the first step
// that fails. The parameters are ignored.
int32_t shell_execute(std::string_view file, std::string_view /*parameters*/, int32_t mode) {
  set_cursor(cursor_busy);
  if (mode == shell_mode_print || mode == shell_mode_run) return shell_not_supported;
  std::string link;
  int32_t error;
  if (!shell_link(file, link, error)) return error;
  std::string opener = find_program("xdg-open");
  if (opener.empty() && !shell_spawn_hook) return shell_not_supported;
  // Reached only with a hook set; it gives the hook a complete argument list on a system without
  // xdg-open.
  if (opener.empty()) opener = "/usr/bin/xdg-open";
  std::vector<std::string> argv{opener, link};
  int rc = call_hook_else(spawn_detached, shell_spawn_hook, argv);
  return rc == 0 ? shell_started : error_for_errno(rc);
}

namespace {

// The desktop's wallpaper setting: GNOME's picture-uri through gsettings, else Xfce's first
// workspace image through xfconf-query.
constexpr const char* wallpaper_gnome_schema = "org.gnome.desktop.background";
constexpr const char* wallpaper_xfce_property = "/backdrop/screen0/monitor0/workspace0/last-image";

// True only when the program ran and ended with status 0. status starts at -1 so that a value left
// unset does not pass for success.
bool wallpaper_run(const std::vector<std::string>& argv, std::string* output) {
  int status = -1;
  return run_program(argv, output, &status, 64 * 1024) == 0 && status == 0;
}

// Cuts the line end the tools print; left in place, it would hide the closing quote from
// get_wallpaper.
std::string wallpaper_trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// Looks for the same two programs as set_wallpaper. A true result means a tool is installed, not
// that setting will succeed.
bool wallpaper_supported() { return !find_program("gsettings").empty() || !find_program("xfconf-query").empty(); }

// The first tool found decides: if gsettings is installed but fails, xfconf-query is not tried.
// GNOME takes a file URI, Xfce the plain path.
bool set_wallpaper(std::string_view bitmap_file) {
  // The path must be absolute, since the desktop reads it later from its own working folder.
  if (bitmap_file.empty() || bitmap_file[0] != '/' || bitmap_file.find('\0') != std::string_view::npos) return false;
  const std::string path(bitmap_file);
  if (std::string gsettings = find_program("gsettings"); !gsettings.empty())
    return wallpaper_run({gsettings, "set", wallpaper_gnome_schema, "picture-uri", file_uri(path)}, nullptr);
  if (std::string xfconf = find_program("xfconf-query"); !xfconf.empty())
    return wallpaper_run({xfconf, "-c", "xfce4-desktop", "-p", wallpaper_xfce_property, "-s", path}, nullptr);
  return false;
}

// Asks the tools in the same order as set_wallpaper, so it reads back the setting that one writes.
// A failed run gives the empty text.
string255 get_wallpaper() {
  std::string out;
  if (std::string gsettings = find_program("gsettings"); !gsettings.empty()) {
    if (!wallpaper_run({gsettings, "get", wallpaper_gnome_schema, "picture-uri"}, &out)) return string255();
    std::string value = wallpaper_trim(out);
    // gsettings prints a string value in single quotes.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    if (starts_nocase(value, "file://")) return string255(file_link_path(value));
    // A value that is neither a file link nor an absolute path counts as no wallpaper.
    return string255(value.empty() || value[0] != '/' ? std::string() : value);
  }
  if (std::string xfconf = find_program("xfconf-query"); !xfconf.empty()) {
    if (!wallpaper_run({xfconf, "-c", "xfce4-desktop", "-p", wallpaper_xfce_property}, &out)) return string255();
    std::string value = wallpaper_trim(out);
    return string255(value.empty() || value[0] != '/' ? std::string() : value);
  }
  return string255();
}
