// Arrays of options items and their drop-down lists (see option_arrays.h).
#include "plugins/host/option_arrays.h"

#include <cstring>

#include "gui/interaction/popup_menu.h"
#include "os/memory.h"
#include "plugins/host/memory_stream.h"

namespace {

// Copies and frees arrays of options items so that each array owns the drop-down lists in it. The
// list is a pointer kept in value 1 of a drop-down, reached through option_value and
// set_option_value, so both the kind and the value count must be right before a list is set or
// freed. Copies therefore duplicate whole menu trees, and a list is freed before the values array
// that points to it.
tmenurecord* option_list_of(const toptionitem& item) {
  return item.kind == opt_dropdown ? reinterpret_cast<tmenurecord*>(option_value(item, 1)) : nullptr;
}

// A list's copy with copies of its submenus, so that free_menu_tree frees the copy alone.
tmenurecord* option_arrays_copy_tree(const tmenurecord* menu) {
  tmenurecord* copy = copy_menu(menu);
  // Each submenu pointer in the copy is replaced by a copy of its own, so no part of the tree is
  // shared with the source.
  for (int32_t n = 1; copy && n <= copy->count; ++n)
    copy->items[n - 1].submenu = option_arrays_copy_tree(copy->items[n - 1].submenu);
  return copy;
}

void set_list(toptionitem& item, const tmenurecord* source) {
  set_option_value(item, 1, reinterpret_cast<intptr_t>(option_arrays_copy_tree(source)));
}

}  // namespace

void free_option_list(toptionitem& item) {
  tmenurecord* list = option_list_of(item);
  if (!list) return;
  free_menu_tree(list);
  // Cleared so that a second call finds no list and frees nothing twice.
  set_option_value(item, 1, 0);
}

toptionitem* copy_option_array(const toptionitem* items, int32_t count) {
  toptionitem* copy = nullptr;
  if (!items || count < 1) return copy;
  mem_alloc(copy, int64_t(count) * int64_t(sizeof(toptionitem)));
  if (!copy) return copy;
  for (int32_t i = 0; i < count; ++i) {
    const toptionitem& from = items[i];
    toptionitem& to = copy[i];
    // Done before the steps that may skip to the next item, so free_option_array can walk the
    // whole array.
    to = toptionitem{};
    to.name = from.name;
    to.kind = from.kind;
    if (!from.values || from.value_count < 1) continue;
    mem_alloc(to.values, int64_t(from.value_count) * int64_t(sizeof(intptr_t)));
    if (!to.values) continue;
    std::memcpy(to.values, from.values, size_t(from.value_count) * sizeof(intptr_t));
    // Set only once the values exist, and before set_list, which stores nothing beyond the value
    // count.
    to.value_count = from.value_count;
    // Value 1 still holds the source's pointer here; without its own copy, both arrays would free
    // the same list.
    if (to.kind == opt_dropdown) set_list(to, option_list_of(from));
  }
  return copy;
}

void free_option_array(toptionitem*& items, int32_t count) {
  for (int32_t i = count - 1; i >= 0 && items; --i) {
    free_option_list(items[i]);
    mem_free(items[i].values);
  }
  mem_free(items);
}

void copy_option_lists(const toptionitem* source, int32_t count, toptionitem* destination) {
  if (count > option_copy_slots) count = option_copy_slots;
  for (int32_t i = 0; source && destination && i < count; ++i) {
    if (source[i].kind != opt_dropdown || destination[i].kind != opt_dropdown) continue;
    // The old list has to go first, since set_list overwrites the only pointer to it.
    free_option_list(destination[i]);
    set_list(destination[i], option_list_of(source[i]));
  }
}
