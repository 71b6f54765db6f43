// The "Quick Zoom" tool window: a small magnifier of the picture around the pointer, with a
// "Zoom" tab showing the magnifier and an "Options" tab with its factor, grid type and display
// switches (shared with the navigator's Zoom page). Its place and open state are kept in the
// configuration ("ZoomWindow"). GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// The window (0 while closed) and its title-tab variable (1 "Zoom", 2 "Options").
extern int32_t quick_zoom_window;
extern int32_t quick_zoom_tab;
// The magnifier's settings: "Zoom value:" (1..32), the grid type with its menu (built by the image
// commands' set-up; nil shows an empty list), "Display cursor position" and "Display current zoom".
extern int32_t magnifier_zoom;
extern int32_t magnifier_grid;
extern tmenurecord* magnifier_grid_menu;
extern int32_t magnifier_show_position;
extern int32_t magnifier_show_zoom;

// Opens the window, or undocks it when it is open and docked.
void openquickzoom();
