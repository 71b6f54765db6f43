// What the File, Help and bug-report menus keep of their own: the error console's file and its
// viewer. GUI thread only.
#pragma once

#include "os/shortstr.h"

// The error log the bug-report menu's "Error console" shows: "console.log" in the user folder.
extern string255 error_console_file;

// Shows the error log in a text viewer titled "Error console" (restored or activated when one is
// open); a log that cannot be read is reported with its path.
void show_error_console();
