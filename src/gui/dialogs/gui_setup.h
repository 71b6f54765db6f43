// Set-up of the GUI library: the one call through which the start-up fills every hook that a lower
// part of the library leaves to a higher one (object painting and click replay for the window
// table, moving and resizing for the click dispatch, pop-up menus, the line editor, and the text
// blocks, lists, colour and grid pop-ups of the window objects, and the focused window of the
// readiness report). Called once, before the first
// window is shown. GUI thread only.
#pragma once

void gui_setup();

// The GUI library's built-in pictures (gui/draw/gui_pictures.h) given to the units that show them:
// the question boxes' picture, and the radio, check-box and document title pictures decoded at the
// screen's depth (picture_key_color then their key). The start-up's built-in pictures step calls it
// once the video mode is set; free_gui_pictures frees what it decoded.
void load_gui_pictures();
void free_gui_pictures();
