// The text tool's keyboard layout in use: what a typed key inserts, dead keys that combine with the
// next key, and the Ctrl+Tab cycling of the layouts. The layouts themselves are the ".key" library
// (app/resources/keyboard_layouts.h). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "app/resources/resource_records.h"

// The layout in use, 1..keyboard_layout_count ("Key layout:"), 0 for none: keys go in unchanged.
extern int32_t keyboard_current;

// The layout in use, nil when keyboard_current is outside 1..keyboard_layout_count.
const tkeyboardlayout* keyboard_current_layout();
// The first key of the layout in use whose key code is code, nil when none.
const tkeyrecord* keyboard_entry(int32_t code);
// The code produced by the first key of the layout in use named exactly name, 0 when none. The font
// is not used.
int32_t keyboard_find_name(int32_t font, std::string_view name);
// True for the ten dead-key names ("caron", "acute", ...).
bool keyboard_is_dead_key(std::string_view name);
// The code a dead key and the next key's full code give together: the key named by that character
// followed by the dead key's name ("e" and "acute": "eacute"); a dead caron with no such key tries
// the circumflex and then the dieresis form. 0 when nothing matches.
int32_t keyboard_compose(std::string_view dead_name, int32_t next_code);
// What a typed key inserts: unchanged without a layout, for the two marks and for a key the layout
// does not list; else the layout's code, and for a dead key the composition with the key that
// next_key waits for (called once, only for a dead key).
int32_t keyboard_translate(int32_t code, int32_t (*next_key)());
// Ctrl+Tab: the next layout, after the last the first; nothing without layouts.
void keyboard_cycle();
