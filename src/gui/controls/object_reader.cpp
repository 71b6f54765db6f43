// The read cursor of window object streams and the accessors of the variables their records point to.
#include "gui/controls/object_reader.h"

#include <cstring>

#include "gui/controls/object_stream.h"
#include "gui/windows/window_table.h"
#include "os/bytes.h"

// Takes an object stream apart field by field through one global cursor. object_seek sets it,
// object_read_header leaves it at a record's payload, and the field readers then move it on in
// stored order. Counted texts leave later fields at any address, so numbers are put together from
// bytes or copied with memcpy, never read through typed pointers.
uint8_t* object_read_cursor = nullptr;

void object_seek(uint8_t* position) { object_read_cursor = position; }

uint8_t object_read_byte() { return *object_read_cursor++; }

uint16_t object_read_word() {
  const uint16_t v = get_le16(object_read_cursor);
  object_read_cursor += 2;
  return v;
}

int32_t object_read_int() {
  const int32_t v = static_cast<int32_t>(get_le32(object_read_cursor));
  object_read_cursor += 4;
  return v;
}

float object_read_single() {
  const uint32_t bits = get_le32(object_read_cursor);
  object_read_cursor += 4;
  float v;
  // Copies the bits unchanged; a cast would convert the integer's value instead.
  std::memcpy(&v, &bits, 4);
  return v;
}

// A pointer field takes sizeof(void*) bytes, lowest byte first, so its size in the stream depends
// on the platform.
void* object_read_pointer() {
  uint64_t address = 0;
  for (size_t i = 0; i < sizeof(void*); ++i)
    address |= static_cast<uint64_t>(object_read_cursor[i]) << (8 * i);
  object_read_cursor += sizeof(void*);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

// The count is one byte, so a text has 0 to 255 bytes and no terminator.
string255 object_read_text() {
  const uint8_t n = object_read_byte();
  string255 text(std::string_view(reinterpret_cast<const char*>(object_read_cursor), n));
  object_read_cursor += n;
  return text;
}

uint8_t* object_position() { return object_read_cursor; }

int32_t read_int_at(const void* p) {
  int32_t v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}
void write_int_at(void* p, int32_t value) {
  if (p) std::memcpy(p, &value, 4);
}
uint8_t read_byte_at(const void* p) { return p ? *static_cast<const uint8_t*>(p) : 0; }
void write_byte_at(void* p, uint8_t value) {
  if (p) *static_cast<uint8_t*>(p) = value;
}
int16_t read_int16_at(const void* p) {
  int16_t v = 0;
  if (p) std::memcpy(&v, p, 2);
  return v;
}
void write_int16_at(void* p, int16_t value) {
  if (p) std::memcpy(p, &value, 2);
}
float read_single_at(const void* p) {
  float v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}
void write_single_at(void* p, float value) {
  if (p) std::memcpy(p, &value, 4);
}

bool object_read_header(int32_t window, const tpixelrect& area, const uint8_t* end,
                         tobjectheader& h) {
  if (!object_read_cursor || object_read_cursor + object_header_size > end) return false;
  uint8_t* start = object_read_cursor;
  h.type = object_read_byte();
  h.length = object_read_byte();
  h.x1 = object_read_int();
  h.y1 = object_read_int();
  h.x2 = object_read_int();
  h.y2 = object_read_int();
  h.flags = object_read_word();
  h.payload = object_read_cursor;
  h.next = start + object_header_size + h.length;
  // A record ending exactly at end is still accepted. On false here the corners are filled in but
  // not decoded, and the cursor has moved past the header.
  if (h.type == ot_end || h.next > end) return false;
  decode_object_rect(window, area.x1, area.y1, area.x2, area.y2, h.x1, h.y1);
  decode_object_rect(window, area.x1, area.y1, area.x2, area.y2, h.x2, h.y2);
  return true;
}
