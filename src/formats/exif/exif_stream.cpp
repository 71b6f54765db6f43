// The EXIF reader's buffered, byte-order-aware file stream (see exif_reader.h).
#include "formats/exif/exif_reader.h"

// Serves single bytes, words, longs and character runs from a file through one window that moves
// only when a read falls outside it. Larger reads are built from byte reads, and each byte read
// advances the position. Seeking just stores a position, so the file is touched at the next read.
// An empty window stands for the end of the data. A stream must be created before it is read, and
// the byte order set before multi-byte values are taken.
bool exif_stream_create(tmdfilestream& stream, std::FILE* file) {
  stream.file = file;
  if (!file) return false;
  exif_fill_buffer(stream, 0);
  stream.position = 0;
  stream.byte_order = 1;
  return true;
}

// Ownership is marked before the open; a failed open passes null on and comes back as false.
bool exif_stream_create(tmdfilestream& stream, const std::string& file_name) {
  stream.file_name = file_name;
  stream.owns_file = true;
  return exif_stream_create(stream, std::fopen(file_name.c_str(), "rb"));
}

// Closes only a file opened by name. Clearing the pointer makes a second call harmless.
void exif_stream_destroy(tmdfilestream& stream) {
  if (stream.file && stream.owns_file) std::fclose(stream.file);
  stream.file = nullptr;
}

// The new window begins at the offset asked for, not at a multiple of 1024. The fill is zeroed
// first, so a failed seek leaves an empty window instead of stale bytes.
void exif_fill_buffer(tmdfilestream& stream, int64_t offset) {
  if (stream.buffer_start <= offset && offset < stream.buffer_start + stream.buffer_fill) return;
  stream.buffer_fill = 0;
  if (offset < 0 || std::fseek(stream.file, long(offset), SEEK_SET) != 0) return;
  stream.buffer_start = std::ftell(stream.file);
  stream.buffer_fill = int32_t(std::fread(stream.buffer, 1, size_t(stream.buffer_size), stream.file));
}

bool exif_end_of_data(const tmdfilestream& stream) { return stream.buffer_fill == 0; }

uint8_t exif_byte_at(tmdfilestream& stream, int64_t offset) {
  exif_fill_buffer(stream, offset);
  // A window that does not hold the offset (a seek that failed) reads nothing either.
  if (exif_end_of_data(stream) || offset < stream.buffer_start || offset >= stream.buffer_start + stream.buffer_fill)
    throw texifstreamerror{"Out of bounds"};
  // Set after the check, so a read that raises leaves the position unchanged.
  stream.position = offset + 1;
  return stream.buffer[offset - stream.buffer_start];
}

uint8_t exif_read_byte(tmdfilestream& stream) { return exif_byte_at(stream, stream.position); }

// The declarators are evaluated left to right, so a is the earlier byte: 2A 00 gives 42 in
// little-endian order.
uint16_t exif_read_word(tmdfilestream& stream) {
  const uint8_t a = exif_read_byte(stream), b = exif_read_byte(stream);
  return stream.byte_order ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
}

// Each word already has its bytes in order, so only the two halves are arranged here.
uint32_t exif_read_long(tmdfilestream& stream) {
  const uint32_t a = exif_read_word(stream), b = exif_read_word(stream);
  return stream.byte_order ? (a << 16 | b) : (b << 16 | a);
}

int64_t exif_read_chars(tmdfilestream& stream, std::string& text, int64_t count) {
  text.clear();
  while (int64_t(text.size()) < count) {
    exif_fill_buffer(stream, stream.position);
    if (exif_end_of_data(stream)) break;
    text.push_back(char(exif_read_byte(stream)));
  }
  return int64_t(text.size());
}

// A TIFF start of 0 switches the limit off, which lets the marker walk pass large segments. With a
// start of 12, offset 65547 is accepted and 65548 raises.
void exif_set_position(tmdfilestream& stream, int64_t offset) {
  if (stream.tiff_start > 0 && offset >= 0 && offset > stream.tiff_start + exif_segment_limit)
    throw texifstreamerror{"Exif section out of bounds"};
  stream.position = offset;
}
