// Reading and writing the native file's "html" chunk (see html_chunk.h), field by field.
#include "render/overlays/html_chunk.h"

#include <algorithm>
#include <cstring>

#include "os/bytes.h"
#include "os/memory.h"
#include "render/overlays/html_view.h"

namespace {
// The kind follows the length byte and 251 characters: 1 + 251 = 252, and its 4 bytes complete the
// 256.
constexpr int64_t entry_bytes = 256, kind_offset = 252;
}

thtmltextrecord* html_chunk_read(const uint8_t* bytes, int64_t size) {
  if (!bytes || size < html_chunk_head) return nullptr;
  const int32_t stated = static_cast<int32_t>(get_le32(bytes + 8));
  if (stated < 0) return nullptr;
  // The stated count is not relied on alone: a 700-byte chunk that claims 10 lines yields (700 -
  // 12) / 256 = 2, and a partial last entry is dropped.
  const int64_t count = std::min<int64_t>(stated, (size - html_chunk_head) / entry_bytes);
  thtmltextrecord* h = nullptr;
  mem_alloc(h, sizeof(thtmltextrecord));
  std::memset(static_cast<void*>(h), 0, sizeof(thtmltextrecord));
  mem_alloc(h->lines, count * static_cast<int64_t>(sizeof(thtmlline)));
  for (int64_t k = 0; k < count; ++k) {
    const uint8_t* e = bytes + html_chunk_head + k * entry_bytes;
    thtmlline& l = h->lines[k];
    std::memset(&l, 0, sizeof(l));
    // A length byte of 252 to 255 would reach past the text, so it is cut to the maximum.
    l.length = static_cast<uint8_t>(std::min<int32_t>(e[0], html_max_line));
    std::memcpy(l.text, e + 1, sizeof(l.text));
    l.kind = static_cast<int32_t>(get_le32(e + kind_offset));
  }
  h->line_count = static_cast<int32_t>(count);
  return h;
}

std::vector<uint8_t> html_chunk_write(const thtmltextrecord& h) {
  const int64_t count = std::max(h.line_count, 0);
  // The zero fill supplies the first two int32 of the head, so only the count is written below.
  std::vector<uint8_t> out(static_cast<size_t>(html_chunk_head + count * entry_bytes), 0);
  put_le32(out.data() + 8, static_cast<uint32_t>(count));
  // Fields are placed one by one at fixed offsets, so the format does not depend on how the
  // compiler lays out thtmlline.
  for (int64_t k = 0; k < count; ++k) {
    uint8_t* e = out.data() + html_chunk_head + k * entry_bytes;
    const thtmlline& l = h.lines[k];
    e[0] = static_cast<uint8_t>(std::min<int32_t>(l.length, html_max_line));
    std::memcpy(e + 1, l.text, sizeof(l.text));
    put_le32(e + kind_offset, static_cast<uint32_t>(l.kind));
  }
  return out;
}
