// Hooks through which the configuration reaches work that belongs to other units: the later
// start-up steps (translation, interface font, video), the recent-fonts list, the brush-effect kinds,
// the window table and the skin's frame, and the program's fatal exit. Each is a plain function
// pointer, nil until the owning unit's set-up stores its routine; a nil hook leaves its step out as
// each comment says.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/gui_settings.h"
#include "os/shortstr.h"

// Ends the program during start-up: the text in the error box, the video shut down when it is up,
// then the program ends. Nil: the configuration does the same itself (error_box, etolvan_shutdown,
// exit code 1). When the procedure returns (only tests let it), analyzepath returns false. Filled by
// the start-up (app/run/startup.cpp) with fatal_error.
extern void (*fatal_error_proc)(std::string_view text);

// Translates the string table from the catalogue at path. Nil: the built-in texts stay. Filled by
// the start-up (app/run/startup.cpp).
extern void (*load_catalogue_hook)(std::string_view path);
// The GUI library's defaults, given before the file's values are read. Nil: nothing. Filled by the
// start-up (app/run/startup.cpp).
extern void (*desktop_init_hook)();
// Loads the interface font and its Unicode table from path; false when it cannot. Nil: no font is
// loaded and the start-up goes on. Filled by the start-up (app/run/startup.cpp).
extern bool (*load_interface_font_hook)(std::string_view path);
// Starts the interface after the settings are read: installs the screen-resize handler, starts the
// media layer, sets the video mode and shows the splash. Nil: nothing. Filled by the start-up
// (app/run/startup.cpp).
extern void (*start_video_hook)();

// The recent-fonts list (at most five family names). The configuration builds the empty list,
// hands "RecentFont5" down to "RecentFont1" to add_recent_font_hook (each goes on top), and at exit
// writes "RecentFont1".."RecentFont10" from recent_font_caption_hook (item 1..10, empty past the
// list's end). Nil add hook: nothing is read; nil caption hook: the keys keep their lines. Filled by
// the program entry's hand-over (hand_over_to_startup, program/composition_root.cpp) with the
// font library's list (app/resources/fonts.h).
extern void (*recent_fonts_menu_hook)();
extern void (*add_recent_font_hook)(std::string_view family);
extern string255 (*recent_font_caption_hook)(int32_t item);

// The number of brush-effect kinds registered; "ToolBrushFX" is clamped to 1..that number.
// Nil: none (the setting reads as 0). Filled by the layers unit's set-up (init_proc1,
// layers/window/layers_setup.cpp).
extern int32_t (*brushfx_count_hook)();

// True when the placement's tool window has an owner that opens it at start-up when it was stored
// as open and keeps the placement's window number while the window is open; the placements of the
// others ("ColorWindow" ... while their panels are missing) are written back exactly as they were
// read, open flags included, as are all of them while this is nil. Filled by the program entry's
// hand-over (hand_over_to_startup, program/composition_root.cpp) with saved_window_managed
// (menu/saved_palettes.h), which knows the windows the start-up reopens.
extern bool (*tool_windows_managed_hook)(const twindowplacement& placement);

// The skin's frame sizes of a window (left, top, right, bottom), which turn a window's outer
// rectangle into its client rectangle. Nil: no frame. Filled by the interface library's set-up
// (ui_setup, app/ui/ui_setup.cpp) with skin_frame_sizes (app/ui/window_geometry.h).
extern void (*window_border_sizes_hook)(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

// An open window as the placement of a tool window needs it.
struct twindowgeometry {
  int32_t x1, y1, x2, y2;   // outer rectangle
  int32_t workspace;
  int32_t docked;           // -1 while docked
  int32_t undocked_width;   // the outer width it had before it was docked
  int32_t desktop_left;     // left edge of the desktop area
};
// Fills geometry for window number w (1..128); false when there is no such open window. Nil: an
// open window is stored from its placement's own values. Filled by the interface library's set-up
// (ui_setup, app/ui/ui_setup.cpp) with table_window_geometry (app/ui/window_geometry.h).
extern bool (*window_geometry_hook)(int32_t window, twindowgeometry& geometry);

// Releases the libraries of the registered plug-ins and brush effects; the last step of
// write_configuration. Nil: nothing. Filled by the plug-in host's set-up (plugin_host_setup,
// plugins/host/plugin_setup.cpp) with free_plugin_libraries.
extern void (*unload_plugin_libraries_hook)();
