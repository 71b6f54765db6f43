// The swatch sets: named colour lists (".gsw" files of the Gradients folder) that the colour panel
// and the custom colour picker offer. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/library_files.h"
#include "app/resources/resource_records.h"

struct tmenurecord;

// Sets 1..swatch_count, sorted by name.
extern std::vector<tswatchset> swatch_table;
extern int32_t swatch_count;
inline tswatchset& swatch_at(int32_t n) { return swatch_table[static_cast<size_t>(n - 1)]; }
// One item per set (its name) in table order; the single greyed item "none" without sets.
extern tmenurecord* swatch_sets_menu;

// Reads the ".gsw" files of resource_folders[folder_gradients], sorts them and builds the menu.
void init_swatches();
// A set's header ("GSW>", 1, 1, the entry count, the name) and its entries; false, the set
// untouched, when the header is not a set's or the entries do not lie in the file.
bool read_swatch_set(const tlibraryfile& file, tswatchset& set);
