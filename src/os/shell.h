// The desktop shell on Linux: documents, folders, web and mail addresses are opened with
// "xdg-open", started with an argument vector (never through a shell), and only for http, https,
// ftp, mailto and file links. The classic ShellExecute results are kept: greater than 32 on
// success, an error code of 32 or less otherwise. What has no Linux counterpart (printing through
// the shell, running a command line) reports "not supported" (shell_not_supported).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// Results of shell_execute.
constexpr int32_t shell_started = 42;           // > 32: xdg-open has been started with the link
constexpr int32_t shell_out_of_resources = 0;   // the process could not be started
constexpr int32_t shell_file_not_found = 2;     // a file or file: link that does not exist
constexpr int32_t shell_access_denied = 5;      // xdg-open may not be executed
constexpr int32_t shell_not_supported = 31;     // refused link, unsupported mode, or no xdg-open

// Modes.
constexpr int32_t shell_mode_open = 1;
constexpr int32_t shell_mode_print = 2;    // not supported
constexpr int32_t shell_mode_explore = 3;  // opens the folder in the file manager
constexpr int32_t shell_mode_run = 4;      // not supported ("run a command line")

// Opens file with the desktop shell. file is an http://, https:// or ftp:// address (with a host),
// a mailto: link (with something after the colon), a file:// link, or an absolute path (sent as a
// file:// link); anything else (other schemes such as smb: or javascript:, relative paths, texts
// with blanks or control characters, launcher files named "*.desktop") is refused with
// shell_not_supported.
// Parameters have no place in xdg-open and are ignored. Modes 1, 3 and any mode other than 2 and 4
// open; modes 2 and 4 give shell_not_supported. Before anything starts, the busy cursor is set
// (set_cursor (3), ).
int32_t shell_execute(std::string_view file, std::string_view parameters, int32_t mode);

// The check and conversion shell_execute makes: true with the link to open, or false with the
// error it returns.
bool shell_link(std::string_view file, std::string& link, int32_t& error);
// "file://" + the absolute path with every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string file_uri(std::string_view absolute_path);

// Test seam and replacement: when set, shell_execute hands the argument vector it would start
// ({path of xdg-open, link}) to this procedure instead of starting it; 0 means started, any other
// value is an errno. Filled by tests only.
extern int (*shell_spawn_hook)(const std::vector<std::string>& argv);

// Desktop wallpaper through the desktop's own setting tool, run with an argument vector:
// "gsettings" (GNOME's picture-uri, as a file: link) when found on $PATH, else "xfconf-query"
// (Xfce's image of the first workspace). set_wallpaper takes an absolute path and is true when the
// tool accepted it; get_wallpaper gives the path of the current wallpaper file, or the empty text
// when there is none, no tool, or not a local file. wallpaper_supported: one of the tools is found.
bool set_wallpaper(std::string_view bitmap_file);
string255 get_wallpaper();
bool wallpaper_supported();
