// Reading Portable Floatmap files (plain or gzip-compressed, both through zlib's gz reader, which
// passes plain files through) and recognising Kodak Cineon files. A floatmap's rows run from the
// bottom of the picture up; the sign of its scale gives the byte order of the floats.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/hdr/hdr_format.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// One header line up to its line feed; false at the end of the data before the line feed.
bool pfm_line(gzFile file, std::string& line) {
  line.clear();
  int c;
  while ((c = gzgetc(file)) != -1 && c != '\n')
    if (line.size() < 255) line += char(c);
  return c == '\n';
}

bool pfm_integer(const std::string& text, int64_t& value) {
  const char* start = text.c_str();
  char* end = nullptr;
  const long long v = std::strtoll(start, &end, 10);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  if (end == start || !end || *end != '\0') return false;
  value = v;
  return true;
}

bool pfm_scale(const std::string& text, double& value) {
  const char* start = text.c_str();
  char* end = nullptr;
  value = std::strtod(start, &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  return end != start && end && *end == '\0';
}

// The header: the sides and the byte order, or false with the reason stored.
bool pfm_header(tpluginapi* api, gzFile file, int64_t& width, int64_t& height, bool& little_endian) {
  std::string lines[4];
  bool got = pfm_line(file, lines[0]) && pfm_line(file, lines[1]) && pfm_line(file, lines[2]);
  const size_t space = lines[1].find(' ');
  if (got && space == std::string::npos) got = pfm_line(file, lines[3]);
  if (!got) {
    sdk_set_error(api, pfm_header_text);
    return false;
  }
  double scale = 0;
  const bool sized = space != std::string::npos
                         ? pfm_integer(lines[1].substr(0, space), width) &&
                               pfm_integer(lines[1].substr(space + 1), height) && pfm_scale(lines[2], scale)
                         : pfm_integer(lines[1], width) && pfm_integer(lines[2], height) && pfm_scale(lines[3], scale);
  if (lines[0] != "PF" || !sized) {
    sdk_set_error(api, pfm_format_text);
    return false;
  }
  if (!sdk_sides_ok(width, height)) {
    sdk_set_error(api, sdk_size_limit_text);
    return false;
  }
  little_endian = scale < 0;
  return true;
}

float pfm_float(const uint8_t* p, bool little_endian) {
  const uint32_t bits = little_endian ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                      : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

}  // namespace

void read_pfm(tpluginapi* api, const std::string& file_name) {
  gzFile file = gzopen(file_name.c_str(), "rb");
  if (!file) {
    sdk_set_error(api, sdk_format1(pfm_open_text, file_name).view());
    return;
  }
  int64_t width = 0, height = 0;
  bool little_endian = false;
  if (!pfm_header(api, file, width, height, little_endian) || !hdr_setup_image(api, int32_t(width), int32_t(height))) {
    gzclose(file);
    hdr_mark_read(api, false);
    return;
  }
  const size_t file_row = size_t(width) * 12;
  std::vector<uint8_t> bytes(file_row);
  std::vector<uint8_t> row(size_t(width) * hdr_pixel_bytes);
  for (int64_t k = 0; k < height; ++k) {
    sdk_progress(api, int32_t(k), int32_t(height - 1));
    const int got = gzread(file, bytes.data(), unsigned(file_row));
    // The end of the data ends the picture: the rest of this row (a float cut short included) and
    // the rows above stay zero, and the run warns that the picture is incomplete.
    const size_t have = got > 0 ? size_t(got) / 4 * 4 : 0;
    std::memset(bytes.data() + have, 0, file_row - have);
    for (int64_t x = 0; x < width; ++x) {
      const uint8_t* p = bytes.data() + x * 12;
      hdr_put_pixel(row.data(), x, hdr_gamma_in(pfm_float(p, little_endian)),
                    hdr_gamma_in(pfm_float(p + 4, little_endian)), hdr_gamma_in(pfm_float(p + 8, little_endian)), 0);
    }
    hdr_put_row(api, int32_t(width), int32_t(height - 1 - k), row.data());
    if (size_t(got > 0 ? got : 0) < file_row) {
      sdk_warn_data_ended(api);
      break;
    }
  }
  gzclose(file);
  hdr_mark_read(api, true);
}

void read_cineon(tpluginapi* api, const std::string& file_name) {
  uint8_t header[192];
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
  const bool got = file && std::fread(header, 1, sizeof header, file) == sizeof header;
  if (file) std::fclose(file);
  if (!got) {
    sdk_set_error(api, cineon_open_text + file_name);
    return;
  }
  static constexpr uint8_t magic[4] = {0x80, 0x2A, 0x5F, 0xD7};
  if (std::memcmp(header, magic, 4) == 0) return;  // recognised; its pixels are not decoded
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X",
                unsigned(header[0]) | unsigned(header[1]) << 8 | unsigned(header[2]) << 16 | unsigned(header[3]) << 24);
  sdk_set_error(api, sdk_format1(cineon_magic_text, number).view());
}
