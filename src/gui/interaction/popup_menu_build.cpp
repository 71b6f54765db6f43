// Building and keeping menu records: the appenders into current_menu, renumbering, copies,
// freeing, caption look-up, hot letters and the set-up that hands the menus to the window objects.
#include <cstring>

#include "gui/controls/object_hooks.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "os/memory.h"
#include "os/run_error.h"

// Builds menu records one item at a time in a single global, current_menu, and later copies,
// searches and frees them. new_menu_base starts a record, and the appenders funnel through
// insert_menu_item and append_item, which grow the item array by one; the submenu, check and radio
// variants then complete the item just added. Starting a menu replaces the previous current_menu
// without freeing it, so a submenu's pointer must be fetched with get_current_menu before its
// parent is started. The two kinds of copy are laid out differently in memory and must be released
// differently.
tmenurecord* current_menu = nullptr;
int32_t menubar_move = 0;
int32_t menu_over_key = no_color_key;
void (*menu_track_hook)(int32_t, int32_t, int32_t&) = nullptr;
void (*menu_tick_hook)() = nullptr;
void (*menu_item_tip_hook)(int32_t, tmenurecord*) = nullptr;
void (*menu_status_hook)(std::string_view) = nullptr;

namespace {

// Grows the current menu by one zeroed item and returns it; error 666 with no menu started.
tmenuitemrecord& append_item() {
  if (!current_menu) run_error(run_error_no_menu);
  tmenurecord& m = *current_menu;
  const int64_t size = static_cast<int64_t>(sizeof(tmenuitemrecord));
  // The resize may give the array a new address, so a reference to an item holds only until the
  // next append.
  mem_resize(m.items, m.count * size, (m.count + 1) * size);
  tmenuitemrecord& item = m.items[m.count];
  // insert_menu_item leaves submenu, icon and state alone, so an ordinary item relies on this
  // zeroing for them.
  std::memset(static_cast<void*>(&item), 0, sizeof item);
  ++m.count;
  // Height and face are taken over at this moment; changing them in the menu afterwards affects
  // only items appended later.
  item.height = m.item_height;
  item.face = m.face;
  return item;
}

// Evaluated as an argument before append_item raises the count, hence the + 1: with base 100 and
// two items already present the next one gets 103.
int32_t next_id() {
  if (!current_menu) run_error(run_error_no_menu);
  return current_menu->base_id + current_menu->count + 1;
}

}  // namespace

void new_menu_base(int32_t base_id) {
  tmenurecord* m = nullptr;
  mem_alloc(m, sizeof(tmenurecord));
  std::memset(static_cast<void*>(m), 0, sizeof *m);
  m->base_id = base_id;
  // The same 15 pixels that sizing and painting give a separator.
  m->item_height = 15;
  current_menu = m;
}

void new_menu() { new_menu_base(0); }

tmenurecord* get_current_menu() { return current_menu; }

// The id is stored as given and need not follow base_id + n; a later renumber_menu overwrites it.
void insert_menu_item(std::string_view caption, std::string_view hint, std::string_view shortcut,
                      int32_t id, int32_t flags) {
  tmenuitemrecord& item = append_item();
  item.caption = caption;
  item.hint = hint;
  item.shortcut = shortcut;
  item.id = id;
  item.flags = flags;
}

void add_menu_item(std::string_view caption, int32_t flags) {
  insert_menu_item(caption, {}, {}, next_id(), flags);
}

void add_menu_item_hint(std::string_view caption, std::string_view hint, int32_t flags) {
  insert_menu_item(caption, hint, {}, next_id(), flags);
}

void add_menu_item_key(std::string_view caption, std::string_view hint, std::string_view shortcut,
                       int32_t flags) {
  insert_menu_item(caption, hint, shortcut, next_id(), flags);
}

void add_submenu(std::string_view caption, tmenurecord* submenu, int32_t flags) {
  add_submenu_hint(caption, {}, submenu, flags);
}

void add_submenu_hint(std::string_view caption, std::string_view hint, tmenurecord* submenu,
                      int32_t flags) {
  insert_menu_item(caption, hint, {}, next_id(), flags);
  // insert_menu_item returns nothing, so the new item is reached as the last one. Only the pointer
  // is stored, so the submenu must stay allocated as long as this menu uses it.
  current_menu->items[current_menu->count - 1].submenu = submenu;
}

