// The measuring units: "units.def" (the user folder's, else the system folder's) read at start-up
// into units_table, the two unit lists of the size dialogs built from it, and the conversion of a
// pixel size into a unit. Unit items of the dialogs and the rulers are 1 for pixels and n + 1 for
// record n. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/resource_records.h"

struct tmenurecord;

constexpr const char* units_file_name = "units.def";
// The limits the units editor keeps; a file's values are brought into them.
constexpr float unit_min_factor = 0.001f, unit_max_factor = 1000.0f;
constexpr int32_t unit_max_digits = 6;

// Records 1..units_count in file order.
extern std::vector<tunitrecord> units_table;
extern int32_t units_count;
inline tunitrecord& unit_at(int32_t n) { return units_table[static_cast<size_t>(n - 1)]; }
// "pixels" and then every unit's plural; the pixel sign "px" and then every unit's second sign.
// Built at start-up and again whenever the units editor closes.
extern tmenurecord* unit_names_menu;
extern tmenurecord* unit_signs_menu;

// Reads the units and builds the two lists; without a readable file the table is empty and each
// list holds only its pixel item.
void init_units();
// Builds both lists anew from units_table (the old ones are freed), as at start-up; the units
// editor calls it when it closes.
void build_unit_lists();
// Reads a units file: a line "[" name "]" starts a unit and the six lines after it are its factor,
// digits, first sign, second sign, singular and plural, each cut to its field; everything else is
// skipped. Factors and digits are kept within the editor's limits. False when the file cannot be
// opened.
bool read_units_file(std::string_view path, std::vector<tunitrecord>& units);

// Unit 1 copies the pixel sizes; unit n >= 2 converts with record n - 1: size x factor / resolution
// (the x resolution for the height when the y resolution is 0); both 0 when the x resolution is 0.
// A unit the table does not hold is taken as pixels.
void pixels_to_units(int32_t unit, int32_t width, int32_t height, float x_resolution, float y_resolution,
                     float& unit_width, float& unit_height);
// Unit n >= 2 of the rulers: record n - 1's first sign and factor; false for pixels and units the
// table does not hold.
bool unit_info(int32_t unit, shortstr<2>& sign, float& factor);
