// The reader of the packed DIB that other programs put on the system clipboard: a header of at
// least 40 bytes (little-endian), the colour table or the three bit-field masks, then the rows,
// each padded to 4 bytes, bottom-up or (negative height) top-down. The block comes from another
// program and is hostile: every part is checked against the block's size before it is read.
#pragma once
#include <cstdint>
#include <string>

struct tdibplan {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool top_down = false;
  int32_t bits = 0;  // 8, 16, 24 or 32
  uint32_t compression = 0;  // 0 plain, 3 bit fields
  uint32_t masks[3] = {};    // red, green, blue (bit fields and plain 16-bit)
  int32_t table_entries = 0;
  uint8_t table[256][4] = {};  // blue, green, red, reserved; unused entries 0
  uint64_t pixels_at = 0;      // byte offset of the first stored row
  uint64_t stride = 0;         // bytes of a stored row with its padding
};

// Checks the block and plans its reading. Empty when it can be read; otherwise the message that
// tells why not ("Data in clipboard is too small or too big to import." also for a block that does
// not hold the parts its header names).
std::string dib_plan(const uint8_t* block, uint64_t size, tdibplan& plan);

// Stored row r (0 first in the block) as width pixels of R, G, B, T (transparency 0 opaque). With
// opacity, the fourth byte of a plain 32-bit pixel is its opacity (255 opaque); otherwise every
// pixel is opaque. The block must be the one the plan was made for.
void dib_row(const tdibplan& plan, const uint8_t* block, int32_t r, bool opacity, uint8_t* out);

// The buffer row that stored row r fills: the same for a top-down block, counted from the bottom
// for a bottom-up one.
inline int32_t dib_destination_row(const tdibplan& plan, int32_t r) {
  return plan.top_down ? r : plan.height - 1 - r;
}
