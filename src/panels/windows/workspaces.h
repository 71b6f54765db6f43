// The Workspaces window: a small tool window showing every workspace as a miniature of the desktop,
// the current one in the title-bar colour; a click on a miniature switches to that workspace. Its
// number is workspaces_window (render/canvas/image_window_hooks.h), its place the "WorkspaceWindow"
// placement. The miniature painter also serves the status-bar tray's workspace buttons. GUI thread
// only.
#pragma once
#include <cstdint>

// The size of one miniature as the last paint left it, read by the click procedure.
extern int32_t workspace_cell_width, workspace_cell_height;

// Builds and shows the window (nothing while it is open).
void openworkspaces();
// Keeps the client rectangle in the placement and closes the window.
void closeworkspaces();
// The painter and the click procedure of the window's one area (x, y relative to the area).
void paint_workspaces(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void clicked_workspaces(int32_t x, int32_t y);
// A miniature of the desktop's windows of workspace n drawn into the screen rectangle.
void draw_workspace_preview(int32_t workspace, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
