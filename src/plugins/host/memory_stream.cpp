// The host's memory stream and options copies (see memory_stream.h).
#include "plugins/host/memory_stream.h"

#include <cstring>
#include <new>

#include "os/memory.h"
#include "plugins/host/option_arrays.h"
#include "plugins/sdk/plugin_records.h"

// Holds one in-memory stream and the copies and edit forms of options items. A stream is opened,
// written, moved by seeking, read back and closed; all of these steps share the five variables
// below, so opening a second stream discards the first. In counting mode only size and position
// advance and no block exists. The options part copies items into fixed slots, reads and writes
// single values within their bounds, and turns an item into a toptionedit and back.
uint8_t* memstream_buffer = nullptr;
int64_t memstream_capacity = 0;
int64_t memstream_size = 0;
int64_t memstream_position = 0;
int32_t memstream_counting = 0;

namespace {

void open_stream(int32_t counting) {
  // memstream_read tests the pointer and reserve derives the old size from it, so it has to be
  // null once the block is gone.
  mem_free(memstream_buffer);
  memstream_capacity = 0;
  memstream_size = 0;
  memstream_position = 0;
  memstream_counting = counting;
}

// Room for needed bytes: at least double the block, so a plug-in writing byte by byte costs a
// number of copies that grows with the logarithm of the size.
void reserve(int64_t needed) {
  if (needed <= memstream_capacity) return;
  // A first request for 5000 bytes starts at 4096 and doubles once to 8192. Above half of
  // INT64_MAX another doubling would overflow, so the exact need is taken instead.
  int64_t capacity = memstream_capacity < 4096 ? 4096 : memstream_capacity;
  while (capacity < needed) capacity = capacity > INT64_MAX / 2 ? needed : capacity * 2;
  mem_resize(memstream_buffer, memstream_buffer ? memstream_capacity : 0, capacity);
  // A write after a seek back leaves bytes below the size that were never written: they read 0.
  std::memset(memstream_buffer + memstream_capacity, 0, static_cast<size_t>(capacity - memstream_capacity));
  // Set last, because the clearing above still needs the old capacity as its start.
  memstream_capacity = capacity;
}

}  // namespace

void memstream_open() { open_stream(0); }

void memstream_open_counting() { open_stream(-1); }

void memstream_write(const void* source, int64_t count) {
  if (count < 1) return;
  if (!memstream_counting) {
    // The size grows by the full count even after a seek back, so this also covers position +
    // count. With size 10, position 4 and count 3 it reserves 13, fills bytes 4 to 6 and leaves
    // size 13 and position 7.
    reserve(memstream_size + count);  // the position never passes the size
    std::memcpy(memstream_buffer + memstream_position, source, static_cast<size_t>(count));
  }
  memstream_size += count;
  memstream_position += count;
}

void memstream_read(void* destination, int64_t count, int64_t* count_read) {
  // Cleared before the tests, so that every early return reports 0 bytes.
  if (count_read) *count_read = 0;
  if (count < 1 || memstream_counting || !memstream_buffer) return;
  const int64_t left = memstream_size - memstream_position;
  // Only what lies between position and size is given: at position 8 of 10, a request for 5 reads
  // 2.
  if (count > left) count = left;
  if (count < 1) return;
  std::memcpy(destination, memstream_buffer + memstream_position, static_cast<size_t>(count));
  memstream_position += count;
  if (count_read) *count_read = count;
}

void memstream_seek(int64_t position) {
  // A position outside the range is ignored and the old one stays; the size itself is outside, so
  // a seek cannot go to the end.
  if (position >= 0 && position < memstream_size) memstream_position = position;
}

void memstream_close() {
  if (!memstream_counting) {
    mem_free(memstream_buffer);
    // A capacity left above 0 would let reserve return early without a block, and the next write
    // would go through a null pointer.
    memstream_capacity = 0;
  }
  memstream_position = 0;
}

void copy_option_items(const toptionitem* source, int32_t count, toptionitem*& destination) {
  if (!destination) {
    mem_alloc(destination, int64_t(option_copy_slots) * int64_t(sizeof(toptionitem)));
    // The memory is raw, and the loop below tests kind and values before it sets them, so each
    // slot is constructed in place first.
    for (int32_t i = 0; i < option_copy_slots; ++i) new (&destination[i]) toptionitem{};
  }
  if (!source) return;
  if (count > option_copy_slots) count = option_copy_slots;
  for (int32_t i = 0; i < count; ++i) {
    const toptionitem& from = source[i];
    toptionitem& to = destination[i];
    // Must come before the kind is overwritten: free_option_list finds the list through the kind
    // and would no longer see it.
    if (to.kind != from.kind) free_option_list(to);
    // The copy of the values below brings in the source's list pointer. This item's own pointer is
    // kept aside and put back afterwards, or two items would own and free the same list.
    const intptr_t own_list = to.kind == opt_dropdown ? option_value(to, 1) : 0;
    to.name = from.name;
    to.kind = from.kind;
    // The count is held to 0 to 75: -1 becomes 0 and 100 becomes 75.
    int32_t values = from.value_count < 0 ? 0 : from.value_count;
    if (values > option_copy_values) values = option_copy_values;
    to.value_count = values;
    if (!to.values) {
      // Allocated at full length whatever the item needs now, so a later copy with more values
      // fits the same array.
      mem_alloc(to.values, int64_t(option_copy_values) * int64_t(sizeof(intptr_t)));
      std::memset(to.values, 0, option_copy_values * sizeof(intptr_t));
    }
    if (values > 0 && from.values) std::memcpy(to.values, from.values, size_t(values) * sizeof(intptr_t));
    if (to.kind == opt_dropdown) set_option_value(to, 1, own_list);
  }
}

