// Set-up of the GUI library: the one call through which the start-up fills every hook that a lower
// part of the library leaves to a higher one (object painting and click replay for the window
// table, moving and resizing for the click dispatch, pop-up menus, the line editor, and the text
// blocks, lists, colour and grid pop-ups of the window objects, and the focused window of the
// readiness report). Called once, before the first
// window is shown. GUI thread only.
#pragma once

void gui_setup();