void add_check_item(std::string_view caption, bool mark_on, int32_t flags) {
  add_check_item_hint(caption, {}, mark_on, flags);
}

void add_check_item_hint(std::string_view caption, std::string_view hint, bool mark_on,
                         int32_t flags) {
  add_menu_item_hint(caption, hint, flags | mi_check);
  current_menu->items[current_menu->count - 1].state = mark_on ? -1 : 0;
}

void add_radio_item(std::string_view caption, bool selected, int32_t flags) {
  add_radio_item_hint(caption, {}, selected, flags);
}

void add_radio_item_hint(std::string_view caption, std::string_view hint, bool selected,
                         int32_t flags) {
  add_menu_item_hint(caption, hint, flags | mi_radio);
  current_menu->items[current_menu->count - 1].state = selected ? -1 : 0;
}

// Touches this level only: submenus keep their own bases and ids.
void renumber_menu(tmenurecord* menu, int32_t base_id) {
  if (!menu) return;
  menu->base_id = base_id;
  for (int32_t n = 1; n <= menu->count; ++n) menu->items[n - 1].id = base_id + n;
}

tmenurecord* copy_menu(const tmenurecord* menu) {
  if (!menu) return nullptr;
  tmenurecord* copy = nullptr;
  mem_alloc(copy, sizeof(tmenurecord));
  std::memcpy(static_cast<void*>(copy), menu, sizeof *copy);
  // The byte copy brought over the original's pointers. They are cleared so that free_menu on the
  // copy cannot release the original's arrays.
  copy->items = nullptr;
  copy->hot_letters = nullptr;
  if (menu->count > 0) {
    const int64_t size = static_cast<int64_t>(sizeof(tmenuitemrecord)) * menu->count;
    mem_alloc(copy->items, size);
    std::memcpy(static_cast<void*>(copy->items), menu->items, static_cast<size_t>(size));
  } else {
    copy->count = 0;
  }
  return copy;
}

namespace {

// The parts of a tree block (a menu record, its items, its hot letters) each start on a boundary
// that suits every one of them.
constexpr int64_t tree_block_alignment = 16;

// Rounds up to the next multiple of 16: 17 becomes 32, 16 stays 16 and 0 stays 0.
int64_t tree_block_part(int64_t bytes) {
  return (bytes + tree_block_alignment - 1) / tree_block_alignment * tree_block_alignment;
}

// Must add up exactly the parts copy_tree_part writes, in the same rounded sizes, or the copy runs
// past the block. A submenu hanging from two items is counted twice, just as it is copied twice.
// The tree must not contain a cycle.
int64_t tree_block_size(const tmenurecord* menu) {
  const int64_t count = menu->count > 0 ? menu->count : 0;
  int64_t size = tree_block_part(sizeof(tmenurecord)) + tree_block_part(count * sizeof(tmenuitemrecord));
  if (menu->hot_letters) size += tree_block_part(count * sizeof(thotletter));
  for (int64_t n = 0; n < count; ++n)
    if (menu->items[n].submenu) size += tree_block_size(menu->items[n].submenu);
  return size;
}

// Copies the menu, then its submenus, to at and moves at past them.
tmenurecord* copy_tree_part(const tmenurecord* menu, unsigned char*& at) {
  const int64_t count = menu->count > 0 ? menu->count : 0;
  auto* copy = reinterpret_cast<tmenurecord*>(at);
  std::memcpy(static_cast<void*>(copy), menu, sizeof *copy);
  at += tree_block_part(sizeof(tmenurecord));
  // A negative count is stored as 0, in line with the zero item bytes reserved for it.
  copy->count = static_cast<int32_t>(count);
  copy->items = reinterpret_cast<tmenuitemrecord*>(at);
  if (count > 0) std::memcpy(static_cast<void*>(copy->items), menu->items, count * sizeof(tmenuitemrecord));
  at += tree_block_part(count * sizeof(tmenuitemrecord));
  if (menu->hot_letters) {
    copy->hot_letters = reinterpret_cast<thotletter*>(at);
    if (count > 0) std::memcpy(static_cast<void*>(copy->hot_letters), menu->hot_letters, count * sizeof(thotletter));
    at += tree_block_part(count * sizeof(thotletter));
  }
  // The cursor is passed by reference, so each submenu's subtree starts where the previous one
  // ended. The copied item still points at the original submenu until this assignment replaces it.
  for (int64_t n = 0; n < count; ++n)
    if (menu->items[n].submenu) copy->items[n].submenu = copy_tree_part(menu->items[n].submenu, at);
  return copy;
}

}  // namespace

