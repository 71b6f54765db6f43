// The printer table and the print settings that the Print dialog, the page preview and the print
// job share, and the table's filling from the printing system. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

struct tmenurecord;

// One printer of the table.
struct tprinterrecord {
  string255 name;
  string255 unused;      // stays empty
  string255 port;        // the printer's device address
  uint32_t attributes;   // the printing system's printer-type bits
  int32_t color;         // -1: the printer prints colour, 0: black only
};

// The table: printer_count entries, nil while empty. Filled once on demand, freed at shutdown.
extern tprinterrecord* printer_list;
extern int32_t printer_count;

// Print settings; init_print sets the defaults.
extern int32_t printer_choice;      // 1-based index into the table
extern int32_t print_quality;       // 1 "Draft" .. 4 "High", 5 "Custom..."
extern int32_t print_dpi;           // the resolution of "Custom...", 72..2400
extern int32_t print_orientation;   // 1 portrait, 2 landscape
extern int32_t print_paper;         // 1 A4, 2 A5, 3 Envelope DL, 4 custom format
extern int32_t print_custom_width;  // millimetres, 0..500
extern int32_t print_custom_height;
extern int32_t print_color_mode;    // 1 black and white, 2 colour
extern float print_scale;           // percent, 1..200
extern int32_t print_left;          // points from the page's left edge, 0..600
extern int32_t print_top;           // points from the page's top edge, 0..900
extern string255 print_port;
extern int32_t print_port_setting;
extern int32_t print_image_number;
extern tmenurecord* quality_menu;
extern tmenurecord* printer_menu;
extern int32_t print_window, preview_window;
extern int32_t print_tab;           // 1 "General", 2 "Page preview"

constexpr int32_t quality_custom = 5;
// The most dots per inch of each quality item ("Custom..." uses print_dpi).
int32_t quality_dpi(int32_t quality);

// Builds the quality list and sets the defaults.
void init_print();
// Fills the table with every printer the printing system reports (nothing changes when it cannot
// be asked); the result is always -1.
int32_t enum_printers();
// The table's filling as the library lists call it.
void enum_printers_proc();
// Releases the table.
void free_printers();
// The table's size and names (1-based) for System information and Preferences, the table filled
// first.
int32_t printer_table_count();
string255 printer_table_name(int32_t printer);
