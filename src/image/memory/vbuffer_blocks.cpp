// Pages that repeat a block: the store's table of the blocks such pages point at, the compare that
// finds whether a page in memory is one, and the lines of a block (or of the fill pattern made into
// one) that the row walk hands out in place of a page that is out of memory or a line still
// pending.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_internal.h"

namespace {

// The blocks that pages repeat, each kept once for the store's life (pages out of memory point at
// them; a row call may read one without the page lock): at most repeat_block_most, 4 MB, after
// which a page of a new block goes to the swap file as any other. Guarded by the page lock.
constexpr size_t repeat_block_most = 4096;
std::unordered_set<std::string_view> repeat_blocks;

std::string_view block_view(const uint8_t* block) {
  return {reinterpret_cast<const char*>(block), static_cast<size_t>(vbuffer_repeat_bytes)};
}

// The pattern made into a block: its first line the pattern repeated (64 bytes hold a whole number
// of patterns of every size it may have), every line alike. Nil for a size that writes nothing.
const uint8_t* pattern_block_of(const tvbufferrecord* record, tpatternblock& pattern) {
  const int32_t size = record->pattern_size;
  if (size != 1 && size != 2 && size != 4 && size != 8 && size != 16) return nullptr;
  if (!pattern.made) {
    for (int32_t i = 0; i < vbuffer_repeat_width; ++i) pattern.bytes[i] = record->fill_pattern[i & (size - 1)];
    for (int32_t line = 1; line < vbuffer_repeat_height; ++line)
      std::memcpy(pattern.bytes + line * vbuffer_repeat_width, pattern.bytes, vbuffer_repeat_width);
    pattern.made = true;
  }
  return pattern.bytes;
}

}  // namespace

const uint8_t* vbuffer_keep_block(const uint8_t* block) {
  const auto found = repeat_blocks.find(block_view(block));
  if (found != repeat_blocks.end()) return reinterpret_cast<const uint8_t*>(found->data());
  if (repeat_blocks.size() >= repeat_block_most) return nullptr;
  auto* copy = static_cast<uint8_t*>(std::malloc(vbuffer_repeat_bytes));
  if (!copy) return nullptr;
  std::memcpy(copy, block, vbuffer_repeat_bytes);
  repeat_blocks.insert(block_view(copy));
  return copy;
}

void vbuffer_free_blocks() {
  for (std::string_view block : repeat_blocks) std::free(const_cast<char*>(block.data()));
  repeat_blocks.clear();
}

bool vbuffer_page_repeats(const tvbufferrecord* record, const tvbufferpagerecord* page, const uint8_t* memory,
                          uint8_t* block) {
  const int64_t lines = vbuffer_page_lines(record, page);
  if (lines < 1) return false;
  tpatternblock pattern;
  const bool pending = (page->pending_lines[0].load(std::memory_order_acquire) |
                        page->pending_lines[1].load(std::memory_order_acquire)) != 0;
  const uint8_t* pending_block = pending ? vbuffer_pending_block(record, page, pattern) : nullptr;
  if (pending && !pending_block) return false;
  const uint8_t* heads[vbuffer_repeat_height] = {};
  // Lines that their writers checked while they had them at hand need only their first bytes
  // compared here: comparing a page long after its lines were written reads it back from memory.
  const int64_t checked = page->lines_checked.load(std::memory_order_relaxed);
  for (int64_t line = 0; line < lines; ++line) {
    const int64_t width = vbuffer_line_bytes(record, page, line);
    const uint8_t* head = memory + line * vbuffer_page_width;
    if (pending && vbuffer_line_pending(page, line)) {
      head = pending_block + (line % vbuffer_repeat_height) * vbuffer_repeat_width;
    } else if (line >= checked && width > vbuffer_repeat_width &&
               std::memcmp(head, head + vbuffer_repeat_width, static_cast<size_t>(width - vbuffer_repeat_width)) != 0) {
      return false;
    }
    if (line >= vbuffer_repeat_height &&
        std::memcmp(head, heads[line % vbuffer_repeat_height], static_cast<size_t>(std::min<int64_t>(width, vbuffer_repeat_width))) != 0)
      return false;
    if (line < vbuffer_repeat_height) heads[line] = head;
  }
  // A page of fewer than 16 lines keeps none past them: its earlier lines stand in.
  for (int64_t line = 0; line < vbuffer_repeat_height; ++line)
    std::memcpy(block + line * vbuffer_repeat_width, heads[line % std::min<int64_t>(lines, vbuffer_repeat_height)],
                vbuffer_repeat_width);
  return true;
}

const uint8_t* vbuffer_repeat_out(const tvbufferrecord* record, const tvbufferpagerecord* page, tpatternblock& pattern) {
  if (page->memory.load(std::memory_order_acquire)) return nullptr;
  const int32_t slot = page->swap_slot.load(std::memory_order_acquire);
  // The block is set before the slot: a page seen between the two goes the way of any other.
  if (slot == vbuffer_slot_repeating) return page->repeat_block.load(std::memory_order_acquire);
  return slot == -1 ? pattern_block_of(record, pattern) : nullptr;
}

const uint8_t* vbuffer_pending_block(const tvbufferrecord* record, const tvbufferpagerecord* page,
                                     tpatternblock& pattern) {
  if (page->swap_slot.load(std::memory_order_relaxed) == vbuffer_slot_repeating)
    return page->repeat_block.load(std::memory_order_acquire);
  return pattern_block_of(record, pattern);
}

void vbuffer_line_from_block(uint8_t* destination, const uint8_t* block, int64_t line, int64_t from, int64_t n) {
  const uint8_t* head = block + (line % vbuffer_repeat_height) * vbuffer_repeat_width;
  const int64_t inside = from % vbuffer_repeat_width;
  int64_t done = std::min(n, vbuffer_repeat_width - inside);
  std::memcpy(destination, head + inside, static_cast<size_t>(done));
  for (; done + vbuffer_repeat_width <= n; done += vbuffer_repeat_width)
    std::memcpy(destination + done, head, vbuffer_repeat_width);
  if (done < n) std::memcpy(destination + done, head, static_cast<size_t>(n - done));
}

int64_t vbuffer_page_lines(const tvbufferrecord* record, const tvbufferpagerecord* page) {
  return vbuffer_lines_held(record->total_size / record->row_width, record->total_size % record->row_width,
                            (page->page - 1) / record->pages_across, (page->page - 1) % record->pages_across);
}

int64_t vbuffer_line_bytes(const tvbufferrecord* record, const tvbufferpagerecord* page, int64_t line) {
  const int64_t column = (page->page - 1) % record->pages_across;
  const int64_t y = (page->page - 1) / record->pages_across * vbuffer_page_height + line;
  const int64_t row = y < record->total_size / record->row_width ? record->row_width : record->total_size % record->row_width;
  return std::clamp<int64_t>(row - column * vbuffer_page_width, 0, vbuffer_page_width);
}

