// What an OpenEXR file's own header promises, checked before the library is asked to open it: the
// library takes every attribute's size and the data window as they stand and allocates for them
// (a 211-byte file may declare an attribute of 1.6 GB), so every attribute must lie inside the
// file and agree with its size where the library reads it by its content, the data window must be
// within the image size limit, the table of chunk offsets that follows the header must be in the
// file as well, and one chunk's decoded bytes within a limit. A file that is no OpenEXR file at
// all is left to the library, which says what it is not.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/hdr/hdr_format.h"
#include "os/bytes.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint32_t exr_tiled_flag = 0x200, exr_deep_flag = 0x800, exr_multipart_flag = 0x1000;
constexpr size_t exr_name_limit = 256;  // a long name has at most 255 characters and its 0
// The decoded bytes one chunk (a block of lines or a tile) may hold: the library allocates a buffer
// of that size as it opens the file. 256 lines (the largest block) of the widest image at 64 bytes
// a pixel (sixteen float channels), where an RGBA picture of floats needs a quarter of it.
constexpr uint64_t exr_chunk_limit = uint64_t(256) << 20;

// The lines one chunk of a scan-line file holds, by compression (0 for a number the library may
// know and this table does not: no table check then).
int64_t exr_chunk_lines(int32_t compression) {
  constexpr int64_t lines[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
  return compression >= 0 && compression < 10 ? lines[compression] : 0;
}

// The attribute types the library reads by their content rather than by the size the file gives
// them, with that content's size: the size given must agree, or the library reads on into the
// next attribute and takes whatever bytes it meets there for sizes.
struct texrfixed {
  const char* type;
  int32_t size;
};
constexpr texrfixed exr_fixed_types[] = {
    {"box2i", 16},  {"box2f", 16},   {"chromaticities", 32}, {"compression", 1}, {"deepImageState", 1},
    {"double", 8},  {"envmap", 1},   {"float", 4},           {"int", 4},         {"keycode", 28},
    {"lineOrder", 1}, {"m33d", 72},  {"m33f", 36},           {"m44d", 128},      {"m44f", 64},
    {"rational", 8}, {"tiledesc", 9}, {"timecode", 8},       {"v2d", 16},        {"v2f", 8},
    {"v2i", 8},     {"v3d", 24},     {"v3f", 12},            {"v3i", 12},
};

struct texrwalk {
  std::FILE* file = nullptr;
  uint64_t size = 0;
  // Of the first part: the data window, the compression, the tile sides and the channels' bytes.
  // A header without a data window gets the library's own: 64 x 64 pixels from 0, 0.
  int32_t window[4] = {0, 0, 63, 63};
  int32_t compression = -1;
  uint32_t tile_width = 0, tile_height = 0;
  std::string kind;  // the "type" attribute a part of a multi-part file names its kind with
  std::vector<int32_t> channel_bytes, channel_x_sampling;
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

// A channel list: entries of a name and 16 bytes (pixel type, linearity, three reserved bytes, x
// and y sampling) up to an empty name, which ends the attribute. The bytes of each channel's
// sample are kept for the first part.
bool exr_channels(texrwalk& w, const std::vector<uint8_t>& value, bool first) {
  size_t at = 0;
  for (;;) {
    const auto end = std::find(value.begin() + long(at), value.end(), uint8_t(0));
    if (end == value.end() || size_t(end - value.begin()) - at >= exr_name_limit) return false;
    const size_t name = size_t(end - value.begin()) - at;
    at += name + 1;
    if (name == 0) return at == value.size();
    if (value.size() - at < 16) return false;
    const uint32_t type = get_le32(&value[at]);
    const int32_t x_sampling = int32_t(get_le32(&value[at + 8])), y_sampling = int32_t(get_le32(&value[at + 12]));
    if (type > 2 || x_sampling < 1 || y_sampling < 1) return false;
    if (first) w.channel_bytes.push_back(type == 1 ? 2 : 4), w.channel_x_sampling.push_back(x_sampling);
    at += 16;
  }
}

// Whether a value of the type agrees with its size: fixed types, channel lists, previews (width,
// height and 4 bytes a pixel) and string vectors (each string's length before it); other types
// are read as the size says.
bool exr_value_fits(texrwalk& w, const std::string& type, const std::vector<uint8_t>& value, bool first) {
  for (const texrfixed& f : exr_fixed_types)
    if (type == f.type) return value.size() == size_t(f.size);
  if (type == "chlist") return exr_channels(w, value, first);
  if (type == "preview") {
    if (value.size() < 8) return false;
    uint64_t pixels = 0;
    return checked_mul(get_le32(&value[0]), get_le32(&value[4]), &pixels) && pixels <= (value.size() - 8) / 4 &&
           value.size() == 8 + pixels * 4;
  }
  if (type == "stringvector") {
    for (size_t at = 0; at < value.size();) {
      if (value.size() - at < 4) return false;
      const int32_t length = int32_t(get_le32(&value[at]));
      at += 4;
      if (length < 0 || size_t(length) > value.size() - at) return false;
      at += size_t(length);
    }
  }
  if (type == "floatvector") return value.size() % 4 == 0;
  return true;
}

// One header: its attributes up to the empty name. First: whether it is the first part's, whose
// fields are kept. False when an attribute is cut, reaches past the end of the file or disagrees
// with its size.
bool exr_header_part(texrwalk& w, bool first) {
  std::string name, type;
  std::vector<uint8_t> value;
  for (;;) {
    if (!exr_text(w, name)) return false;
    if (name.empty()) return true;
    uint8_t size_bytes[4];
    if (!exr_text(w, type) || std::fread(size_bytes, 1, 4, w.file) != 4) return false;
    const int32_t size = int32_t(get_le32(size_bytes));
    if (size < 0 || !span_fits(exr_position(w), uint64_t(size), 1, w.size)) return false;
    value.resize(size_t(size));
    if (std::fread(value.data(), 1, value.size(), w.file) != value.size() || !exr_value_fits(w, type, value, first))
      return false;
    if (name == "dataWindow" && type == "box2i" && first) {
      for (int i = 0; i < 4; ++i) w.window[i] = int32_t(get_le32(&value[size_t(4 * i)]));
    } else if (name == "compression" && type == "compression" && first) {
      w.compression = value[0];
    } else if (name == "tiles" && type == "tiledesc" && first) {
      w.tile_width = get_le32(&value[0]), w.tile_height = get_le32(&value[4]);
    } else if (name == "type" && type == "string" && first) {
      w.kind.assign(value.begin(), value.end());
    } else if (name == "chunkCount" && type == "int") {
      w.chunk_count += uint64_t(std::max<int32_t>(int32_t(get_le32(&value[0])), 0));
    }
  }
}

// The chunks a single-part file's offset table lists at least: every chunk of a scan-line file,
// the tiles of the full-size level of a tiled one; 0 when the header does not tell.
uint64_t exr_least_chunks(const texrwalk& w, int64_t width, int64_t height, bool tiled) {
  if (tiled) {
    if (!w.tile_width || !w.tile_height) return 0;
    return uint64_t((width + w.tile_width - 1) / w.tile_width) * uint64_t((height + w.tile_height - 1) / w.tile_height);
  }
  const int64_t lines = exr_chunk_lines(w.compression);
  return lines ? uint64_t((height + lines - 1) / lines) : 0;
}

// The decoded bytes of the largest chunk: a block of lines across the window, or a tile.
uint64_t exr_chunk_bytes(const texrwalk& w, int64_t width, bool tiled) {
  const uint64_t across = tiled ? w.tile_width : uint64_t(width);
  const uint64_t lines = tiled ? w.tile_height : uint64_t(std::max<int64_t>(exr_chunk_lines(w.compression), 1));
  uint64_t total = 0;
  for (size_t c = 0; c < w.channel_bytes.size(); ++c) {
    const uint64_t samples = tiled ? across : (across + uint64_t(w.channel_x_sampling[c]) - 1) / uint64_t(w.channel_x_sampling[c]);
    uint64_t bytes = 0;
    if (!checked_mul3(samples, lines, uint64_t(w.channel_bytes[c]), &bytes) || !checked_add(total, bytes, &total))
      return UINT64_MAX;
  }
  return total;
}

}  // namespace

texrheader exr_check_header(const std::string& file_name) {
  texrwalk w;
  w.file = std::fopen(file_name.c_str(), "rb");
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
    // A single part's kind is its version's; a multi-part file's parts name theirs.
    const bool tiled = multipart ? w.kind == "tiledimage" : (flags & exr_tiled_flag) != 0;
    const bool deep = multipart ? w.kind.rfind("deep", 0) == 0 : (flags & exr_deep_flag) != 0;
    if (!sound) {
      result = exr_header_broken;
    } else if (!sdk_sides_ok(width, height)) {
      result = exr_header_sides;
    } else if (!deep) {
      // Eight bytes an offset, every one of them in the file; chunks the library can hold.
      const uint64_t chunks = multipart ? w.chunk_count : exr_least_chunks(w, width, height, tiled);
      if (!span_fits(exr_position(w), chunks, 8, w.size) ||
          exr_chunk_bytes(w, width, tiled) > exr_chunk_limit)
        result = exr_header_broken;
    }
  }
  std::fclose(w.file);
  return result;
}
