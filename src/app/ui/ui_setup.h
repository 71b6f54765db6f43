// Set-up of the interface library (messages, skin, top bar, text viewer): the one call through which
// the start-up fills every hook that a lower part of the library, or the GUI library, leaves to a
// higher part of it. Called once, before the configuration is read. GUI thread only.
#pragma once

void ui_setup();

// The interface library's built-in pictures (ui_pictures.h) given to the units that show them: the
// message kinds' pictures and icons and the wait box's hourglass. The start-up's built-in pictures
// step calls it once the video mode is set; free_ui_pictures frees what it decoded.
void load_ui_pictures();
void free_ui_pictures();
