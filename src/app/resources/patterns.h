// The pattern library: the ".gtx" pictures of the Patterns folder that the fills, the pattern
// pop-up, the brush texture and the pattern effect use, listed at start-up with their previews;
// the full pixels are read when first needed. GUI thread only; results -1 (true) and 0 (false).
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/library_files.h"
#include "app/resources/resource_records.h"

constexpr int32_t pattern_table_limit = 128;

// Patterns 1..pattern_count, sorted by name.
extern std::vector<tpatternrecord> pattern_table;
extern int32_t pattern_count;
inline tpatternrecord& pattern_at(int32_t n) { return pattern_table[static_cast<size_t>(n - 1)]; }
// The active pattern's name ("ActivePattern" is active_pattern of app/config/settings_app.h).
extern string255 active_pattern_name;

// Lists at most 128 ".gtx" files of the Patterns folder (resource_folders[folder_patterns]) that
// read whole and are at most 768 x 512, sorts them, clamps active_pattern and loads its pixels (grey
// 192 when they cannot be read).
void init_patterns();
// -1 for 1 <= index <= pattern_count, its pixels loaded first when missing (grey 191 when they
// cannot be read); 0 otherwise.
int32_t load_pattern_pixels(int32_t index);

// Reads a pattern's header, name and preview; data_offset is where its pixels start. False, the
// record untouched, when a field is cut short, the size is over 768 x 512 or a side below 1, or the
// preview or the pixels do not lie inside the file.
bool read_pattern_header(const tlibraryfile& file, tpatternrecord& pattern);
