// Arrays of options items and the drop-down lists in them. An array owns the lists of its
// drop-downs: a list a plug-in builds through the host record's list procedures for its options
// lives as long as the items it was put in, and whoever frees the items frees it. A whole copy of an
// array (the effect dialog's last run, the format options window's own items) copies the lists too;
// the fixed copies of copy_option_items (memory_stream.h) carry none, so a slice holds no list, and
// a web format keeps its own when a slice's values go back into it. GUI thread only.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

// A drop-down's list freed (with its submenus) and its value set to nil; nothing for other kinds.
void free_option_list(toptionitem& item);
// A copy of count items on the host heap, each with its own values and a drop-down with its own
// copy of its list (and of its submenus); nil for no items.
toptionitem* copy_option_array(const toptionitem* items, int32_t count);
// Frees count items (each drop-down's list and values array from the last item to the first, then
// the array); items := nil.
void free_option_array(toptionitem*& items, int32_t count);
// Gives the drop-downs of a copy made by copy_option_items (at most 32 items) their own copies of the
// source's lists, freeing the lists they had: a web format's entry keeps the lists of its options.
void copy_option_lists(const toptionitem* source, int32_t count, toptionitem* destination);
