// The hooks of the program's own windows (see dialog_hooks.h).
#include "app/dialogs/dialog_hooks.h"

// Gives storage to the pointers through which this layer reaches units above it without depending
// on them. They are constant-initialised to null before any dynamic initialiser runs, so reading
// one early gives null, and callers must test before use.
void (*draw_workspace_preview_hook)(int32_t workspace, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
// Points at the owner's menu pointer, not at the menu, so a menu the owner replaces later is still
// found.
tmenurecord** browser_menu_ptr = nullptr;
int32_t* browser_choice_ptr = nullptr;
int32_t (*tablet_device_count_hook)() = nullptr;
string255 (*tablet_device_name_hook)(int32_t device) = nullptr;
int32_t* tablet_device_ptr = nullptr;
int32_t* tablet_mapping_ptr = nullptr;
float* tablet_max_pressure_ptr = nullptr;
int32_t (*scanner_source_count_hook)() = nullptr;
string255 (*scanner_source_name_hook)(int32_t source) = nullptr;
int32_t (*printer_count_hook)() = nullptr;
string255 (*printer_name_hook)(int32_t printer) = nullptr;
void (*profile_counts_hook)(int32_t& loaded, int32_t& known) = nullptr;
int32_t (*transform_count_hook)() = nullptr;
int64_t (*clipboard_bytes_hook)() = nullptr;
void (*effect_counts_hook)(int32_t& registered, int32_t& loaded) = nullptr;
int32_t (*file_format_count_hook)() = nullptr;
int32_t (*dictionary_count_hook)() = nullptr;
void (*dictionary_entry_hook)(int32_t n, string255& code, string255& display_name) = nullptr;
