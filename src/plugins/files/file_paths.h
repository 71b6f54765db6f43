// Names and folders of the open and save commands: folders without a trailing '/', the versioned
// names that Save version proposes, the file names of web slices made safe, and the file selector
// these commands run. Paths use '/'; there are no drive rules.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The folder without trailing '/' ("/" stays).
std::string strip_trailing_slash(std::string_view folder);

// The next versioned name of a name without extension: "holiday" gives "holiday_v[1]",
// "holiday_v[1]" gives "holiday_v[2]", and a name whose text after "_v[" (less a final "]") is not
// a non-zero number has everything from "_v[" on replaced by "_v[1]".
std::string versioned_name(std::string_view name);

// A slice's file name as it may be written into the img folder: only its last path component, each
// character outside A-Z a-z 0-9 . _ - replaced by '_', leading dots dropped; "slice" + number when
// nothing is left.
std::string safe_slice_name(std::string_view name, int32_t slice);

// The file selector the open and save commands run (title, multiple -1/0, open -1 / save 0).
// Filled by its definition with choosefile (gui/dialogs/file_selector.h); tests put a scripted
// selector here.
extern void (*file_selector_proc)(std::string_view title, int32_t multiple, int32_t open);
void call_file_selector(std::string_view title, int32_t multiple, int32_t open);
