// Reading Radiance RGBE files: the text header up to its resolution line, then one scan line per
// row from the top, run-length encoded (per component), flat, or in the old repeat-marker form.
// Bytes come through a block of 16384 so that the byte-wise decoding never asks the system for
// one byte at a time. The end of the file ends the picture: what it does not reach stays zero, and
// the run warns that the picture is incomplete.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/hdr/hdr_format.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr size_t radiance_block_size = 16384;

struct tradiancefile {
  std::FILE* file = nullptr;
  std::vector<uint8_t> block = std::vector<uint8_t>(radiance_block_size);
  size_t at = 0, filled = 0;
  bool ended = false;  // the file has no more bytes
};

bool radiance_byte(tradiancefile& f, uint8_t& byte) {
  if (f.at == f.filled) {
    if (f.ended) return false;
    f.filled = std::fread(f.block.data(), 1, f.block.size(), f.file);
    f.at = 0;
    if (f.filled == 0) {
      f.ended = true;
      return false;
    }
  }
  byte = f.block[f.at++];
  return true;
}

bool radiance_bytes(tradiancefile& f, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!radiance_byte(f, out[i])) return false;
  return true;
}

// One header line up to its line feed (the line feed not kept), its full length in *length; false
// at the end of the file before any byte of a line.
bool radiance_line(std::FILE* file, std::string& line, int64_t& length) {
  line.clear();
  length = 0;
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n') {
    ++length;
    // Longer lines count in full for the header's length but are judged by their start.
    if (line.size() < 255) line += char(c);
  }
  return c != EOF || length > 0;
}

// A decimal integer without sign filling the whole text.
bool radiance_number(const std::string& text, int64_t& value) {
  value = 0;
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The resolution line: "-Y 512 +X 768" gives height 512 and width 768; with "X" first the first
// number is the width. The signs are not read: the first scan line is always the top row.
bool radiance_resolution(const std::string& line, int64_t& width, int64_t& height) {
  if (line.size() < 4) return false;
  const std::string rest = line.substr(3);
  const size_t space = rest.find(' ');
  if (space == std::string::npos || space + 4 > rest.size()) return false;
  int64_t first, second;
  if (!radiance_number(rest.substr(0, space), first) || !radiance_number(rest.substr(space + 4), second))
    return false;
  const bool y_first = line.compare(1, 2, "Y ") == 0;
  width = y_first ? second : first;
  height = y_first ? first : second;
  return true;
}

bool radiance_resolution_line(const std::string& line) {
  return line.size() >= 3 && (line.compare(1, 2, "X ") == 0 || line.compare(1, 2, "Y ") == 0);
}

// The header: its length and the picture's sides, or false with the reason stored.
bool radiance_header(tpluginapi* api, std::FILE* file, int64_t& header_length, int64_t& width, int64_t& height) {
  std::string line;
  int64_t length;
  if (!radiance_line(file, line, length) || line != "#?RADIANCE") {
    sdk_set_error(api, radiance_format_text);
    return false;
  }
  header_length = length + 1;
  for (;;) {
    if (!radiance_line(file, line, length)) {
      // A header that ends without a resolution line describes no picture.
      sdk_set_error(api, std::ferror(file) ? radiance_io_text : radiance_format_text);
      return false;
    }
    header_length += length + 1;
    if (radiance_resolution_line(line)) break;
    const size_t equals = line.find('=');
    if (!line.empty() && line[0] != '#' && equals != std::string::npos && line.substr(0, equals) == "FORMAT" &&
        line.substr(equals + 1) != "32-bit_rle_rgbe") {
      sdk_set_error(api, std::string(radiance_rle_text) + line.substr(equals + 1) + ")");
      return false;
    }
  }
  if (!radiance_resolution(line, width, height)) {
    sdk_set_error(api, radiance_format_text);
    return false;
  }
  if (!sdk_sides_ok(width, height)) {
    sdk_set_error(api, sdk_size_limit_text);
    return false;
  }
  return true;
}

// A run-length scan line of length pixels: each component in turn, runs and literals cut at the
// length. A code of 0 ends the scan line. False at the end of the file.
bool radiance_rle_line(tradiancefile& f, uint8_t* scan, int64_t length, bool& stop_line) {
  for (int32_t component = 0; component < 4 && !stop_line; ++component) {
    int64_t i = 0;
    while (i < length) {
      uint8_t code, value;
      if (!radiance_byte(f, code)) return false;
      if (code == 0) {
        stop_line = true;
        break;
      }
      if (code > 128) {
        if (!radiance_byte(f, value)) return false;
        for (int32_t n = code - 128; n > 0 && i < length; --n, ++i) scan[i * 4 + component] = value;
      } else {
        for (int32_t n = code; n > 0 && i < length; --n, ++i) {
          if (!radiance_byte(f, value)) return false;
          scan[i * 4 + component] = value;
        }
      }
    }
  }
  return true;
}

// A flat or old-style scan line whose first pixel is already stored: repeat markers (1, 1, 1, n)
// repeat the previous pixel n x 2^s times, s growing by 8 with each marker in a row. False at the
// end of the file, *stored telling how far the line came.
bool radiance_flat_line(tradiancefile& f, uint8_t* scan, int64_t width, int64_t& stored) {
  int32_t shift = 0;
  while (stored < width) {
    uint8_t p[4];
    if (!radiance_bytes(f, p, 4)) return false;
    if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
      const uint64_t count = shift < 40 ? uint64_t(p[3]) << shift : UINT64_MAX;
      for (uint64_t n = 0; n < count && stored < width; ++n, ++stored) std::memcpy(scan + stored * 4, scan + (stored - 1) * 4, 4);
      shift += 8;
    } else {
      std::memcpy(scan + stored * 4, p, 4);
      ++stored;
      shift = 0;
    }
  }
  return true;
}

