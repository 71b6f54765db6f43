// Names and folders of the open and save commands: folders without a trailing '/', the versioned
// names that Save version proposes, the file names of web slices made safe, and the keeping of the
// file selector's folder and name (the selector itself: gui/dialogs/file_choice.h). Paths use '/'; there are no drive rules.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/file_choice.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"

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


// The selector's folder and chosen file as they were when this was made, put back when it ends.
struct tfileselectorkept {
  string255 folder = file_selector_dir;
  string255 name = chosen_file;
  ~tfileselectorkept() {
    file_selector_dir = folder;
    chosen_file = name;
  }
};

