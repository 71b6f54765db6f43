// The build buffer of window object streams: the writer primitives, record framing, begin_objects
// and end_objects, and the window's dialog tip and key list.
#include <cstring>

#include "gui/controls/object_stream.h"
#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream_internal.h"
#include "gui/windows/window_table.h"
#include "os/bytes.h"
#include "os/memory.h"
#include "os/run_error.h"

uint8_t* object_buffer = nullptr;
int32_t object_buffer_length = 0;
int32_t object_buffer_length32 = 0;
int32_t object_buffer_capacity = 0;
int32_t title_tabs_flag = 0;

namespace {

// Offset of the record opened last; its payload starts object_header_size bytes later.
int32_t record_start = 0;

// Makes room for size more bytes, counting size32 of them against the stream limit.
uint8_t* reserve(int32_t size, int32_t size32) {
  if (!object_buffer) begin_objects();
  if (object_buffer_length32 + size32 > object_stream_limit) run_error(run_error_object_buffer);
  if (object_buffer_length + size > object_buffer_capacity) {
    int32_t capacity = object_buffer_capacity * 2;
    mem_resize(object_buffer, object_buffer_capacity, capacity);
    object_buffer_capacity = capacity;
  }
  uint8_t* at = object_buffer + object_buffer_length;
  object_buffer_length += size;
  object_buffer_length32 += size32;
  return at;
}

// The length of the longest start of text within limit bytes that ends on a character boundary.
size_t utf8_cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t n = limit;
  // Back over continuation bytes (10xxxxxx) to the lead byte of the character that was cut.
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

void begin_objects() {
  mem_free(object_buffer);
  mem_alloc(object_buffer, object_stream_limit);
  object_buffer_capacity = object_stream_limit;
  object_buffer_length = 0;
  object_buffer_length32 = 0;
  title_tabs_flag = 0;
}

void object_put_byte(uint8_t value) { *reserve(1, 1) = value; }

void object_put_word(uint16_t value) { put_le16(reserve(2, 2), value); }

void object_put_int(int32_t value) { put_le32(reserve(4, 4), static_cast<uint32_t>(value)); }

void object_put_single(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  put_le32(reserve(4, 4), bits);
}

void object_put_pointer(const void* value) {
  const uint64_t address = reinterpret_cast<uintptr_t>(value);
  uint8_t* at = reserve(object_pointer_size, object_pointer_size32);
  for (int32_t i = 0; i < object_pointer_size; ++i) at[i] = static_cast<uint8_t>(address >> (8 * i));
}

void object_put_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  object_put_int(x1);
  object_put_int(y1);
  object_put_int(x2);
  object_put_int(y2);
}

void object_put_text(std::string_view text) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  object_put_byte(static_cast<uint8_t>(n));
  if (n) std::memcpy(reserve(static_cast<int32_t>(n), static_cast<int32_t>(n)), text.data(), n);
}

void object_begin_record(uint8_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t flags) {
  if (!object_buffer) begin_objects();
  record_start = object_buffer_length;
  object_put_byte(type);
  object_put_byte(0);
  object_put_rect(x1, y1, x2, y2);
  object_put_word(static_cast<uint16_t>(flags));
}

std::string_view object_fit_caption(std::string_view text, int32_t other) {
  int32_t room = object_payload_limit - other - 1;  // the length byte
  if (room < 0) room = 0;
  return text.substr(0, utf8_cut(text, static_cast<size_t>(room)));
}

void object_end_record() {
  object_buffer[record_start + 1] =
      static_cast<uint8_t>(object_buffer_length - record_start - object_header_size);
}

namespace {

// The push button Return takes at first: the first shown one marked as the default button (flag
// 1, its caption bold), so that a dialog whose first button is a small helper (Replace color's
// "+" that picks a colour off the screen) still confirms on Return; otherwise the one given.
int32_t stream_default_button(int32_t window, int32_t otherwise) {
  tobjectwalk walk;
  object_walk_begin(walk, window);
  while (object_walk_next_shown(walk)) {
    const uint8_t type = walk.header.type;
    const bool push = type == ot_plain_button || type == ot_button || type == ot_state_button;
    if (push && (walk.header.flags & 1)) return walk.button_number;
  }
  return otherwise;
}

}  // namespace

void end_objects(int32_t window) {
  object_begin_record(0, 0, 0, 0, 0, 0);
  object_end_record();
  if (window_in_use(window)) {
    twinrecord& w = window_table[window];
    const bool first_stream = w.objects == nullptr;
    mem_free(w.objects);
    mem_alloc(w.objects, object_buffer_length);
    std::memcpy(w.objects, object_buffer, static_cast<size_t>(object_buffer_length));
    w.object_length = object_buffer_length;
    w.has_title_tabs = title_tabs_flag;
    if (first_stream && w.focus_button == 1) w.focus_button = stream_default_button(window, 1);
  }
  mem_free(object_buffer);
  object_buffer_length = 0;
  object_buffer_length32 = 0;
  object_buffer_capacity = 0;
}

void set_window_text(int32_t window, std::string_view text) {
  if (!window_in_use(window)) return;
  window_table[window].long_text.assign(text.data(), text.size());
}

void add_window_key(int32_t window, int32_t key) {
  if (!window_in_use(window)) return;
  twinrecord& w = window_table[window];
  if (w.key_count < 0 || w.key_count >= 16) return;
  w.keys[w.key_count++] = key;
}
