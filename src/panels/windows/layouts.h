// Window layouts: the arrangement of the floating panels (which are open, where, on which workspace,
// docked or not) saved into ".lay" files and loaded back from a chosen file or from the list that
// the start-up builds (layout_table, app/resources/library_lists.h). A layout file is "[GavroLayout]",
// an empty line and one "Key=value" line per placement, in layout_keys' order, every line ended by
// CR LF. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// One placement as a layout line holds it: workspace (0 all), open and docked flags (true/false),
// the client rectangle.
struct tlayoutvalue {
  int32_t workspace;
  bool open, docked;
  int32_t x1, y1, x2, y2;
};

constexpr int32_t layout_key_count = 17;
// The keys in the order the file lists them.
extern const char* const layout_keys[layout_key_count];

// The value text: workspace in 2 digits, "1"/"0" open, "1"/"0" docked, then x1, y1, x2, y2 in 4
// characters each, zero-filled on the left in front of everything (a sign included: -12 gives
// "0-12"); a number wider than its field keeps all its digits and pushes the later fields on.
std::string layout_value_text(const tlayoutvalue& v);
// Reads a value at its fixed positions: a group that is not a number reads 0, a flag is on only
// for "1"; characters missing at the end (an empty value included) read as "0".
tlayoutvalue parse_layout_value(std::string_view value);

// The whole file of the panels as they stand now.
std::string layout_file_text();
// Writes it to path (through a temporary file): false when it could not be written.
bool write_layout_file(std::string_view path);
// Reads path and applies it to the panels: false, with nothing changed, when it cannot be read.
bool apply_layout_file(std::string_view path);
// Adds a saved layout's name to the list, kept sorted by bytes: nothing when it is listed already
// or the list is full.
void add_layout_name(std::string_view name);

// The Settings menu's "Save..." (asks for a file in the user's folder).
void savelayout();
// 0 asks for a file, 1..layout_count loads that entry of the list (from the system folder, else the
// user's); any other index only repaints the desktop.
void loadlayout(int32_t index);
