// The gradients: two built in ("Foreground, Background" and "Foreground, Transparent") and the
// ".grd" text files of the Gradients folder, at most 64 in all; stops that follow the foreground or
// background colour take the active colours. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/resources/resource_records.h"

constexpr int32_t gradient_table_limit = 64;
constexpr int32_t builtin_gradient_count = 2;

// Gradients 1..gradient_count: the two built-ins, then the files sorted by name ("ActiveGradient"
// is active_gradient of app/config/settings_app.h).
extern std::vector<tgradientrecord> gradient_table;
extern int32_t gradient_count;
inline tgradientrecord& gradient_at(int32_t n) { return gradient_table[static_cast<size_t>(n - 1)]; }

// Builds the built-ins, reads the ".grd" files of resource_folders[folder_gradients], sorts them,
// clamps active_gradient and refreshes the colours.
void init_gradients();
// Every stop whose source is the foreground or the background colour takes that colour's RGB.
void refresh_gradient_colors();
// Reads one ".grd" file: its name line, its stop-count line and at most 16 stop lines (position,
// red, green, blue and transparency in fixed three-character columns; a line of exactly 21
// characters names its source in the last one, "F" or "B" in either case). False when the file
// cannot be opened.
bool read_gradient_file(std::string_view path, tgradientrecord& gradient);
// One stop line as read_gradient_file takes it.
tgradientstop parse_gradient_stop(std::string_view line);
