// The layer styles: the ".sty" files of the program's and the user's "Styles" folders, each a
// preview picture and a list of live effects with their settings, offered by the colour panel's
// styles tab and the live-effects editor. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "app/resources/library_files.h"
#include "app/resources/resource_records.h"

constexpr const char* styles_folder_name = "Styles";
// The bevel effect, which gained a fourth setting in version 1.3 of the file.
constexpr int32_t style_effect_bevel = 16;
constexpr int32_t bevel_fourth_setting_default = 75;

// Styles 1..style_count in directory order.
extern std::vector<tstylerecord> style_table;
extern int32_t style_count;

// Reads every ".sty" file of program_folder + "/Styles", then those of user_folder + "/Styles"
// (where the editor saves).
void init_styles();
// Reads one style (versions 1.2 and 1.3; a 1.2 bevel with three settings gets the fourth, 75).
// False, the record untouched, for another version or when the preview or an effect does not lie
// in the file.
bool read_style(const tlibraryfile& file, tstylerecord& style);
