// The splash screen: the picture "splash.dat" (a 32-bit BMP with opacity, 736 x 483) centred on the
// screen while the program starts, with a one-line progress text that each resource library
// updates as it begins to load. It is up from init_progress (inside the configuration's start-up
// step) until close_splash. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

struct tbmpimage;

constexpr const char* splash_file_name = "splash.dat";
// The screen is laid out for a picture of this size.
constexpr int32_t splash_width = 736, splash_height = 483;
// The progress band inside the picture, and where its text starts.
constexpr int32_t splash_band_x1 = 370, splash_band_y1 = 85, splash_band_x2 = 700, splash_band_y2 = 115;
constexpr int32_t splash_text_x = 380, splash_text_y = 95;

extern const tbmpimage* splash_data;
extern int32_t splash_x, splash_y;
extern string255 splash_text;
// -1 while the splash is up.
extern int32_t splash_up;

// Loads "splash.dat" from the program folder; a file that is missing, unreadable or not a picture
// ends the program with "Error initializing splash image in "%s"." (the program folder).
void splash_init();
void splash_free();
// Loads the splash, sets the video mode (its failure ends the program with "Error initializing
// selected video mode."), clears the screen and shows the splash.
void init_progress();
// Shows the text in the splash's progress band; nothing unless the splash is up.
void splash_progress(std::string_view text);
// Ends the splash: arrow pointer, picture freed, the desktop and top bar drawn.
void close_splash();
