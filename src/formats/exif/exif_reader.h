// The EXIF reader: finds the EXIF block of a JPEG file and turns every tag it can decode into a
// line "name=value", which the format readers keep with the document as its EXIF list. The file is
// read through one 1024-byte window of a byte-order-aware stream; positions more than 65535 bytes
// past the block's TIFF header are refused, as the block never exceeds one 64 KB segment. Any thread
// (no globals).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int32_t exif_buffer_size = 1024;
constexpr int64_t exif_segment_limit = 65535;  // offsets past the TIFF header
constexpr size_t exif_value_limit = 255;       // characters of one value text
constexpr int32_t exif_depth_limit = 32;       // directories nested or chained

// The buffered reader over a file (TmdFileStream), with the EXIF variant's TIFF start: 0 until the
// block is found; then every offset of the block counts from it and positions beyond 64 KB of it
// are refused.
struct tmdfilestream {
  std::string file_name;
  std::FILE* file = nullptr;
  bool owns_file = false;
  int32_t buffer_size = exif_buffer_size;
  uint8_t buffer[exif_buffer_size] = {};
  int64_t buffer_start = 0;
  int32_t buffer_fill = 0;
  int64_t position = 0;
  uint8_t byte_order = 1;  // 1 big-endian ("MM"), 0 little-endian ("II")
  int64_t tiff_start = 0;
};

// The errors a stream raises: "Out of bounds", "Exif section out of bounds".
struct texifstreamerror {
  const char* text;
};

// Opens the file read-only (or takes an open one, which stays the caller's), fills the window from
// offset 0, position 0, big-endian. False when the file cannot be opened.
bool exif_stream_create(tmdfilestream& stream, const std::string& file_name);
bool exif_stream_create(tmdfilestream& stream, std::FILE* file);
void exif_stream_destroy(tmdfilestream& stream);
void exif_fill_buffer(tmdfilestream& stream, int64_t offset);
bool exif_end_of_data(const tmdfilestream& stream);
// The byte at the offset (the window moved when needed); the position becomes offset + 1. Raises
// "Out of bounds" past the end of the file.
uint8_t exif_byte_at(tmdfilestream& stream, int64_t offset);
uint8_t exif_read_byte(tmdfilestream& stream);
uint16_t exif_read_word(tmdfilestream& stream);
uint32_t exif_read_long(tmdfilestream& stream);
// Up to count characters while the file lasts; returns how many were read.
int64_t exif_read_chars(tmdfilestream& stream, std::string& text, int64_t count);
// Raises "Exif section out of bounds" for an offset more than 65535 bytes past a known TIFF start.
void exif_set_position(tmdfilestream& stream, int64_t offset);

// Appends the EXIF lines of the JPEG file to the list; true when the block was found and its first
// directory read completely. Never raises.
bool read_exif(const std::string& file_name, std::vector<std::string>& list);
bool read_exif(std::FILE* file, std::vector<std::string>& list);

// Reads the directory at TIFF start + offset and the directories chained after it; kind 0 the main
// directory, 1 Exif, 2 GPS, 3 interoperability. Each offset of one walk is read once: a directory
// met again, or nested or chained deeper than the limit, fails like a damaged one.
struct texifwalk {
  tmdfilestream* stream;
  std::vector<int64_t> visited;
  int32_t depth = 0;
};
bool exif_read_ifd(texifwalk& walk, int64_t offset, int32_t kind, std::vector<std::string>& list);

// The tag's name in the table of the directory kind, or "Unknown " and four upper-case hex digits.
std::string exif_tag_name(int32_t kind, int32_t tag);
// The text without its characters below code 32.
std::string strip_control_chars(const std::string& text);
