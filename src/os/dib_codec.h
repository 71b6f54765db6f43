// The one reader of device-independent bitmaps (DIBs) that the clipboard, the BMP plug-in and the
// icon reader share: the fields of the 40-byte BITMAPINFOHEADER (longer V4/V5 headers begin with
// it), the plan of a packed DIB (header, colour table or the three bit-field masks, rows padded to
// 4 bytes, bottom-up or, with a negative height, top-down) and the decoding of one stored row of
// 1, 4, 8, 16, 24 or 32 bits into R, G, B, T pixels (transparency 0 opaque). The bytes come from
// other programs or files and are hostile: every part is checked against the size given before it
// is read, and a block that does not hold what its header names gets a fault, never a read past it.
#pragma once
#include <cstdint>

constexpr uint32_t dib_min_header = 40;
constexpr uint32_t dib_plain = 0, dib_bit_fields = 3;

// What is wrong with a block; dib_fine when it can be read.
enum tdibfault : int32_t {
  dib_fine = 0,
  dib_short,            // the header, table, masks or rows do not lie in the bytes
  dib_bad_size,         // a side outside 1..16000
  dib_bad_compression,  // neither plain nor bit fields
  dib_bad_depth,        // a depth or plane count the plan does not read
  dib_bad_colors,       // more than 256 table entries
};

// The header's fields, as stored (height keeps its sign).
struct tdibheader {
  uint32_t header_size = 0;
  int32_t width = 0, height = 0;
  uint16_t planes = 0, bits = 0;
  uint32_t compression = 0;
  uint32_t image_bytes = 0;
  uint32_t colors_used = 0;
};

// Reads the fields of the first 40 bytes; dib_short (h untouched) when fewer bytes are given.
tdibfault dib_read_header(const uint8_t* block, uint64_t size, tdibheader& h);

// Bytes of a stored row of width pixels of bits each, with its padding to 4 bytes.
inline uint64_t dib_stride(uint64_t width, uint64_t bits) { return (width * bits + 31) / 32 * 4; }
// The index of pixel x of a stored row of 1, 4 or 8 bits, the leftmost pixel in the high bits.
uint32_t dib_index(const uint8_t* row, int32_t x, int32_t bits);

// The masked part of v scaled to 0..255: the field's value over its largest value, rounded (for
// 5- and 6-bit fields the 5-to-8 and 6-to-8 bit scaling tables); 0 for an empty mask.
uint8_t dib_field(uint32_t v, uint32_t mask);

// How the pixels of a stored row are laid out.
struct tdibpixels {
  int32_t bits = 0;               // 1, 4, 8 (table), 16, 24 or 32
  uint32_t compression = 0;       // dib_plain or dib_bit_fields (16 and 32 bits)
  uint32_t masks[3] = {};         // red, green, blue: bit fields, and plain 16-bit (5-5-5)
  const uint8_t* table = nullptr;  // blue, green, red, reserved per entry
  int32_t table_entries = 0;       // an index past them reads black
};

// Stored row as width pixels of R, G, B, T. With opacity, the fourth byte of a plain 32-bit pixel
// is its opacity (255 opaque); otherwise every pixel is opaque.
void dib_decode_row(const tdibpixels& pixels, const uint8_t* row, int32_t width, bool opacity, uint8_t* out);

// The plan of a packed DIB of 8, 16, 24 or 32 bits and one plane: where its table or masks and its
// rows lie. The masks follow a 40-byte header (a longer header holds them at the same place); the
// table follows the header; the rows follow those.
struct tdibplan {
  tdibheader header;
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool top_down = false;
  tdibpixels pixels;
  uint8_t table[256][4] = {};  // a copy of the block's table; unused entries 0
  uint64_t pixels_at = 0;      // byte offset of the first stored row
  uint64_t stride = 0;         // bytes of a stored row with its padding
};
tdibfault dib_plan_packed(const uint8_t* block, uint64_t size, tdibplan& plan);
// Stored row r (0 first in the block) of a planned block, decoded as dib_decode_row does. The
// block must be the one the plan was made for.
void dib_row(const tdibplan& plan, const uint8_t* block, int32_t r, bool opacity, uint8_t* out);
// The picture row that stored row r fills: the same for a top-down block, counted from the bottom
// for a bottom-up one.
inline int32_t dib_destination_row(const tdibplan& plan, int32_t r) {
  return plan.top_down ? r : plan.height - 1 - r;
}
