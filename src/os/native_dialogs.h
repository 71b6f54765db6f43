// The desktop's own open and save dialogs, used by the file selector
// when the program's own dialogs are switched off. On Linux they are zenity's file selection,
// started with an argument vector; without zenity or a display they are not available and the
// file selector keeps to its own dialogs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "os/shortstr.h"

// True (-1 in records) when zenity is installed and a display is there to show it on.
bool native_dialogs_available();
// The open dialog: the chosen existing file, or the empty text when the user cancels (or the path
// does not fit 255 bytes, or the dialog cannot run).
string255 native_open_dialog(std::string_view title, std::string_view filter_list, std::string_view initial_folder);
// The save dialog, the default name as the initial content of the name field; otherwise the same.
string255 native_save_dialog(std::string_view title, std::string_view default_name, std::string_view filter_list,
                             std::string_view initial_folder);

// The filter list 'description;pattern;description;pattern;' split into its parts; a part that is
// not followed by ';' (the text after the last ';') is dropped.
std::vector<std::string> filter_list_parts(std::string_view filter_list);
// The parts as the system's list: each part followed by a zero byte, then one extra zero.
std::string filter_list_block(std::string_view filter_list);
// The zenity arguments for the filters: one "--file-filter=description | patterns" per pair of
// parts; patterns separated by blanks, commas or ';' become blank-separated; a lone last
// description without patterns is dropped.
std::vector<std::string> zenity_filter_arguments(std::string_view filter_list);
// The whole argument vector of the dialog (program path first) for tests.
std::vector<std::string> native_dialog_argv(const std::string& zenity, bool save, std::string_view title,
                                            std::string_view default_name, std::string_view filter_list,
                                            std::string_view initial_folder);
