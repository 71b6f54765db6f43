// What the program's own windows of this layer need of the units above them (tool panels,
// layers and clipboard, the plug-in host, colour management, the text tool's spelling, the
// tablet, scanner and printer interfaces): procedure variables and published pointers,
// nil until the owner's set-up fills them. A nil hook reads as nothing: no devices, counts of 0,
// no dictionaries, no owner. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

struct tmenurecord;

// ---- Tool panels ----

// A miniature of workspace n in the rectangle, drawn by the status-bar tray. Nil: the tray's
// workspace buttons stay plain. Filled by the tool panels' set-up (panels_setup,
// panels/windows/panels_setup.cpp) with draw_workspace_preview.
extern void (*draw_workspace_preview_hook)(int32_t workspace, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The browser list shared with the info bar and the Tool options window, and its chosen item,
// offered on the Preferences page "Other". Nil: an empty list. Filled by the tool panels' set-up
// (panels_setup, panels/windows/panels_setup.cpp) with browser_menu and preview_browser.
extern tmenurecord** browser_menu_ptr;
extern int32_t* browser_choice_ptr;

// ---- Tablet, scanner and printers ----

// The tablet devices' count and names (1-based), the chosen device, the mapping (1 whole screen,
// 2 document window) and the largest pressure the tablet reports. Nil: no devices, the pop-up's own
// values. Filled by the tablet input only while it watches a pen (wintab_init,
// services/devices/tablet.h).
extern int32_t (*tablet_device_count_hook)();
extern string255 (*tablet_device_name_hook)(int32_t device);
extern int32_t* tablet_device_ptr;
extern int32_t* tablet_mapping_ptr;
extern float* tablet_max_pressure_ptr;
// The scanner sources' count and product names (1-based). Nil: none. Filled by the scanner input's
// set-up (devices_setup, services/devices/devices_setup.cpp) with scanner_source_count and
// scanner_source_name (services/devices/scanner.h).
extern int32_t (*scanner_source_count_hook)();
extern string255 (*scanner_source_name_hook)(int32_t source);
// The printers' count and names (1-based), the list filled first. Nil: none. Filled by printing's
// set-up (print_setup, services/print/print_setup.cpp) with printer_table_count and
// printer_table_name.
extern int32_t (*printer_count_hook)();
extern string255 (*printer_name_hook)(int32_t printer);

// ---- Counts for System information ----

// Colour profiles loaded (with a handle) and known, and cached colour transforms. Nil: 0. Filled
// by colour management's set-up (init_proc4, color/color_setup.cpp).
extern void (*profile_counts_hook)(int32_t& loaded, int32_t& known);
extern int32_t (*transform_count_hook)();
// Bytes of the internal clipboard's buffers as System information counts them (kind 1 two bytes a
// pixel, kind 3 four). Nil: 0. Filled by the layers unit's set-up (init_proc1,
// layers/window/layers_setup.cpp).
extern int64_t (*clipboard_bytes_hook)();
// Registered effects and how many have their library loaded; registered file-format plug-ins.
// Nil: 0. Filled by the program entry's hand-over (hand_over_to_startup,
// program/composition_root.cpp) from the plug-in host's tables.
extern void (*effect_counts_hook)(int32_t& registered, int32_t& loaded);
extern int32_t (*file_format_count_hook)();

// ---- Spelling ----

// The spell checker's dictionaries: their count and, for 1-based n, the language code and the
// display name. Nil: none. Filled by the program entry's hand-over (hand_over_to_startup,
// program/composition_root.cpp) from the text tool's spelling (tools/text/spelling.h).
extern int32_t (*dictionary_count_hook)();
extern void (*dictionary_entry_hook)(int32_t n, string255& code, string255& display_name);
