// The program's error console: reports about its own troubles (settings that could not be saved)
// that must not pass without a word, even when no window can show them any more. Each goes to
// standard error and is appended to the console's file, "console.log" in the user folder. GUI
// thread only.
#pragma once
#include <string_view>

#include "os/shortstr.h"

constexpr const char* console_log_name = "console.log";

// The file that receives the error console's lines; empty until place_error_console has run (the
// console then writes to standard error only).
extern string255 error_console_file;

// Puts the console's file in folder: folder + "/console.log", or empty when the folder is empty or
// the path would not fit (a cut path would name another file). analyzepath calls it once the user
// folder is known.
void place_error_console(std::string_view folder);
// Writes "Gavro Atelier: " and the line to standard error and appends the line, with the date and
// time in front and a line feed after it, to error_console_file when that can be written (it is
// created with mode 0600 and never followed through a symbolic link).
void console_report(std::string_view line);
// Appends the line (with the date and time) to error_console_file only: for texts that are already
// on standard error, such as the error box of a fatal end.
void console_append(std::string_view line);
// Keeps the console of the run before: error_console_file becomes error_console_file + ".old"
// (replacing an older one), so this run starts a new file. Nothing when there is no console file.
void rotate_error_console();
