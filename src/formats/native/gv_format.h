// The native layered format ".gv": a built-in format plug-in of the plug-in host that keeps
// everything a document holds (settings, colour profile, EXIF list, selection, HTML text, layers
// with pixels, masks, live effects and text records, image maps, slices and notes) in one gzip
// stream of chunks. The plug-in reads and writes through the host record; the stream underneath is
// a byte source or sink, a gzip file in the program and memory for tests, fuzzing and benchmarks.
// GUI thread only (the host calls it in its poll step).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/sdk/plugin_records.h"

constexpr uint32_t gv_magic = 0x77122074;
constexpr int32_t gv_header_size = 28;

// The format's messages, as the user reads them.
inline constexpr const char* gv_corrupt_text = "Error while decompressing data, file is corrupt.";
inline constexpr const char* gv_unknown_format_text = "Unknown subdata identifier, unsupported format or file corrupt.";
inline constexpr const char* gv_newer_minor_text =
    "This file was saved with newer software, some of the file data may be ignored.";
inline constexpr const char* gv_newer_major_text =
    "This file was saved with newer software, it is not possible to parse the file.";
inline constexpr const char* gv_unknown_chunk_text = "Unknown subdata identifier \"%s\", cannot parse file.";
inline constexpr const char* gv_write_error_text = "Error writing to file, disk may be full.";
inline constexpr const char* gv_close_error_text = "File write operation or compression failed.";
inline constexpr const char* gv_missing_thumbnail_text = "Font %s (%s) in layer %s is missing font thumbnail.";

// The uncompressed stream the plug-in reads: read fills up to count bytes and returns how many it
// gave (0 at the end, below 0 on an error).
struct tgvsource {
  void* context;
  int64_t (*read)(void* context, void* destination, int64_t count);
};
// The stream it writes: write takes all count bytes or returns false.
struct tgvsink {
  void* context;
  bool (*write)(void* context, const void* source, int64_t count);
};

// The plug-in's registration procedure: one item, "Gavro Image" (*.gv).
void gv_register(int32_t* count, tpluginitem** items);

// Reads a document into the host record's image slot (prepared by the host) from the stream;
// failures store their text through the SDK and leave the slot unmarked.
void gv_read_stream(tpluginapi* api, tgvsource& source);
// Writes the host record's image into the stream; false once a failure's text is stored.
bool gv_write_stream(tpluginapi* api, tgvsink& sink);

// The file the host record names ("folder/file name"), read or written through zlib's gzip files
// (mode "r", mode "w9"). A clean write clears the image's modified flag.
void read_gav(tpluginapi* api);
void write_gav(tpluginapi* api);

// The text scrambling of names, titles and short texts: every character plus (or minus) the next
// byte of the one 5-byte key, mod 256, the key starting again for every text.
std::string gv_scramble_text(std::string_view text);
std::string gv_unscramble_text(std::string_view text);

// The four-character tag of a blend-mode code ("" for a code without one) and the code of a stored
// tag (text up to its first zero byte); an unknown tag is Normal.
std::string_view gv_blend_tag(int32_t code);
int32_t gv_blend_mode(std::string_view tag);

// Font thumbnails read from files are kept for the program's run in one pool, shared by content,
// as the font cache keeps its own: gv_keep_thumbnail gives the pool's copy of size bytes (padded
// to a whole 32 x 22 thumbnail when shorter). gv_thumbnail_room is the bytes a thumbnail pointer may
// be read for: the pool block's size, else the font cache's thumbnail size.
const uint8_t* gv_keep_thumbnail(const void* bytes, int64_t size);
int64_t gv_thumbnail_room(const void* thumbnail);
