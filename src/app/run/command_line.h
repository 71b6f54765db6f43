// Files named on the command line at start-up, and the one way a named file is opened outside the
// open dialog (command line and dropped files alike): its folder and name are put into the file
// selector's path variables and the open procedure runs without a dialog, exactly as if the file
// had been chosen there. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The path an argument names: a "file:" URI decoded as a dropped URI list is (parse_uri_list), a
// relative name joined to the working folder, anything else as it is. Each argument is one path.
std::string command_line_path(std::string_view argument, std::string_view working_folder);
// Opens the file at path through open_image_proc, with the folder (what precedes the last '/', "/"
// for a file in the root) and the name (what follows it) in file_selector_dir and chosen_file.
// A folder or name longer than 255 bytes is refused with a message and nothing is opened (a cut
// path would name another file); the message shows the path's beginning and end, at most 400
// pixels wide. The two variables keep what the call gave them; the caller
// restores them. Nothing while open_image_proc is nil.
void open_named_file(std::string_view path);
// Opens every parameter in order (startup_hooks.open_command_line_files); the file selector's
// folder and chosen name are the same afterwards as before.
void open_command_line_files(int32_t count, char** parameters);
