// Files dropped on the program's window from the desktop. The drag-and-drop protocol (xdnd.h)
// turns a drop into a drop handle, which the event pump's notice reports (files_dropped,
// drop_handle in input_state.h); the main loop reads the names through the handle and releases
// it. A drop handle is a global memory block (memory.h) holding the paths.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// The longest name drop_file_name gives.
constexpr int32_t max_drop_name = 254;

// Lets the program's window (main_window, SDL's top-level window, and its full-screen window)
// accept files dragged from other programs. Does nothing without an X11 video. (xdnd.cpp)
void enable_drop_files();

// Number of files in the drop; 0 for a handle that is not a live drop.
int32_t drop_file_count(intptr_t drop);
// name := the full path of file index (from 0) of the drop, cut to its first 254 bytes (never
// inside a UTF-8 character); empty for an index outside the drop or a handle that is not a drop.
void drop_file_name(intptr_t drop, int32_t index, string255& name);
// The full path of file index (from 0) of the drop, never cut (a cut path names another file);
// empty for an index outside the drop or a handle that is not a drop.
std::string drop_file_path(intptr_t drop, int32_t index);
// Releases the drop after its names were read; a handle that is not a live drop is ignored.
void drop_finish(intptr_t drop);

// ---- For the drag-and-drop protocol ----

// The local file paths of a text/uri-list (RFC 2483): one URI a line (CR LF or LF), lines
// starting with '#' are comments. Only file: URIs of this machine are taken ("file:///p",
// "file://localhost/p", "file://<this host name>/p", "file:/p"), percent-decoded; a '%' not
// followed by two hexadecimal digits stays as it is. Other schemes, other hosts, and entries that
// do not decode to an absolute path or decode to a zero byte are left out.
std::vector<std::string> parse_uri_list(std::string_view list);
// A new drop holding paths; 0 when paths is empty or there is no memory.
intptr_t drop_create(const std::vector<std::string>& paths);
// Tells the loops about dropped files: files_dropped := -1 and drop_handle := a drop holding
// paths. A drop that has not been taken yet keeps its files and gets the new ones added, so nothing
// is lost. Nothing happens for an empty list.
void post_dropped_files(const std::vector<std::string>& paths);
