// The tip of the day: a small window with one of the built-in hints, "Previous" and "Next" buttons
// and the "Show on startup" check box ("ShowTipsOnStartup"). The hint shown is tip_index
// ("ActiveTip", app/config/settings_panels.h), which the configuration stores advanced by one at
// exit, so that every run starts with the following hint. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t tip_count = 48;
constexpr int32_t tip_line_limit = 32;
constexpr int32_t tip_line_width = 245;

// The hints 1..tip_count (entry 0 is empty), untranslated.
extern const char* const tip_texts[tip_count + 1];
// The window, 0 while closed.
extern int32_t tip_window;
// The lines of the hint shown.
extern std::vector<std::string> tip_lines;

// The hint's lines, each at most tip_line_width wide by width(): a line that would grow wider is
// broken at its last blank (the blank dropped), or before the character when it holds none; at
// most tip_line_limit lines, the rest of a longer hint is left out.
std::vector<std::string> wrap_tip(std::string_view text, int32_t (*width)(std::string_view));
// The client height for so many lines: 130 below 3 lines, else 15 per line + 85.
int32_t tip_client_height(int32_t lines);

// Opens the window, or restores it when minimised and activates it when it exists.
void opentips();
// Builds the window for tip_index: with create a new window, else the existing one rebuilt in place
// at the height its new hint needs, the strip it no longer covers repainted.
void generatetip(bool create);
// The buttons and the close box.
void tip_previous();
void tip_next();
void tip_close();
