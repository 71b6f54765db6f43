// Reading the binary PPM files LibRaw writes (P6, P5; 8 or 16 bits a sample) into the record's
// image: 8-bit RGB, 16-bit RGB, or grey of 8 or 16 bits. A 16-bit picture whose largest sample
// falls short of full scale (a camera's 12 bits) is stretched to it afterwards.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/hdr/hdr_format.h"
#include "os/rounding.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

struct tppmlayout {
  int32_t file_bytes;   // a pixel's bytes in the file
  int32_t samples;      // 3 or 1
  bool wide;            // 16-bit samples
};

// One header line read byte by byte up to LF, CR or CR LF; false at the end of the file.
bool ppm_line(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n' && c != '\r')
    if (line.size() < 255) line += char(c);
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  }
  return c != EOF || !line.empty();
}

bool ppm_blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number of at most nine digits filling the text; false otherwise.
bool ppm_number(const std::string& text, int64_t& value) {
  value = 0;
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The size line: leading blanks dropped, the width up to the first space, then after more blanks
// the height (trailing blanks dropped).
bool ppm_size(std::string line, int64_t& width, int64_t& height) {
  size_t start = 0;
  while (start < line.size() && ppm_blank(line[start])) ++start;
  line.erase(0, start);
  while (!line.empty() && ppm_blank(line.back())) line.pop_back();
  const size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  size_t second = space;
  while (second < line.size() && ppm_blank(line[second])) ++second;
  return ppm_number(line.substr(0, space), width) && ppm_number(line.substr(second), height);
}

void ppm_step(tpluginapi* api, bool with_window, int32_t done, int32_t total) {
  if (with_window && api->wait_step) api->wait_step(done, total);
  else sdk_progress(api, done, total);
}

bool ppm_fail(tpluginapi* api, const std::string& text) {
  sdk_set_error(api, text);
  return false;
}

// Converts file row bytes into image pixels; remembers the largest 16-bit sample.
void ppm_convert(const tppmlayout& l, const uint8_t* in, uint8_t* out, int64_t width, int32_t bytes_per_pixel,
                 uint32_t& largest) {
  for (int64_t x = 0; x < width; ++x) {
    const uint8_t* p = in + x * l.file_bytes;
    uint8_t* q = out + x * bytes_per_pixel;
    if (!l.wide) {
      for (int32_t s = 0; s < l.samples; ++s) q[s] = p[s];
      q[l.samples] = 0;
      continue;
    }
    for (int32_t s = 0; s < l.samples; ++s) {
      const uint32_t v = uint32_t(p[2 * s]) << 8 | p[2 * s + 1];
      if (v > largest) largest = v;
      q[2 * s] = uint8_t(v);
      q[2 * s + 1] = uint8_t(v >> 8);
    }
    q[2 * l.samples] = 0;
    q[2 * l.samples + 1] = 0;
  }
}

// Stretches every 16-bit sample by 65535 / largest.
void ppm_stretch(tpluginapi* api, const tppmlayout& l, int32_t width, int32_t height, int32_t bytes_per_pixel,
                 uint32_t largest, std::vector<uint8_t>& row) {
  const long double factor = 65535.0L / largest;
  for (int32_t y = 0; y < height; ++y) {
    api->layer_get_row(api->image, 1, 0, y, width - 1, row.data());
    for (int64_t x = 0; x < width; ++x)
      for (int32_t s = 0; s < l.samples; ++s) {
        uint8_t* q = row.data() + x * bytes_per_pixel + 2 * s;
        const uint32_t v = uint32_t(q[0]) | uint32_t(q[1]) << 8;
        const uint16_t w = round_even<uint16_t>(v * factor);
        q[0] = uint8_t(w);
        q[1] = uint8_t(w >> 8);
      }
    api->layer_put_row(api->image, 1, 0, y, width - 1, row.data());
  }
}

bool ppm_read_file(tpluginapi* api, std::FILE* file, bool with_window) {
  timagerecord* r = sdk_image(api, api->image);
  char magic[2];
  if (!r || std::fread(magic, 1, 2, file) != 2) return ppm_fail(api, ppm_header_text);
  std::rewind(file);
  if (magic[0] != 'P' || (magic[1] != '5' && magic[1] != '6')) return ppm_fail(api, ppm_binary_text);
  tppmlayout l{magic[1] == '6' ? 3 : 1, magic[1] == '6' ? 3 : 1, false};
  std::string line, size_line;
  int64_t width = 0, height = 0, maximum = 0;
  if (!ppm_line(file, line) || !ppm_line(file, size_line)) return ppm_fail(api, ppm_header_text);
  do {
    if (!ppm_line(file, line)) return ppm_fail(api, ppm_header_text);
  } while (line.empty() || line[0] == '#');
  if (!ppm_number(line, maximum) || maximum < 1) return ppm_fail(api, ppm_header_text);
  if (maximum > 65535) return ppm_fail(api, sdk_format1(ppm_depth_text, line).str());
  l.wide = maximum > 255;
  if (l.wide) l.file_bytes *= 2;
  if (!ppm_size(size_line, width, height) || width < 1 || height < 1) return ppm_fail(api, ppm_header_text);
  if (!sdk_sides_ok(width, height)) return ppm_fail(api, sdk_size_limit_text);

  r->width = int32_t(width);
  r->height = int32_t(height);
  r->color_model = l.samples == 3 ? color_model_rgb : color_model_gray;
  r->channels = l.samples + 1;
  r->spare_channels = 0;
  r->bytes_per_channel = l.wide ? 2 : 1;
  // The transparency is one byte after the colour words; 16-bit pixels keep one byte spare.
  r->bytes_per_pixel = l.wide ? 2 * l.samples + 2 : l.samples + 1;
  r->in_use = -1;
  if (api->add_full_layer(api->image) != 1 || !sdk_layer(api, api->image, 1)) return ppm_fail(api, hdr_memory_text);
  if (with_window && api->wait_text) api->wait_text(raw_transfer_text);
  const size_t file_row = size_t(width) * size_t(l.file_bytes);
  std::vector<uint8_t> in(file_row), out(size_t(width) * size_t(r->bytes_per_pixel));
  uint32_t largest = 0;
  for (int32_t y = 0; y < int32_t(height); ++y) {
    ppm_step(api, with_window, y, int32_t(height) - 1);
    if (std::fread(in.data(), 1, file_row, file) != file_row) return ppm_fail(api, ppm_data_text);
    ppm_convert(l, in.data(), out.data(), width, r->bytes_per_pixel, largest);
    api->layer_put_row(api->image, 1, 0, y, int32_t(width) - 1, out.data());
  }
  if (l.wide && largest >= 1 && largest <= 65534)
    ppm_stretch(api, l, int32_t(width), int32_t(height), r->bytes_per_pixel, largest, out);
  return true;
}

}  // namespace

bool hdr_read_ppm(tpluginapi* api, const std::string& file_name, bool with_window) {
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
  if (!file) return ppm_fail(api, ppm_header_text);
  const bool read = ppm_read_file(api, file, with_window);
  std::fclose(file);
  if (timagerecord* r = sdk_image(api, api->image)) r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  return read;
}
