// Record framing shared by the object builders: a record is opened with its header, its payload
// fields are appended with the writer primitives, and closing it stores the payload length.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/controls/object_stream.h"

// Bytes of a pointer or procedure field in the stream, and what it counts for in the stream limit.
constexpr int32_t object_pointer_size = static_cast<int32_t>(sizeof(void*));
constexpr int32_t object_pointer_size32 = 4;
// A payload holds at most this many bytes (its length is one byte).
constexpr int32_t object_payload_limit = 255;

// Writes the header of a new record (its payload length filled in by object_end_record).
void object_begin_record(uint8_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t flags);
// The longest start of the text that fits the record's payload as a counted text beside
// `other` bytes of further payload fields; the cut never splits a UTF-8 character.
std::string_view object_fit_caption(std::string_view text, int32_t other);
// Stores the payload length of the record opened last.
void object_end_record();

// A procedure field.
template <class P>
inline void object_put_proc(P proc) {
  object_put_pointer(reinterpret_cast<const void*>(proc));
}
