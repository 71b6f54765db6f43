// Settings of the GUI library that the configuration file keeps: the workspaces, how windows and
// menus move and appear, the file selector's and folder chooser's remembered state, and the main
// window's position. The configuration reads them at start-up and writes them at exit; the
// Preferences dialog edits them while the program runs. The screen's own settings (full screen and
// the windowed size) stay with the screen unit (gui/surface/screen.h). Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// A colour as the configuration file holds it: three integers "r,g,b" (normally 0..255 each).
struct tcolorsetting {
  int32_t red, green, blue;
};

// Where a tool window was when the program last ended: its outer rectangle, whether it was open
// and docked, and its workspace (1 when never stored). `window` is the window's number while it is
// open, kept by the code that opens and closes it; 0 while closed. The configuration writes the
// live window when `window` is set, else these stored values.
struct twindowplacement {
  int32_t x1, y1, x2, y2;
  int32_t open;
  int32_t docked;
  int32_t workspace;
  int32_t window;
};

// "Workspaces": the number of workspaces (9 by default).
extern int32_t workspace_count;
// "SmoothMovement": windows follow the mouse solidly while moved and resized.
extern int32_t smooth_movement;
// "MenuAnimation": pop-up menus open animated.
extern int32_t menu_animation;
// "WindowAnimation" and "WindowAnimationType": the opening effect of windows and its kind.
extern int32_t window_animation;
extern int32_t window_animation_type;
// "RealTimeDithering": dithering of the screen output at 8, 15 and 16 bits.
extern int32_t realtime_dithering;
// "DockThumbnails": image thumbnails in the task bar.
extern int32_t dock_thumbnails;
// "UseCustomDialogs": the desktop's own open and save dialogs replace the file selector.
extern int32_t use_custom_dialogs;

// "WindowPosX", "WindowPosY": the main window's position, used when the video mode is set again.
extern int32_t window_pos_x, window_pos_y;

// File selector: "BrowserDirectory", "FileManagerView" (1 standard, 2 advanced), "FileManagerPreview",
// "ShowHiddenFiles", "ShowBackupFiles", "HilightFilesColor", the folder history "UsedPath1".."UsedPath10"
// (most recent first) and the window's placement "FileManager".
extern string255 file_selector_dir;
extern int32_t file_manager_view;
extern int32_t file_manager_preview;
extern int32_t show_hidden_files;
extern int32_t show_backup_files;
extern tcolorsetting hilight_files_color;
constexpr int32_t used_path_count = 10;
extern string255 used_paths[used_path_count];
extern twindowplacement file_manager_placement;

// Folder chooser: the folder history "BrowsePath1".."BrowsePath10" and its size, "DirBrowserXsize"
// (the right panel's width; 0 is read as 427) and "DirBrowserYsize".
constexpr int32_t browse_path_count = 10;
extern string255 browse_paths[browse_path_count];
extern int32_t dir_browser_width;
extern int32_t dir_browser_height;
