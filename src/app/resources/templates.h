// The image templates: the ".gtm" text files of the Templates folder that the New image dialog
// offers (name, size with units, resolution, content colour or picture, animation, guides). GUI
// thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/resources/resource_records.h"

constexpr int32_t template_table_limit = 128;

// Templates 1..template_count, sorted by name.
extern std::vector<ttemplaterecord> template_table;
extern int32_t template_count;
inline ttemplaterecord& template_at(int32_t n) { return template_table[static_cast<size_t>(n - 1)]; }

// Reads at most 128 ".gtm" files of resource_folders[folder_templates] and sorts them.
void init_templates();
// Reads one template. In the section "[Gavro32Template]" the keys NAME, COMMENT, DPI, XRESOLUTION,
// YRESOLUTION, CONTENTCOLOR, CONTENTIMAGE, ANIMATION and ANIMATIONFRAMES, in "[Guides]" HORIZONTAL
// and VERTICAL; keys are trimmed and compared in upper case, values taken as they stand. A number
// may carry a unit as number ";" sign (the unit whose first sign matches, ignoring case; 0 when none
// does); a bare number has unit 1; an empty value is 0 and keeps the unit. False when the file
// cannot be opened or a line cannot be read.
bool read_template_file(std::string_view path, ttemplaterecord& record);
