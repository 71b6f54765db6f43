// What the PNG reader and writer share: the run's context that libpng's data, error and warning
// routines reach through their user pointers, and those routines. An error stores libpng's
// message through the SDK and unwinds to the set-up's setjmp, so no libpng call follows it.
#pragma once
#include <png.h>

#include <cstdio>
#include <string>

#include "os/png_chunks.h"
#include "plugins/sdk/plugin_sdk.h"

struct tpngrun {
  tpluginapi* api;
  bool stream;       // the host's memory stream instead of the file
  std::FILE* file;   // the open file otherwise
  bool write_failed; // a write to the file failed (a full disk)
  // Reading a file: its length, the bytes read so far and the chunk framing they showed, so that
  // a chunk declaring more than the file holds is refused before libpng allocates for it.
  int64_t length = -1;  // -1: not known (the host's stream, which the host wrote itself)
  int64_t position = 0;
  tpngframing framing{};
};

// "folder/file name" of the host record.
inline std::string png_path(const tpluginapi* api) { return api->folder.str() + "/" + api->file_name.str(); }

[[noreturn]] void png_error_hook(png_structp png, png_const_charp message);
void png_warning_hook(png_structp png, png_const_charp message);
void png_stream_read(png_structp png, png_bytep buffer, size_t count);
void png_stream_write(png_structp png, png_bytep buffer, size_t count);
void png_stream_flush(png_structp png);
