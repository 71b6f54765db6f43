// What an OpenEXR file's own header promises, checked before the library is asked to open it: the
// library takes every attribute's size and the data window as they stand and allocates for them
// (a 211-byte file may declare an attribute of 1.6 GB), so every attribute must lie inside the
// file, the data window must be within the image size limit, and the table of chunk offsets that
// follows the header must be in the file as well. A file that is no OpenEXR file at all is left to
// the library, which says what it is not.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/hdr/hdr_format.h"
#include "os/bytes.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint32_t exr_tiled_flag = 0x200, exr_deep_flag = 0x800, exr_multipart_flag = 0x1000;
constexpr size_t exr_name_limit = 256;  // a long name has at most 255 characters and its 0

// The lines one chunk of a scan-line file holds, by compression (0 for a number the library may
// know and this table does not: no table check then).
int64_t exr_chunk_lines(int32_t compression) {
  constexpr int64_t lines[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
  return compression >= 0 && compression < 10 ? lines[compression] : 0;
}

struct texrwalk {
  std::FILE* file;
  uint64_t size;
  // Of the first part: the data window, the compression and the tile sides.
  bool window_found = false;
  int32_t window[4] = {};
  int32_t compression = -1;
  uint32_t tile_width = 0, tile_height = 0;
  bool tiles_found = false;
  uint64_t chunk_count = 0;  // multi-part files: the sum of the parts' "chunkCount" attributes
};

uint64_t exr_position(const texrwalk& w) { return uint64_t(std::max<long>(std::ftell(w.file), 0)); }

// A name or a type: up to its 0, within the limit; false when the file or the limit ends first.
bool exr_text(texrwalk& w, std::string& text) {
  text.clear();
  for (;;) {
    const int c = std::fgetc(w.file);
    if (c == EOF) return false;
    if (c == 0) return true;
    if (text.size() + 1 >= exr_name_limit) return false;
    text += char(c);
  }
}

// One header: its attributes up to the empty name. First: whether it is the first part's, whose
// fields are kept. False when an attribute is cut or reaches past the end of the file.
bool exr_header_part(texrwalk& w, bool first) {
  std::string name, type;
  for (;;) {
    if (!exr_text(w, name)) return false;
    if (name.empty()) return true;
    uint8_t size_bytes[4];
    if (!exr_text(w, type) || std::fread(size_bytes, 1, 4, w.file) != 4) return false;
    const int32_t size = int32_t(get_le32(size_bytes));
    const uint64_t at = exr_position(w);
    if (size < 0 || !span_fits(at, uint64_t(size), 1, w.size)) return false;
    uint8_t value[16] = {};
    const size_t kept = std::min<size_t>(size_t(size), sizeof value);
    if (std::fread(value, 1, kept, w.file) != kept) return false;
    if (name == "dataWindow" && type == "box2i" && size == 16 && first) {
      w.window_found = true;
      for (int i = 0; i < 4; ++i) w.window[i] = int32_t(get_le32(value + 4 * i));
    } else if (name == "compression" && size == 1 && first) {
      w.compression = value[0];
    } else if (name == "tiles" && type == "tiledesc" && size == 9 && first) {
      w.tiles_found = true;
      w.tile_width = get_le32(value), w.tile_height = get_le32(value + 4);
    } else if (name == "chunkCount" && size == 4) {
      w.chunk_count += uint64_t(std::max<int32_t>(int32_t(get_le32(value)), 0));
    }
    if (std::fseek(w.file, long(at + uint64_t(size)), SEEK_SET) != 0) return false;
  }
}

// The chunks a single-part file's offset table lists at least: every chunk of a scan-line file,
// the tiles of the full-size level of a tiled one; 0 when the header does not tell.
uint64_t exr_least_chunks(const texrwalk& w, int64_t width, int64_t height, bool tiled) {
  if (tiled || w.tiles_found) {
    if (!w.tile_width || !w.tile_height) return 0;
    return uint64_t((width + w.tile_width - 1) / w.tile_width) * uint64_t((height + w.tile_height - 1) / w.tile_height);
  }
  const int64_t lines = exr_chunk_lines(w.compression);
  return lines ? uint64_t((height + lines - 1) / lines) : 0;
}

}  // namespace

texrheader exr_check_header(const std::string& file_name) {
  texrwalk w{std::fopen(file_name.c_str(), "rb"), 0};
  if (!w.file) return exr_header_ok;  // the library says why it cannot open it
  texrheader result = exr_header_ok;
  uint8_t start[8];
  if (std::fseek(w.file, 0, SEEK_END) == 0) w.size = uint64_t(std::max<long>(std::ftell(w.file), 0));
  std::rewind(w.file);
  if (std::fread(start, 1, 8, w.file) == 8 && get_le32(start) == 20000630) {
    const uint32_t flags = get_le32(start + 4);
    const bool multipart = flags & exr_multipart_flag;
    bool sound = exr_header_part(w, true);
    // The parts of a multi-part file follow one another up to an empty header.
    for (int c; sound && multipart && (c = std::fgetc(w.file)) != 0;)
      sound = c != EOF && std::ungetc(c, w.file) == c && exr_header_part(w, false);
    const int64_t width = int64_t(w.window[2]) - w.window[0] + 1, height = int64_t(w.window[3]) - w.window[1] + 1;
    if (!sound) {
      result = exr_header_broken;
    } else if (w.window_found && !sdk_sides_ok(width, height)) {
      result = exr_header_sides;
    } else if (!(flags & exr_deep_flag)) {
      // Eight bytes an offset, every one of them in the file.
      const uint64_t chunks = multipart ? w.chunk_count
                              : w.window_found ? exr_least_chunks(w, width, height, flags & exr_tiled_flag)
                                               : 0;
      if (!span_fits(exr_position(w), chunks, 8, w.size)) result = exr_header_broken;
    }
  }
  std::fclose(w.file);
  return result;
}
