// Workspaces: every window belongs to one workspace (1..workspace_count) or to all of them (0), and
// only the windows of the current one are drawn, hit, arranged and listed in the task bar.
// `current_workspace` is kept with the window table (gui/windows/window_table.h) and `workspace_count`
// with the GUI settings (gui/surface/gui_settings.h). GUI thread only.
#pragma once
#include <cstdint>

// Makes workspace n current, repaints the desktop and activates the front window now shown, or
// leaves no active window when the workspace has none. Numbers outside 1..workspace_count are
// ignored: no window could ever be moved to such a workspace, so switching there would only hide
// every window.
void switch_workspace(int32_t n);
// Activates the front window the desktop shows, or leaves no active window when it shows none: the
// focus may not stay on a window that was moved off the current workspace.
void activate_top_window();
