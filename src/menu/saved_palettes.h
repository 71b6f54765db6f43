// The reopening of the floating windows at start-up, after the skin is applied: the status bar is
// drawn, then the info bar and the Tools window, which always open, then the Texture preview, Quick
// Zoom, Layers, Tool options, Brushes, Patterns, Navigator, clipboard, Colors and Workspaces windows
// that were open at the last exit, each docked again when it was docked. The animation controls and
// the web tools reopen through their own openers once those are built. The placements of the closed
// ones, and those of the custom colour picker and the help assistant, become the client rectangles
// their owners build their windows from.
#pragma once

#include "gui/surface/gui_settings.h"

void open_saved_palettes();
// Whether the placement's window is one this program opens (the Tools window, and those reopened
// above), so that the configuration writes the placement from the window, closed when the user
// closed it. The configuration's tool_windows_managed_hook.
bool saved_window_managed(const twindowplacement& placement);
