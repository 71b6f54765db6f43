// The "html" chunk of the native layered file: a 12-byte head whose last int32 is the HTML line
// count, then that many 256-byte line entries (a length byte, 251 character bytes, the kind as
// int32), exactly as the HTML view record holds them.
#pragma once
#include <cstdint>
#include <vector>

#include "image/records/image_records.h"

constexpr int64_t html_chunk_head = 12;

// A new zeroed HTML record from the chunk's bytes: the count is cut to the entries the chunk
// really holds and every length to 251. Nil for a chunk shorter than its head or a negative count.
thtmltextrecord* html_chunk_read(const uint8_t* bytes, int64_t size);
// The chunk of the record: head (two zero int32, then the count) and the entries field by field.
std::vector<uint8_t> html_chunk_write(const thtmltextrecord& h);