void free_option_copy(toptionitem*& copy) {
  if (!copy) return;
  for (int32_t i = option_copy_slots - 1; i >= 0; --i) {
    // The list goes before the values array, since value 1 of that array is the only pointer to
    // it.
    free_option_list(copy[i]);
    mem_free(copy[i].values);
  }
  mem_free(copy);
}

intptr_t option_value(const toptionitem& item, int32_t i) {
  return (item.values && i >= 0 && i < item.value_count) ? item.values[i] : 0;
}

void set_option_value(toptionitem& item, int32_t i, intptr_t value) {
  if (item.values && i >= 0 && i < item.value_count) item.values[i] = value;
}

namespace {

constexpr int64_t text32_limit = 32;

// Characters that fit behind the length byte, at most 32. With 8-byte values, four values give 31
// and five give 32; an item without values gives -1, which the callers take as no room.
int64_t text32_room(const toptionitem& item) {
  const int64_t bytes = item.values ? int64_t(item.value_count) * int64_t(sizeof(intptr_t)) : 0;
  return bytes - 1 < text32_limit ? bytes - 1 : text32_limit;
}

}  // namespace

string255 option_text32(const toptionitem& item) {
  const int64_t room = text32_room(item);
  if (room < 1) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(item.values);
  // The length byte comes from the item and may exceed the array, so it is cut to the room: 200 in
  // a five-value item reads 32 characters.
  const int64_t length = bytes[0] < room ? bytes[0] : room;
  return string255(std::string_view(reinterpret_cast<const char*>(bytes + 1), size_t(length)));
}

void set_option_text32(toptionitem& item, std::string_view text) {
  const int64_t room = text32_room(item);
  if (room < 1) return;
  auto* bytes = reinterpret_cast<uint8_t*>(item.values);
  const int64_t length = int64_t(text.size()) < room ? int64_t(text.size()) : room;
  bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(bytes + 1, text.data(), size_t(length));
}

std::vector<int32_t> option_radio_groups(const toptionitem* items, int32_t count) {
  std::vector<int32_t> first(size_t(count > 0 ? count : 0), -1);
  for (int32_t i = 0; i < count && items; ++i) {
    if (items[i].kind != opt_radio) continue;
    // Only the direct neighbour counts. Radio keys 1, 1, 2, then a check box, then radio key 2
    // give 0, 0, 2, -1, 4: the check box splits the last two.
    const bool continues = i > 0 && items[i - 1].kind == opt_radio &&
                           option_value(items[i - 1], 1) == option_value(items[i], 1);
    first[size_t(i)] = continues ? first[size_t(i - 1)] : i;
  }
  return first;
}

toptionedit load_option_edit(const toptionitem& item) {
  toptionedit edit;
  edit.values.assign(size_t(item.value_count > 4 ? item.value_count : 4), 0);
  // Values are cut to 32 bits, so a pointer among them does not survive here; store_option_edit
  // leaves pointer values alone.
  for (int32_t v = 0; v < item.value_count; ++v) edit.values[size_t(v)] = static_cast<int32_t>(option_value(item, v));
  if (item.kind == opt_checkbox) edit.values[0] = edit.values[0] ? -1 : 0;
  if (item.kind == opt_text32) edit.text = option_text32(item);
  if (item.kind == opt_text256 && option_value(item, 0))
    edit.text = *reinterpret_cast<const string255*>(option_value(item, 0));
  return edit;
}

void store_option_edit(toptionitem& item, const toptionedit& edit, bool group_first) {
  auto value = [&](int32_t v) { return size_t(v) < edit.values.size() ? edit.values[size_t(v)] : 0; };
  switch (item.kind) {
    case opt_text32: set_option_text32(item, edit.text.view()); break;
    case opt_text256:
      // The text goes into the string that value 0 points to. A copy made by copy_option_items
      // holds the same address, so it sees the change too.
      if (option_value(item, 0)) *reinterpret_cast<string255*>(option_value(item, 0)) = edit.text;
      break;
    case opt_slider:
    case opt_dropdown:
    // Only value 0 is written, because value 1 of a drop-down is its list pointer, which the edit
    // holds cut to 32 bits.
    case opt_checkbox: set_option_value(item, 0, value(0)); break;
    case opt_radio:
      if (group_first) set_option_value(item, 2, value(2));
      break;
    case opt_color:
      for (int32_t v = 0; v < 3; ++v) set_option_value(item, v, value(v));
      break;
    case opt_matrix3:
    case opt_matrix5:
      // Each cell takes three values and only the first is written back: 0, 3, 6 and so on, up to
      // 72 for 75 values.
      for (int32_t v = 0; v < item.value_count; v += 3) set_option_value(item, v, value(v));
      break;
    default: break;
  }
}
