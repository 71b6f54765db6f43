// New documents: the "New file" dialog with its three pages ("Image", "Animation" and, when
// templates were loaded, "Template"), the globals that describe the next new document (shared with
// the Image size dialog, the clipboard's paste-as-new and the opening of files), and the creation
// of images, animations and template images with their image windows. The dialog is modal but
// does not wait: image_new builds and shows it and returns; OK closes it and then creates. GUI
// thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "os/shortstr.h"

struct tmenurecord;

// ---- The next new document ----

// Size in pixels (1..16000; "ImageX" and "ImageY" keep them between runs) and resolution.
extern int32_t newimage_width, newimage_height, newimage_dpi;
// Unit items of the width and height fields: 1 pixels, n + 1 unit record n of units_table.
extern int32_t newimage_widthunit, newimage_heightunit;
// 1 "Background" (the background colour), 2 "White paper", 3 "Transparent".
extern int32_t newimage_content;
// 1 "Grayscale", 2 "RGB Color", 3 "CMYK Color", 4 "CIE Lab Color", 5 "HDR Color".
extern int32_t newimage_model;
// "Total frames:" (1..32767) and "Default timing:" (1..30, shown and kept, not used) of the
// Animation page.
extern int32_t newimage_frames, newimage_timing;
extern string255 newimage_name;

// ---- The dialog ----

extern int32_t newimage_window;      // 0 while closed
extern int32_t newimage_page;        // title tabs: 1 Image, 2 Animation, 3 Template
extern int32_t template_selected;    // row of the template list, 0 none
extern tmenurecord* content_menu;    // built at each opening, freed when the dialog closes
extern tmenurecord* model_menu;

// Opens the dialog (the File menu's "New", the info bar's New button through new_image_proc).
void image_new();
// OK of the Image, Animation and Template pages.
void app_new();
void app_newanimation();
void app_newtemplate();
// Cancel, and the dialog's close procedure: closes the dialog and frees both menus.
void newimage_cancel();
// The memory field's paint procedure. It first brings the size fields into step (the chosen unit's
// value becomes pixels, clamped to 1..16000, and every other unit follows the pixels); a degenerate
// rectangle (x1 = x2 and y1 = y2) stops there, so paint_image_memory(0, 0, 0, 0) only does that.
void paint_image_memory(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The Template page: list rows, the selected template's description and its size with units.
void paint_templaterow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row);
void updatetemplate(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void updatetemplate2(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Builds the open dialog's controls anew (their unit pages point into units_table, which the units
// editor grows and shrinks); nothing while the dialog is closed.
void newimage_units_changed();

// ---- Shared with the tests ----

// Bytes a document takes: width x height x bytes per pixel of the model x frames, in 64 bits.
int64_t newimage_memory_size(int32_t width, int32_t height, int32_t model, int32_t frames);
// "2b", "39.1kB", "1.5Mb": bytes below 1024, else kilobytes below 1048576, else megabytes, with one
// decimal.
std::string memory_size_text(int64_t size);
// The document's name: the name given, with ".gv" appended when it holds no '.'.
std::string newimage_document_name(std::string_view name);
// A template's width or height as the Template page shows it: the number followed by its unit's
// first sign ("210mm"); pixels and units the table does not hold show the number alone.
std::string template_size_text(int32_t value, int32_t unit);
// A unit item the table does not hold (below 1 or beyond units_count + 1) is pixels.
int32_t valid_unit_item(int32_t item);
