// The "tray" at the right end of the status bar: three workspace buttons and a strip of sixteen
// colours from the palette file (setting "Palette", raw red, green, blue triples, at most 1024
// colours), scrolled by two arrows; a right click opens the whole palette in a pop-up. A colour
// clicked becomes the foreground colour. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t palette_capacity = 1024;
constexpr int32_t palette_strip_cells = 16;

// Colours 1..palette_count; colour n is palette_colors[3 (n - 1)] .. + 2.
extern uint8_t palette_colors[palette_capacity * 3];
extern int32_t palette_count;
// The largest first colour of the strip (palette_count - 15; palette_first is "PalettePosition").
extern int32_t palette_first_max;
// The palette pop-up: its window (0 while closed), its scroll position and range in pixels.
extern int32_t palette_popup, palette_popup_scroll, palette_popup_max;

// The file the palette is read from: palette_file itself when it holds a '/', else the file of that
// name in the Gradients folder; the first "%Gavro32%" stands for the program folder.
std::string palette_file_path();
// Reads at most 3072 bytes of the palette file; a missing file leaves the palette empty, silently.
void load_palette_file();

// The status bar's right field (statusbar_hook).
void draw_statusbar_tray();
// A click on the tray at the mouse (the main loop's statusbar_tray_click_hook).
void statusbar_tray_click(bool right);

// Opens the palette pop-up, or closes it when open; then waits until the right button is up.
void palette_popup_toggle();
void paint_palette_popup(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A click at (x, y) relative to the pop-up's colour area.
void click_palette_popup(int32_t x, int32_t y);
void close_palette_popup();