// Reads one scan line into scan; false once the file has ended. Then the pixels a flat line did
// not reach are zeroed, and so is a whole run-length line, whose components come one after another.
bool radiance_scan_line(tradiancefile& f, uint8_t* scan, int64_t width) {
  uint8_t b[4];
  int64_t stored = 0;
  if (!radiance_bytes(f, b, 4)) {
    std::memset(scan, 0, size_t(width) * 4);
    return false;
  }
  bool whole;
  if (b[0] == 2 && b[1] == 2) {
    // A run-length line says nothing of the pixels past its length: they keep what they held.
    const int64_t length = std::min<int64_t>(int64_t(b[2]) * 256 + b[3], width);
    bool stop_line = false;
    whole = radiance_rle_line(f, scan, length, stop_line);
  } else {
    std::memcpy(scan, b, 4);
    stored = 1;
    whole = radiance_flat_line(f, scan, width, stored);
  }
  if (!whole) std::memset(scan + stored * 4, 0, size_t(width - stored) * 4);
  return whole;
}

void radiance_convert(const uint8_t* scan, int64_t width, uint8_t* row) {
  for (int64_t x = 0; x < width; ++x) {
    const uint8_t* p = scan + x * 4;
    const float m = std::ldexp(1.0f, int(p[3]) - 128);
    hdr_put_pixel(row, x, hdr_gamma_in(m * p[0] / 256.0f), hdr_gamma_in(m * p[1] / 256.0f),
                  hdr_gamma_in(m * p[2] / 256.0f), 0);
  }
}

}  // namespace

void read_radiance(tpluginapi* api, const std::string& file_name) {
  std::FILE* text = std::fopen(file_name.c_str(), "rb");
  if (!text) {
    sdk_set_error(api, radiance_open_text + file_name);
    return;
  }
  int64_t header_length = 0, width = 0, height = 0;
  const bool header = radiance_header(api, text, header_length, width, height);
  std::fclose(text);
  if (!header || !hdr_setup_image(api, int32_t(width), int32_t(height))) {
    hdr_mark_read(api, false);
    return;
  }
  tradiancefile f;
  f.file = std::fopen(file_name.c_str(), "rb");
  if (!f.file || std::fseek(f.file, long(header_length), SEEK_SET) != 0) {
    if (f.file) std::fclose(f.file);
    sdk_set_error(api, radiance_reopen_text);
    hdr_mark_read(api, false);
    return;
  }
  std::vector<uint8_t> scan(size_t(width) * 4, 0);
  std::vector<uint8_t> row(size_t(width) * hdr_pixel_bytes);
  for (int64_t y = 0; y < height; ++y) {
    sdk_progress(api, int32_t(y), int32_t(height - 1));
    const bool more = radiance_scan_line(f, scan.data(), width);
    radiance_convert(scan.data(), width, row.data());
    hdr_put_row(api, int32_t(width), int32_t(y), row.data());
    if (!more) {
      sdk_warn_data_ended(api);
      break;
    }
  }
  std::fclose(f.file);
  hdr_mark_read(api, true);
}