tmenurecord* copy_menu_tree_block(const tmenurecord* menu) {
  if (!menu) return nullptr;
  unsigned char* block = nullptr;
  mem_alloc(block, tree_block_size(menu));
  // A second pointer, because copying moves it to the end of the block; the returned record lies
  // at the block's start.
  unsigned char* at = block;
  return copy_tree_part(menu, at);
}

void free_menu(tmenurecord*& menu) {
  if (!menu) return;
  // After this an appender reports the missing menu instead of writing into freed memory.
  if (current_menu == menu) current_menu = nullptr;
  mem_free(menu->items);
  mem_free(menu->hot_letters);
  mem_free(menu);
  menu = nullptr;
}

void free_menu_tree(tmenurecord*& menu) {
  if (!menu) return;
  // Submenus go first because their pointers live in the item array that free_menu releases. Each
  // submenu may hang from only one item of the tree, otherwise it would be freed twice.
  for (int32_t n = menu->count; n >= 1; --n) free_menu_tree(menu->items[n - 1].submenu);
  free_menu(menu);
}

void menu_caption(int32_t id, const tmenurecord* menu, string255& caption) {
  // An id that is not found therefore answers with an empty caption.
  caption = std::string_view{};
  if (!menu) return;
  for (int32_t n = 1; n <= menu->count; ++n) {
    const tmenuitemrecord& item = menu->items[n - 1];
    if (item.id == id) {
      caption = item.caption.view();
      return;
    }
    // A match on this level returns at once, but one found in a submenu lets the loop go on, so a
    // later item can still replace it. A submenu match with an empty caption counts as none.
    if (item.submenu) {
      string255 found;
      menu_caption(id, item.submenu, found);
      if (found.size() > 0) caption = found.view();
    }
  }
}

// Gives each item, in order, the first letter of its caption that no earlier item took. Copy, Cut
// and Clear get C, U and L, the last two at position 2. An item whose letters are all taken keeps
// an empty entry.
void make_hot_letters(tmenurecord* menu) {
  if (!menu) return;
  mem_free(menu->hot_letters);
  if (menu->count <= 0) return;
  const int64_t size = static_cast<int64_t>(sizeof(thotletter)) * menu->count;
  mem_alloc(menu->hot_letters, size);
  std::memset(static_cast<void*>(menu->hot_letters), 0, static_cast<size_t>(size));
  bool taken[26] = {};
  for (int32_t n = 1; n <= menu->count; ++n) {
    const tmenuitemrecord& item = menu->items[n - 1];
    // Headings take no letter, but greyed items do use one up.
    if (item.flags & mi_separator) continue;
    const std::string_view text = item.caption.view();
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      // Only a to z are folded to upper case; digits, spaces and accented bytes are passed over by
      // the next test.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c < 'A' || c > 'Z' || taken[c - 'A']) continue;
      taken[c - 'A'] = true;
      menu->hot_letters[n - 1].letter = std::string_view(&c, 1);
      menu->hot_letters[n - 1].position = static_cast<int32_t>(i) + 1;
      break;
    }
  }
}

// The item number is 1-based and must be in range. A hot-letter table must cover the current
// count, so it has to be rebuilt after items are appended.
string255 hot_caption(const tmenurecord* menu, int32_t item) {
  const tmenuitemrecord& it = menu->items[item - 1];
  string255 text = it.caption.view();
  if (!menu->hot_letters) return text;
  const thotletter& h = menu->hot_letters[item - 1];
  if (h.letter.size() == 0) return text;
  const std::string_view caption = it.caption.view();
  const size_t at = static_cast<size_t>(h.position);
  // The 1-based position equals the number of characters up to and including the letter: Cut with
  // position 2 becomes Cu~t.
  text = caption.substr(0, at);
  text.append("~");
  text.append(caption.substr(at));
  return text;
}

namespace {

// Differs from menu_caption only in taking a non-const menu; function pointers with different
// parameter types do not convert, so a hook declared this way needs its own function.
void caption_for_objects(int32_t id, tmenurecord* menu, string255& caption) {
  menu_caption(id, menu, caption);
}

}  // namespace

void menus_setup() {
  executemenu_hook = executemenu;
  menu_caption_hook = caption_for_objects;
}
