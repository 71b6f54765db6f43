// Reading a window's object stream (gui/controls/object_stream.h): a read cursor with one reader per field kind,
// the one-line accessors of the caller's variables that records point to, and the record header
// as the object painter and the click dispatch see it, its corners decoded to the screen. The
// field readers are mechanical and check nothing; the header reader stops at the stream's end.
// GUI thread only.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"
#include "os/shortstr.h"

// The read position inside a window's stream.
extern uint8_t* object_read_cursor;

void object_seek(uint8_t* position);
// Each returns the field at the cursor and moves the cursor past it.
uint8_t object_read_byte();
uint16_t object_read_word();
int32_t object_read_int();
float object_read_single();
void* object_read_pointer();
// A counted text.
string255 object_read_text();
// The cursor as an address.
uint8_t* object_position();

// A procedure field, read as a pointer.
template <class P>
inline P object_read_proc() {
  return reinterpret_cast<P>(object_read_pointer());
}

// The caller's variables, through the pointers the records hold; a nil pointer reads 0 and takes
// no write.
int32_t read_int_at(const void* p);
void write_int_at(void* p, int32_t value);
uint8_t read_byte_at(const void* p);
void write_byte_at(void* p, uint8_t value);
int16_t read_int16_at(const void* p);
void write_int16_at(void* p, int16_t value);
float read_single_at(const void* p);
void write_single_at(void* p, float value);

// One record's header.
struct tobjectheader {
  uint8_t type;
  uint8_t length;             // of the payload
  int32_t x1, y1, x2, y2;     // decoded: screen (or drawing-target) pixels
  uint16_t flags;
  uint8_t* payload;
  uint8_t* next;              // the following record
};

// Reads the header at the cursor, decodes both corners against the area with
// decode_object_rect of the window, and leaves the cursor at the payload. False at the stream's
// end: the end record, or a record that would reach past `end`.
bool object_read_header(int32_t window, const tpixelrect& area, const uint8_t* end,
                         tobjectheader& header);
