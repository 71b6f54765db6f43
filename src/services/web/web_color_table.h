// The colour table of the current slice as the Web tools window edits it: adding, changing and
// deleting entries, making one transparent, and shifting every colour to the web-safe grid with
// duplicates removed. An edit makes the slice's palette Custom; the commands then optimise again.
// Also the browser preview. GUI thread only.
#pragma once
#include <cstdint>

struct tslicerecord;

// Menu entries of the table's right-click menu that are greyed for a palette of count entries and
// a click on an entry (on_entry) or beyond the last one.
struct tcolortablegrey {
  bool add, change, remove, export_table;
};
tcolortablegrey color_table_greyed(int32_t count, bool on_entry);

// The edits on a slice's palette. Add inserts at index when 0 < index < new count, else appends;
// nothing on a full palette. Change and delete need an entry at index. Each returns whether the
// palette changed (then the palette choice is Custom).
bool color_table_add(tslicerecord& s, int32_t index, uint8_t r, uint8_t g, uint8_t b);
bool color_table_change(tslicerecord& s, int32_t index, uint8_t r, uint8_t g, uint8_t b);
bool color_table_delete(tslicerecord& s, int32_t index);
bool color_table_make_transparent(tslicerecord& s, int32_t index);
// One channel on the web-safe grid: 0..21 to 0, 22..50 to 51, above that to the nearer multiple of
// 51 with the upper one from the lower one + 25.
uint8_t web_safe_channel(uint8_t v);
// Every colour entry (the transparent one excepted) to the grid, then later duplicates removed.
void color_table_web_safe(tslicerecord& s);
// Entries whose channels are all multiples of 51.
int32_t color_table_web_safe_count(const tslicerecord& s);

// The current image optimised and its page shown in the web browser.
void browser_preview();
