// The chunk framing of PNG data checked against its length (see png_chunks.h).
#include "os/png_chunks.h"

#include <algorithm>
#include <cstring>

#include "os/bytes.h"
#include "os/checked.h"

namespace {

// A chunk is its length, type, data and CRC: twelve bytes more than the length says.
constexpr uint64_t png_chunk_overhead = 12;

}  // namespace

bool png_framing_take(tpngframing& framing, int64_t offset, const uint8_t* bytes, int64_t count, int64_t total) {
  const int64_t end = offset + count;
  while (framing.next_header < end) {
    const int64_t at = framing.next_header + framing.header_bytes;
    if (at < offset) {
      // The header went by unseen (a skip): nothing to judge it by.
      framing.header_bytes = 0;
      return true;
    }
    const int64_t take = std::min<int64_t>(8 - framing.header_bytes, end - at);
    std::memcpy(framing.header + framing.header_bytes, bytes + (at - offset), size_t(take));
    framing.header_bytes += int32_t(take);
    if (framing.header_bytes < 8) return true;
    const uint64_t length = get_be32(framing.header);
    if (!span_fits(uint64_t(framing.next_header), 1, length + png_chunk_overhead, uint64_t(total))) return false;
    framing.next_header += int64_t(length + png_chunk_overhead);
    framing.header_bytes = 0;
  }
  return true;
}

bool png_chunks_fit(const uint8_t* data, uint64_t size) {
  uint64_t at = 8;
  while (span_fits(at, 1, 8, size)) {
    const uint64_t length = get_be32(data + at);
    if (!span_fits(at, 1, length + png_chunk_overhead, size)) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += length + png_chunk_overhead;
  }
  // Cut inside a chunk header: libpng's own read reports that, and allocates nothing for it.
  return true;
}
