// The "Print" dialog with its "General" and "Page preview" tabs, the separate "Page preview"
// window, their page painter, and the job that the dialog's OK button sends. GUI thread only.
#pragma once
#include <cstdint>

// Opens the "Print" dialog for an image; with no printers it says so and opens nothing.
void print_image(int32_t image);
// Opens the "Page preview" window for an image.
void print_preview(int32_t image);
// Draws the page and the image's place on it into the rectangle.
void update_print_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The dialog's Cancel (and close button) and OK.
void print_close();
void print_ok();
// Sends the image as a one-page document to the table's printer (1-based). False when nothing was
// sent: a printer not in the table, a job the printing system refused (said so), a document the
// user stopped.
bool print_job(int32_t printer, int32_t image);
// The image's rectangle on a page drawn into (x1, y1)-(x2, y2), whole, not cut to it.
void print_preview_image_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& ix1, int32_t& iy1,
                              int32_t& ix2, int32_t& iy2);
