// The GIF format: a built-in format plug-in that reads GIF files, animations as one layer per frame,
// and writes the web optimiser's palette and indices as a single-image GIF89a, to a file or to the
// host's memory stream, with an LZW coder and decoder of its own. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "plugins/sdk/plugin_records.h"

// The plug-in's registration procedure: one item, "CompuServe GIF" (*.gif), short name "GIF".
void gif_register(int32_t* count, tpluginitem** items);

void gif_read(tpluginapi* api, bool from_stream);
void gif_write(tpluginapi* api, bool to_stream);

// ---- Result codes of the codec ----
enum tgifresult : int32_t {
  gif_ok = 0,
  gif_bad_file = 1,
  gif_bad_read = 2,
  gif_unexpected_end = 3,
  gif_bad_code = 4,
  gif_bad_first_code = 5,
  gif_not_found = 6,
  gif_bad_symbol_size = 7,
};
// The text of a result code ("Unknown" for any other).
const char* gif_result_text(int32_t result);

// The most frames one file gives, and the most pixel bytes its frames may take together. A file
// with more opens with the frames that fit, and the warning below says how many those are.
constexpr int32_t gif_max_frames = 32767;
constexpr uint64_t gif_max_decoded = uint64_t(4) << 30;
inline constexpr const char* gif_frames_cut_text =
    "Only the first %s frames were opened: the animation's other frames would pass the limit of "
    "32767 frames or 4096 Mb of frame pixels.";

// ---- LZW ----

// Where the decoder takes its bytes: up to count bytes into buffer, the number read (fewer only at
// the end of the input).
struct tgifsource {
  int64_t (*read)(void* context, uint8_t* buffer, int64_t count);
  void* context;
};
// Receives each decoded line of the sub-image (width indices) with its row inside the sub-image;
// returns false when no further line is wanted.
struct tgiflines {
  bool (*line)(void* context, const uint8_t* indices, int32_t row);
  void* context;
};

// Decodes the image data after its minimum-code-size byte: codes in sub-blocks, lines of width
// indices handed out in row order (interlaced: passes of 8, 8, 4, 2 from rows 0, 4, 2, 1) until
// the end code, height lines, or a fault. On return the input stands after the data's terminating
// sub-block when the result is gif_ok. Memory is bounded by the tables (4096 codes), never by the
// data.
int32_t gif_lzw_decode(int32_t code_size, int32_t width, int32_t height, bool interlaced, tgifsource source,
                       tgiflines lines);

// The encoder between pieces of one image's pixels.
struct tgifencoder {
  std::vector<uint32_t> table;  // the strings: 8192 words; empty before the start and after the end
  std::vector<uint8_t> codes;   // code bytes not yet moved to out as a sub-block
  size_t length = 0;            // of them
  uint64_t bits = 0;            // bits not yet a whole byte, and their number
  uint32_t held = 0;
  int32_t n = 0;                // the minimum code size
  uint32_t next = 0, size = 0, limit = 0;  // the next free code, the code size, 2^size
  uint32_t prefix = 0;          // the code of the string being matched, once a pixel was taken
  bool started = false;
};
// Begins the image data: appends the minimum code size (bits, 2 for 1 bit). False when bits is
// outside 1..8.
bool gif_encoder_start(tgifencoder& e, int32_t bits, std::vector<uint8_t>& out);
// Takes the next count pixels (indices below 2^bits; higher bits are ignored) and appends the
// sub-blocks of 255 bytes they complete.
void gif_encoder_add(tgifencoder& e, const uint8_t* pixels, int64_t count, std::vector<uint8_t>& out);
// Ends the image data (at least one pixel taken): the last codes, the end code, the last sub-block
// and the zero-length terminator.
void gif_encoder_end(tgifencoder& e, std::vector<uint8_t>& out);

// Encodes pixels (indices below 2^bits) as image data: the minimum code size (bits, 2 for 1 bit),
// the codes in sub-blocks of at most 255 bytes and the zero-length terminator, appended to out.
// False when bits is outside 1..8 or there is no pixel.
bool gif_lzw_encode(const uint8_t* pixels, int64_t count, int32_t bits, std::vector<uint8_t>& out);

// The colour-table bits for n palette entries: the smallest of 1..8 with 2^bits >= n.
inline int32_t gif_table_bits(int32_t n) {
  int32_t bits = 1;
  while (bits < 8 && (1 << bits) < n) ++bits;
  return bits;
}

inline constexpr const char* gif_one_slice_text = "You must generate optimized version with one slice.";
