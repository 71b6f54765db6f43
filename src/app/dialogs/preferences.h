// The "Preferences" window: eight pages whose controls write straight into the configuration's
// globals while the user changes them. "Apply" also does what a change needs (the spelling
// language, the memory limit, the checkerboard rows, the Tools window); "Cancel" and the close
// button only close. "Reset" replaces the configuration file by the shipped "config.def" and ends
// the program at once, saving nothing. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

struct tmenurecord;

constexpr int32_t preferences_page_count = 8;

extern int32_t preferences_window;  // 0 while closed
extern int32_t preferences_page;    // 1..8, 1 at every opening
extern tmenurecord* background_menu;  // "Default", "Lighter", "Mixed", "Custom colors"
extern tmenurecord* dictionary_menu;  // the dictionaries' display names
extern int32_t dictionary_choice;     // 0 none

// Builds and shows the window and returns at once (it is modal; the main loop serves it).
void gavro32_configuration();
// Paints row 1..8 of the page list.
void updateconfigitem(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row);
// The Editing page's preview of the checkerboard chosen.
void preview_background(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void preferences_apply();
void preferences_cancel();
void resetconfig();

// "config.def" in the program folder.
std::string default_configuration_path();
// How a reset went: 0 copied (the program then ends), or the message shown.
enum tresetresult : int32_t { reset_copied, reset_no_defaults, reset_not_writable, reset_io_error };
// Replaces configuration_path by "config.def" (through a temporary file, so a failed copy keeps the
// old file) and says how it went; shows nothing.
tresetresult reset_configuration_file();
// The message a reset that failed shows; empty for reset_copied.
std::string reset_message(tresetresult result);
