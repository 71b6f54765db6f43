// The clipboard window ("Clipboard", a floating tool window): the list of clipboard buffers on its
// "Buffers" page (a thumbnail, name, kind, depth, size and memory a row; a click makes a row
// current) with buttons that paste the current buffer into the active image, paste it as a new
// image or delete it, and a larger preview of the current buffer on its "Preview" page. The list
// painter and the three actions also serve the Layers window's Clipboard tab, and the thumbnail
// painter draws the Edit menu's "Buffers" items. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

struct tmenurecord;
struct tclipboardrecord;

constexpr int32_t clipboard_row_height = 28;

// The window's number, 0 while closed.
extern int32_t clipboard_window;
// 1 "Buffers", 2 "Preview".
extern int32_t clipboard_tab;
// The list's scroll offset in pixels (shared with the Layers window's Clipboard tab) and its
// largest value, recomputed by every paint of the list.
extern int32_t clipboard_scroll;
extern int32_t clipboard_scroll_max;

// Opens the window, or undocks it when it is open and docked.
void clipboard_open();
// Keeps the window's rectangle ("ClipboardWindow") and closes it.
void closeclipboard();

void paint_clipboard_list(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// x, y relative to the list area.
void click_clipboard_list(int32_t x, int32_t y);
void paint_clipboard_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Buffer n's thumbnail in the rectangle; with a menu (the Edit menu's "Buffers") also the item's
// caption, its memory and time, and the marker of the current buffer.
void paint_clipboard_entry(tmenurecord* menu, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The three actions; each needs a valid current buffer (the paste also a current image).
void paste_current_buffer();
void paste_current_buffer_newimage();
void delete_current_buffer();

// 8-bit CMYK to RGB.
void clipboard_cmyk_to_rgb(int32_t c, int32_t m, int32_t y, int32_t k, int32_t& r, int32_t& g, int32_t& b);

// ---- The pieces the painters share ----

// The smallest step l >= 1 at which a width x height buffer fits an area of area_width x
// area_height pixels (width div l and height div l).
int32_t clipboard_preview_step(int32_t width, int32_t height, int32_t area_width, int32_t area_height);
// The list row's two lines: "name, kind[/16bit|/32bit]" and "[profile, ]WxH, memory kb".
std::string clipboard_kind_text(const tclipboardrecord& b);
std::string clipboard_first_line(const tclipboardrecord& b);
std::string clipboard_second_line(const tclipboardrecord& b);
// The mean of two pixels of the buffer as R, G, B and transparency, by the buffer's kind.
void clipboard_pixel_rgbt(const tclipboardrecord& b, const uint8_t* p1, const uint8_t* p2, uint8_t rgbt[4]);
