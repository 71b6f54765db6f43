// Reading X pixmaps, plain or gzip-compressed, line by line from zlib's gzip stream: the values
// line, the colour lines (codes of one or two characters, looked up in a table of every possible
// code) and the pixel rows, into one RGB layer. Lines are bounded by what the values line allows.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "formats/netpbm/netpbm_stream.h"
#include "formats/netpbm/xpm_colors.h"
#include "os/checked.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// What a line may hold beyond width x characters per pixel: quotes, commas, comments.
constexpr size_t xpm_line_margin = 4096;
// Characters per pixel are held to this: every line is shorter (xpm_lines bounds them by the values
// line's width), so a larger count reads alike, with no colour line long enough for its codes, and
// the positions summed from it stay far inside 32 bits.
constexpr int32_t xpm_cpp_limit = 1 << 20;
static_assert(size_t{max_image_side} * 8 + xpm_line_margin < size_t{xpm_cpp_limit} &&
              xpm_line_margin * 16 < size_t{xpm_cpp_limit});

struct txpmentry {
  uint8_t rgbt[4];
  uint32_t reading;  // the reading that defined the entry; any other reading finds it undefined
};

// The code table of every possible code of up to two characters (first character + 256 x second),
// kept from one reading to the next: a reading numbers itself instead of clearing 512 KB, which
// for the small files a browser's thumbnails or a fuzzer hand in cost more than the reading.
// Per thread, as readers on two threads would each need their own.
thread_local std::vector<txpmentry> xpm_table;
thread_local uint32_t xpm_reading = 0;

struct txpmreader {
  tpluginapi* api = nullptr;
  tgzsource source;
  int32_t stage = 0;
  int32_t width = 0, height = 0, colors = 0, cpp = 0;
  int32_t colors_read = 0, row = 0, layer = 0;
  uint32_t reading = 0;  // this reading's number in the code table
  std::vector<uint8_t> pixels;
};

bool xpm_fail(txpmreader& x, const std::string& text) {
  sdk_set_error(x.api, text);
  return false;
}

// The four numbers of the values line, words separated by blanks (the last may end at the
// quote); a word that is no number of 32 bits is 0.
void xpm_values(const std::string& line, int32_t (&values)[4], std::string (&texts)[4]) {
  size_t at = 1;
  for (int32_t i = 0; i < 4; ++i) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '"') ++at;
    int64_t v = 0;
    for (size_t k = start; k < at && v <= INT32_MAX; ++k)
      v = line[k] >= '0' && line[k] <= '9' ? v * 10 + (line[k] - '0') : INT32_MAX + int64_t(1);
    values[i] = at > start && v <= INT32_MAX ? int32_t(v) : 0;
    texts[i] = std::to_string(values[i]);
  }
}

bool xpm_values_line(txpmreader& x, const std::string& line) {
  int32_t v[4];
  std::string t[4];
  xpm_values(line, v, t);
  if (!v[0] || !v[1] || !v[2] || !v[3]) return xpm_fail(x, sdk_format1(sdk_format3(xpm_values_text, t[0], t[1], t[2]).view(), t[3]).str());
  if (!sdk_sides_ok(v[0], v[1])) return xpm_fail(x, sdk_size_limit_text);
  x.width = v[0], x.height = v[1], x.colors = v[2], x.cpp = std::min(v[3], xpm_cpp_limit);
  timagerecord& r = *sdk_image(x.api, x.api->image);
  r.width = x.width, r.height = x.height;
  r.in_use = -1;
  x.layer = x.api->add_full_layer(x.api->image);
  if (!sdk_layer(x.api, x.api->image, x.layer)) return xpm_fail(x, "Not enough memory to open the image.");
  if (xpm_table.empty()) xpm_table.assign(65536, txpmentry{});
  // At the wrap of the numbers, entries of an old reading could pass for this one's.
  if (++xpm_reading == 0) std::fill(xpm_table.begin(), xpm_table.end(), txpmentry{}), xpm_reading = 1;
  x.reading = xpm_reading;
  x.pixels.assign(size_t(x.width) * 4, 0);
  x.stage = 2;
  return true;
}

// The table index of a code of up to two characters.
int32_t xpm_code(const std::string& line, size_t at, int32_t cpp) {
  const int32_t first = uint8_t(line[at]);
  return cpp == 1 ? first : first | int32_t(uint8_t(line[at + 1])) << 8;
}

