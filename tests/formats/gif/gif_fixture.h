// Hand-made GIF files for the GIF tests: header with a global table, graphic control extensions and
// images whose data the plug-in's own encoder makes.
#pragma once
#include <string>
#include <vector>

#include "formats/gif/gif_format.h"
#include "support/byte_fields.h"


// The colours as a table of 2^bits entries (missing entries black), bits from their number.
inline std::string gif_table(const std::vector<uint8_t>& rgb, int32_t& bits) {
  bits = gif_table_bits(int32_t(rgb.size() / 3));
  std::string t(size_t(3) << bits, '\0');
  for (size_t i = 0; i < rgb.size(); ++i) t[i] = char(rgb[i]);
  return t;
}

inline std::string gif_screen(int32_t width, int32_t height, const std::vector<uint8_t>& global_rgb,
                              const char* version = "GIF89a") {
  std::string f = std::string(version) + le16(uint32_t(width)) + le16(uint32_t(height));
  if (global_rgb.empty()) return f + std::string("\0\0\0", 3);
  int32_t bits = 0;
  const std::string table = gif_table(global_rgb, bits);
  f += char(0x80 | (bits - 1) << 4 | (bits - 1));
  return f + std::string("\0\0", 2) + table;
}

inline std::string gif_control(bool transparent, uint8_t index) {
  return std::string("!\xF9\x04", 3) + char(transparent ? 1 : 0) + std::string("\0\0", 2) + char(index) + '\0';
}

// An image of the given indices (code size from the largest), with a local table when given.
inline std::string gif_image(int32_t left, int32_t top, int32_t width, int32_t height,
                             const std::vector<uint8_t>& indices, const std::vector<uint8_t>& local_rgb = {},
                             bool interlaced = false) {
  std::string f = "," + le16(uint32_t(left)) + le16(uint32_t(top)) + le16(uint32_t(width)) +
                  le16(uint32_t(height));
  int32_t bits = 1;
  std::string table;
  if (!local_rgb.empty()) table = gif_table(local_rgb, bits);
  f += char((local_rgb.empty() ? 0 : 0x80 | (bits - 1)) | (interlaced ? 0x40 : 0));
  f += table;
  uint8_t largest = 1;
  for (uint8_t v : indices) largest = std::max(largest, v);
  std::vector<uint8_t> data;
  gif_lzw_encode(indices.data(), int64_t(indices.size()), gif_table_bits(largest + 1), data);
  return f + std::string(data.begin(), data.end());
}
