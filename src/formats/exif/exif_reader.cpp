// The EXIF reader's JPEG marker walk and directory walk (see exif_reader.h).
#include <algorithm>
#include <cstdio>
#include <string>

#include "formats/exif/exif_reader.h"

namespace {

constexpr int32_t tag_exif_ifd = 34665, tag_gps_ifd = 34853, tag_interoperability_ifd = 40965;

// The bytes one item of a type takes; 0 for a type the reader does not decode.
int64_t item_size(int32_t type) {
  switch (type) {
    case 1: case 2: case 7: return 1;
    case 3: return 2;
    case 4: case 9: return 4;
    case 5: case 10: return 8;
    default: return 0;
  }
}

// Moves to where the n items of the entry lie: inside the entry's value field when they fit there,
// else at the offset the field gives, which must leave them all inside the block's 64 KB.
void seek_items(tmdfilestream& s, int64_t entry, int64_t n, int64_t size, int64_t inline_items, uint32_t value) {
  if (n <= inline_items) {
    exif_set_position(s, entry + 8);
    return;
  }
  if (int64_t(value) + n * size > exif_segment_limit + 1) throw texifstreamerror{"Exif section out of bounds"};
  exif_set_position(s, s.tiff_start + value);
}

void append_item(std::string& text, const std::string& item, const char* separator) {
  if (!text.empty()) text += separator;
  text += item;
}

// The value text of one entry, cut at the value limit (reading stops there).
std::string value_text(tmdfilestream& s, int64_t entry, int32_t type, uint32_t n, uint32_t value) {
  std::string text;
  switch (type) {
    case 2: {
      seek_items(s, entry, n, 1, 4, value);
      std::string chars;
      exif_read_chars(s, chars, std::min<int64_t>(n, exif_value_limit + 64));
      return strip_control_chars(chars).substr(0, exif_value_limit);
    }
    case 4:
    case 9:
      if (n <= 1) return type == 4 ? std::to_string(value) : std::to_string(int32_t(value));
      break;
    default:
      break;
  }
  const int64_t size = item_size(type);
  const int64_t inline_items = type == 5 || type == 10 ? 0 : 4 / size;
  seek_items(s, entry, n, size, inline_items, value);
  char hex[4];
  for (uint32_t i = 0; i < n && text.size() < exif_value_limit; ++i) {
    switch (type) {
      case 1: append_item(text, std::to_string(exif_read_byte(s)), ","); break;
      case 3: append_item(text, std::to_string(exif_read_word(s)), ","); break;
      case 4: append_item(text, std::to_string(exif_read_long(s)), ","); break;
      case 9: append_item(text, std::to_string(int32_t(exif_read_long(s))), ","); break;
      case 7:
        std::snprintf(hex, sizeof hex, "%02X", exif_read_byte(s));
        append_item(text, hex, " ");
        break;
      case 5: {
        const uint32_t a = exif_read_long(s), b = exif_read_long(s);
        append_item(text, std::to_string(a) + "/" + std::to_string(b), ",");
        break;
      }
      case 10: {
        const int32_t a = int32_t(exif_read_long(s)), b = int32_t(exif_read_long(s));
        append_item(text, std::to_string(a) + "/" + std::to_string(b), ",");
        break;
      }
    }
  }
  return text.substr(0, exif_value_limit);
}

int32_t pointer_kind(int32_t tag) {
  if (tag == tag_exif_ifd) return 1;
  if (tag == tag_gps_ifd) return 2;
  if (tag == tag_interoperability_ifd) return 3;
  return 0;
}

// The directory's entries and the offset of the next one; false for a type it does not decode.
bool read_entries(texifwalk& walk, int32_t kind, std::vector<std::string>& list, uint32_t& next) {
  tmdfilestream& s = *walk.stream;
  const uint16_t count = exif_read_word(s);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t entry = s.position;
    const uint16_t tag = exif_read_word(s), type = exif_read_word(s);
    const uint32_t n = exif_read_long(s), value = exif_read_long(s);
    if (!item_size(type)) return false;
    const std::string text = value_text(s, entry, type, n, value);
    if (const int32_t sub = pointer_kind(tag)) {
      if (!exif_read_ifd(walk, value, sub, list)) list.push_back(exif_tag_name(kind, tag) + "=[ ERROR ]");
    } else {
      list.push_back(exif_tag_name(kind, tag) + "=" + text);
    }
    exif_set_position(s, entry + 12);
  }
  next = exif_read_long(s);
  return true;
}

}  // namespace

bool exif_read_ifd(texifwalk& walk, int64_t offset, int32_t kind, std::vector<std::string>& list) {
  if (walk.depth >= exif_depth_limit ||
      std::find(walk.visited.begin(), walk.visited.end(), offset) != walk.visited.end())
    return false;
  walk.visited.push_back(offset);
  ++walk.depth;
  bool result = false;
  try {
    uint32_t next = 0;
    exif_set_position(*walk.stream, walk.stream->tiff_start + offset);
    if (read_entries(walk, kind, list, next))
      result = next == 0 ? true : next > exif_segment_limit ? false : exif_read_ifd(walk, next, kind, list);
  } catch (const texifstreamerror&) {
    result = false;
  }
  --walk.depth;
  return result;
}

namespace {

// Steps 2 to 4: the marker walk to the first APP1 segment, its EXIF header and the first directory.
bool read_jpeg_exif(tmdfilestream& s, std::vector<std::string>& list) {
  try {
    if (exif_end_of_data(s) || exif_read_word(s) != 0xFFD8) return false;
    for (;;) {
      if (exif_read_byte(s) != 0xFF) return false;
      const uint8_t marker = exif_read_byte(s);
      if (marker == 0xD9) return false;
      if (marker == 0xE1) break;
      const uint16_t length = exif_read_word(s);
      exif_set_position(s, s.position + uint16_t(length - 2));
    }
    exif_read_word(s);  // the segment's length
    std::string magic;
    exif_read_chars(s, magic, 4);
    if (magic != "Exif" || exif_read_word(s) != 0) return false;
    s.tiff_start = s.position;
    const uint16_t order = exif_read_word(s);
    if (order != 0x4949 && order != 0x4D4D) return false;
    s.byte_order = order == 0x4D4D ? 1 : 0;
    if (exif_read_word(s) != 42) return false;
    const uint32_t first = exif_read_long(s);
    texifwalk walk{&s, {}, 0};
    return exif_read_ifd(walk, first, 0, list);
  } catch (const texifstreamerror&) {
    return false;
  }
}

}  // namespace

bool read_exif(std::FILE* file, std::vector<std::string>& list) {
  tmdfilestream s;
  const bool result = exif_stream_create(s, file) && read_jpeg_exif(s, list);
  exif_stream_destroy(s);
  return result;
}

bool read_exif(const std::string& file_name, std::vector<std::string>& list) {
  tmdfilestream s;
  const bool result = exif_stream_create(s, file_name) && read_jpeg_exif(s, list);
  exif_stream_destroy(s);
  return result;
}