bool xpm_color_line(txpmreader& x, const std::string& line) {
  if (line.size() < size_t(1 + x.cpp)) return true;
  size_t key = std::string::npos;
  for (size_t at = size_t(1 + x.cpp); at + 1 < line.size() && key == std::string::npos; ++at)
    if (line[at] == 'c' && (line[at + 1] == ' ' || line[at + 1] == '\t')) key = at;
  // A colour line without a colour key is passed over.
  if (key == std::string::npos) return true;
  size_t text = key + 2;
  while (text < line.size() && (line[text] == ' ' || line[text] == '\t')) ++text;
  txpmcolor color;
  switch (xpm_decode_color(line.substr(text), color)) {
    case xpm_color_hsv: return xpm_fail(x, xpm_hsv_text);
    default: break;
  }
  // Codes are kept to two characters: a longer one finds no entry at the first pixel.
  if (x.cpp <= 2) {
    txpmentry& e = xpm_table[size_t(xpm_code(line, 1, x.cpp))];
    e.rgbt[0] = color.red, e.rgbt[1] = color.green, e.rgbt[2] = color.blue, e.rgbt[3] = color.transparency;
    e.reading = x.reading;
  }
  if (++x.colors_read == x.colors) x.stage = 3;
  return true;
}

bool xpm_row(txpmreader& x, const std::string& line) {
  format_row_progress(x.api, x.row, x.height);
  const size_t cpp = size_t(x.cpp);
  for (int32_t column = 0; column < x.width; ++column) {
    const size_t at = 1 + size_t(column) * cpp;
    const txpmentry* e = nullptr;
    if (x.cpp <= 2 && at + cpp <= line.size()) {
      e = &xpm_table[size_t(xpm_code(line, at, x.cpp))];
      if (e->reading != x.reading) e = nullptr;
    }
    if (!e) {
      const std::string code = at < line.size() ? line.substr(at, std::min<size_t>(cpp, 16)) : std::string();
      return xpm_fail(x, sdk_format3(xpm_pixel_text, std::to_string(column), std::to_string(x.row), code).str());
    }
    std::copy(e->rgbt, e->rgbt + 4, &x.pixels[size_t(column) * 4]);
  }
  x.api->layer_put_row(x.api->image, x.layer, 0, x.row, x.width - 1, x.pixels.data());
  ++x.row;
  return true;
}

// Runs the stages over the file's lines; false with the message at the first fault.
bool xpm_lines(txpmreader& x) {
  std::string line;
  for (;;) {
    const size_t limit = x.width ? size_t(x.width) * size_t(std::min(x.cpp, 8)) + xpm_line_margin : xpm_line_margin * 16;
    const tgzline got = gz_text_line(x.source, line, limit);
    if (got == gz_line_end) break;
    if (got == gz_line_failed)
      return xpm_fail(x, gzdirect(x.source.file) ? xpm_read_text : xpm_decompress_text);
    if (got == gz_line_long) return xpm_fail(x, sdk_format1(xpm_stage_text, std::to_string(x.stage)).str());
    if (line == "/* XPM */") {
      // A second pixmap after the first's values line would need a second picture.
      if (x.stage >= 2) return xpm_fail(x, sdk_format1(xpm_stage_text, std::to_string(x.stage)).str());
      x.stage = 1;
      continue;
    }
    if (line.empty() || line[0] != '"') continue;
    const bool taken = x.stage == 1   ? xpm_values_line(x, line)
                       : x.stage == 2 ? xpm_color_line(x, line)
                       : x.stage == 3 ? xpm_row(x, line)
                                      : true;
    if (!taken) return false;
    if (x.stage == 3 && x.row == x.height) return true;
  }
  if (x.stage != 3) return xpm_fail(x, sdk_format1(xpm_stage_text, std::to_string(x.stage)).str());
  return xpm_fail(x, xpm_truncated_text);
}

}  // namespace

void xpm_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  txpmreader x;
  x.api = api;
  if (!r || !gz_open(x.source, format_path(api))) {
    sdk_set_error(api, xpm_open_text);
    return;
  }
  const bool read = xpm_lines(x);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  gz_close(x.source);
}
