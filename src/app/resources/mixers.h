// The colour mixers: the ".mix" pictures of 128 x 128 colours in the system folder, listed at
// start-up; only the active mixer's pixels are held in memory. GUI thread only; results -1 (true)
// and 0 (false).
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/library_files.h"
#include "app/resources/resource_records.h"

// Mixers 1..mixer_count, sorted by name ("ActiveColorMixer" is active_color_mixer of
// app/config/settings_app.h).
extern std::vector<tmixerrecord> mixer_table;
extern int32_t mixer_count;
inline tmixerrecord& mixer_at(int32_t n) { return mixer_table[static_cast<size_t>(n - 1)]; }

// Lists the ".mix" files of system_folder whose header is a mixer's and whose pixels lie in the
// file, sorts them, clamps active_color_mixer and loads its pixels.
void init_mixers();
// For 1 <= index <= mixer_count: the pixels of every other mixer are released and this mixer's
// read; -1 when they were read. When the file cannot be read: "Error loading mixer: %s" and 0.
// Other indexes: 0.
int32_t mixer_load(int32_t index);

// A mixer's header (magic "MIX", 128 x 128, zero) and name; false, the record untouched, when it is
// not one or its pixels do not lie in the file.
bool read_mixer_header(const tlibraryfile& file, tmixerrecord& mixer);
