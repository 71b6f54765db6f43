// The reopening of the floating windows at start-up, after the skin is applied: the status bar is
// drawn, then the info bar and the Tools window, which always open, then the Quick Zoom, Layers and
// clipboard windows that were open at the last exit, each docked again when it was docked. The other
// tool windows stored as open reopen through their own openers once those are built.
#pragma once

void open_saved_palettes();
