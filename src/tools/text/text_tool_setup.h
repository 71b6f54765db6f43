// The text tool's set-up: the hooks of the lower units that it fills and its option defaults.
// The canvas dispatch's textedit_hook lies above this unit and is filled by the program entry's
// hand-over with edit_textlayer.
#pragma once

// Fills textedit_state_hook and text_frame_state_hook, the font menus' item painter and preview
// bubble and the font library's pointers to the applied family and the style index, and gives the
// leading its start value 1.
void init_texttool();
