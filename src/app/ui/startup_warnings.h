// Problems met during the start-up that do not stop the program (a library that could not be
// loaded, fonts that could not be read, missing dictionaries): collected into one text and shown
// once at the end of the start-up in the "Messages" window, with a summary and a check box that
// stops showing them. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

struct tfileblock;

// The collected warnings as a text-view block (int32 total length including that field, then the
// texts, each ended by CR LF); nil before startup_warnings_init and after startupwarning_finish.
extern tfileblock* startup_warnings;

// Starts an empty collection (a block of length 4), dropping one that is still held.
void startup_warnings_init();
// Appends the text (cut to 255 bytes, never inside a UTF-8 character) and CR LF. Called before
// startup_warnings_init or after startupwarning_finish, the text is dropped.
void add_startup_warning(std::string_view text);
// Shows the collected warnings under the heading, with the summary and the check box bound to
// "ShowComponentWarning"; with none collected, or that setting off, the collection is just freed.
// The collection ends here either way.
void startupwarning_finish(std::string_view heading);
