// Path helpers of the text toolkit. On this platform the separator is '/' (never a backslash)
// and there are no drive letters.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// Every run of two or more separators ('/') becomes one; the result is cut at 255 characters.
string255 collapse_backslashes(std::string_view path);

// Creates every missing folder along path, each prefix up to a '/' in turn (a missing trailing '/'
// is added first; runs of '/' count as one). -1 when the last folder was created by this call, or
// when there is nothing to create ("/"); 0 when creating it failed, also when it existed already,
// and for an empty path or one holding a zero byte.
int32_t force_directories(std::string_view path);
