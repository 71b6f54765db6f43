// The window menu of one window (restore, move, resize, minimise, maximise, workspaces, close),
// opened from its task button or its title bar, and the left click on a task button.
// GUI thread only.
#pragma once
#include <cstdint>

// mode 0 with window 0: a left click on the task button under the mouse. Otherwise the window
// menu for the window (window 0: the one whose task button is under the mouse); upward -1 opens
// it upwards.
void miniwinmenu(int32_t mode, int32_t window, int32_t upward);
