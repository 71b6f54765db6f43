// The operating system's text for the last failed call ('s last_os_error_text): the
// dynamic loader's message after a failed load_library of this thread (the plug-in loader's use),
// otherwise the C library's text for errno. Cut to 255 characters.
#pragma once
#include "os/shortstr.h"

string255 last_os_error_text();
