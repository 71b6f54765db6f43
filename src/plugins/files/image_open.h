// Opening images: image_open turns files into open images through their format plug-ins. It lets
// the user choose one or several files (or opens the one named by the file selector's variables),
// picks the format by the file's extension, reads each file into a fresh image slot, checks what
// the plug-in left there, and builds the image window. Numbered frame files can be loaded as one
// animation; a plug-in may ask for another file to be opened instead (a hand-over file it wrote
// into the private temporary folder, deleted once read); photos are turned by their EXIF
// orientation; the recent-files list remembers what was opened. The start-up installs image_open
// as the open-image procedure (File > Open, dropped files, the command line, the image browser,
// revert). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Opens files. show_dialog: run the file selector first; otherwise open file_selector_dir +
// chosen_file. interactive: messages, the frame question, progress, recent files and the window
// are wanted (the image browser's thumbnail loader passes false and reads the pixels itself).
// redraw: draw the new window at once. format_number: a 1-based index into plugin_formats that
// replaces the choice by extension (0 normally). The result is the slot that received the last file
// read, 0 when none was taken; its in-use flag is 0 after a failed read. For frame files it is the
// animation.
int32_t image_open(bool show_dialog, bool interactive, bool redraw, int32_t format_number);

// Reads folder/name into a fresh slot without any message, window, progress, recent-files entry or
// change of the file selector's variables (the thumbnail loader and the file selector's preview
// read through it, honouring thumbnail_request). The slot in use, or 0 when the read failed (the
// slot is then already given back). The caller releases the slot (release_image_slot).
int32_t image_open_path(std::string_view folder, std::string_view name);

// Turns the image by its EXIF "Orientation": 6 clockwise, 8 counter-clockwise, through the image
// commands' turn hooks without an undo step; other values change nothing.
void exif_autorotate(int32_t image);

// ---- Recent files ----

// Moves an entry with the same file name to the top with the new path, or pushes a new entry in at
// the top (the ninth is dropped).
void add_recent_file(std::string_view name, std::string_view path);
// Opens entry n (1..9): its path goes into the file selector's variables and image_open runs.
void open_recent_file(int32_t n);

// ---- Revert ----

// File > Revert: closes the image without the save question and opens its file again in a window
// of the old size and place; nothing when an effect still runs on it.
void revert_image(int32_t image);
