// What the parts of the file selector share: the preview of the advanced view and the steps that
// follow a change of folder. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/dialogs/file_selector.h"

// The preview picture (nil when none), what the hook reported with it, and the entry it shows.
extern timagebuffer* preview_picture;
extern tpreviewinfo preview_info;
extern int32_t previewed_entry;

// Reads file_selector_dir anew: nothing selected, the list at its top, the tree (advanced view)
// opened along the folder; nothing is redrawn.
void read_folder_anew();
// Reads the folder anew and shows it from its top with nothing selected; in the advanced view the
// tree opens along it.
void show_folder_anew();
// Redraws the selector's window (nothing while it is closed).
void redraw_selector();
// Makes the folder the list's folder when its path fits and it can be read; false otherwise.
bool enter_folder(std::string_view folder);

// The drive list: the item that stands for a drive index (0 when none) and the drive of an item
// (-1 when none).
int32_t drive_item_of(int32_t drive);
int32_t drive_of_item(int32_t item);

// ---- The window and its parts ----

// What the last click on one of the dialog's buttons asked for; the loop acts on it after the
// click has been handled.
enum class tselectoraction { none, ok, cancel, remove, rename, make_folder, recent, switch_view };
extern tselectoraction selector_action;
// Set when the dialog has its answer.
extern bool selector_done;

// The drive list of the selector.
void build_drive_menu();
void free_drive_menu();
// Creates the window at its remembered place (or the first one) with all its objects; 0 when no
// window slot is free.
int32_t create_selector_window(std::string_view title);
// The window narrowed by the tree column before switchview widens it again.
void narrow_for_standard_view();
// The preview area of the advanced view as last painted.
bool preview_area_contains(int32_t x, int32_t y);
void preview_area_size(int32_t& width, int32_t& height);

// ---- Actions ----

// OK: a typed name of an existing folder (relative to the list's folder or from "/") opens it and
// empties the field; a typed name holding "/" is a path whose folder must exist (else a message and
// the dialog stays); the folder goes into the history and the dialog ends.
void finish_with_ok();
// True when the last key that reached the program was Return or the keypad's Enter (callers clear
// last_key_event before the step they ask about).
bool ended_by_return();
void make_folder_dialog();
void rename_dialog();
void delete_selected();
// The "Recent" menu at the mouse: the chosen history folder becomes the list's folder.
void recent_menu();
