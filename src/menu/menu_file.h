// What the File, Help and bug-report menus keep of their own: the error console's file and its
// viewer. GUI thread only.
#pragma once
#include <string>

#include "os/shortstr.h"

// The error log the bug-report menu's "Error console" shows; empty: "console.log" in the user
// folder, the file the plug-in host names to plug-ins.
extern string255 error_console_file;

// The error log's path: error_console_file, else the user folder's "console.log"; empty without
// either.
std::string error_console_path();

// Shows the error log in a text viewer titled "Error console" (restored or activated when one is
// open); a log that cannot be read is reported with its path.
void show_error_console();
