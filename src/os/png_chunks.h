// The chunk framing of PNG data, checked against the data's length as the bytes pass to libpng.
// libpng allocates (and clears) a buffer of the length a text, palette or other ancillary chunk
// declares before it reads the chunk, and its limits do not cover every such chunk: a 44-byte file
// declaring a 2 GB tEXt chunk would cost 2 GB. A chunk that claims more bytes than the data has
// left is refused here, when its header is read, before libpng sees the length.
#pragma once
#include <cstdint>

// The framing seen so far: where the next chunk header starts (after the 8-byte signature) and the
// part of it already read.
struct tpngframing {
  int64_t next_header = 8;
  uint8_t header[8] = {};
  int32_t header_bytes = 0;
};

// Takes bytes [offset, offset + count) of the data as they are read, in order; total is the data's
// length. False once a chunk header declares a chunk that does not end inside the data.
bool png_framing_take(tpngframing& framing, int64_t offset, const uint8_t* bytes, int64_t count, int64_t total);
// The same over data held whole in memory, up to IEND: false for a chunk that runs past the end.
bool png_chunks_fit(const uint8_t* data, uint64_t size);
