// Two small services of the plug-in host. The memory stream lets a format plug-in write its file
// into host memory instead of a file and read it back (operations pcmd_write_stream and
// pcmd_read_stream): the web optimiser learns the encoded size of a slice from it and decodes a
// lossy result again for its preview. Options copies keep a plug-in's options items beyond the next
// reset_plugin_api, for the web formats, slices, the effect dialog and repeated runs.
//
// One stream exists at a time. Sizes and positions are 64-bit; the block grows geometrically. The
// size grows by the count of every write, also after a seek back: plug-ins write front to back.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "image/records/image_records.h"
#include "os/shortstr.h"

extern uint8_t* memstream_buffer;  // nil while empty and in counting mode
extern int64_t memstream_capacity;  // bytes allocated
extern int64_t memstream_size;      // bytes written so far; readable after the close
extern int64_t memstream_position;
extern int32_t memstream_counting;  // -1: writes only advance size and position

// A new empty stream (an earlier block is freed), storing or counting.
void memstream_open();
void memstream_open_counting();
// The host record's stream procedures.
void memstream_write(const void* source, int64_t count);
// Reads up to count bytes at the position; nothing in counting mode or without a block.
void memstream_read(void* destination, int64_t count, int64_t* count_read);
// Taken only for 0 <= position < size.
void memstream_seek(int64_t position);
// Frees the block and sets the position to 0; the size stays.
void memstream_close();

// An options copy: 32 slots, each with its own values array of 75 (the 25 cells of three values of a
// 5 x 5 matrix, the largest item).
constexpr int32_t option_copy_slots = 32;
constexpr int32_t option_copy_values = 75;

// Copies at most 32 items with at most 75 values each into destination (made, zeroed, when nil;
// arrays there are reused, so repeated copies allocate nothing); a longer item keeps its first 75
// values and says so. A drop-down keeps its own list, none in a new copy (option_arrays.h).
void copy_option_items(const toptionitem* source, int32_t count, toptionitem*& destination);
// Frees a copy made by copy_option_items with its lists; destination := nil.
void free_option_copy(toptionitem*& copy);

// Value i of an item; 0 for a value the item does not have.
intptr_t option_value(const toptionitem& item, int32_t i);
// Sets value i of an item; nothing for a value the item does not have.
void set_option_value(toptionitem& item, int32_t i, intptr_t value);
// The counted text (a length byte and at most 32 characters) that a text32 item keeps in its values
// array itself, read and written within the array's size.
string255 option_text32(const toptionitem& item);
void set_option_text32(toptionitem& item, std::string_view text);
// Radio items with the same group key (value 1) that follow one another form one group, whose
// selection is value 2 of its first item. Per item: the index of its group's first item, -1 for
// items that are not radio buttons.
std::vector<int32_t> option_radio_groups(const toptionitem* items, int32_t count);

// What a window's controls edit of one options item: int32 copies of its values (at least four; a
// check box -1 or 0) and its text (the 32-character text, or the text a 256-character item points
// to).
struct toptionedit {
  std::vector<int32_t> values;
  string255 text;
};
toptionedit load_option_edit(const toptionitem& item);
// Writes the copies back into the item, sign-extended; a radio item writes its group's selection
// (value 2) only as its group's first item.
void store_option_edit(toptionitem& item, const toptionedit& edit, bool group_first);
