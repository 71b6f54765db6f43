// The libraries that are only lists of names: the skins (sub-folders of the Skins folder holding a
// "skin.ini") and the window layouts (the ".lay" files of the system and user folders), and the
// printer list that the print dialog asks for. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "os/shortstr.h"

constexpr int32_t skin_table_limit = 96;
constexpr int32_t layout_table_limit = 32;

// Skins 1..skin_count and layouts 1..layout_count (names without ".lay"), sorted by name.
extern std::vector<string255> skin_table;
extern int32_t skin_count;
extern std::vector<string255> layout_table;
extern int32_t layout_count;

// Lists at most 96 skin folders of resource_folders[folder_skins].
void init_skins();
// Lists at most 32 ".lay" files: system_folder's, then user_folder's when it is another folder.
void init_layouts();
// Fills the printer list through the printing unit.
void load_printers();
