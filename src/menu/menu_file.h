// The bug-report menu's "Error console": the error console's file (app/config/console_log.h) in a
// text viewer. GUI thread only.
#pragma once

// Shows the error log in a text viewer titled "Error console" (restored or activated when one is
// open); a log that cannot be read is reported with its path.
void show_error_console();
