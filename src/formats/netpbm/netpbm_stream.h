// Reading a file through zlib's gzip stream, which decompresses a ".gz" file and passes a plain one
// through unchanged, so every reader of the plug-in takes both without a temporary copy: bytes,
// blocks, the portable bitmaps' header lines and the X pixmaps' text lines, each bounded.
#pragma once
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct tgzsource {
  gzFile file = nullptr;
  uint8_t buffer[1 << 16];
  size_t position = 0, end = 0;
  bool broken = false;  // the stream failed: a read error or a damaged compressed stream
};

// Opens the file for reading; false when it cannot be opened.
bool gz_open(tgzsource& s, const std::string& path);
void gz_close(tgzsource& s);

// The next byte, or -1 at the end of the data or on a failure (broken tells which).
int gz_byte(tgzsource& s);
// Exactly count bytes; false at a short read or a failure.
bool gz_block(tgzsource& s, void* destination, size_t count);

// One header line of a portable bitmap: it ends at LF, at CR, or at CR LF, which are not kept; at
// most keep characters are kept and the rest of a longer line is passed over. False when the data
// ended before the line began.
bool gz_header_line(tgzsource& s, std::string& line, size_t keep = 255);

// One text line through gzgets, without its LF (nor a CR before it).
enum tgzline : int32_t { gz_line_ok = 0, gz_line_end = 1, gz_line_long = 2, gz_line_failed = 3 };
tgzline gz_text_line(tgzsource& s, std::string& line, size_t limit);
