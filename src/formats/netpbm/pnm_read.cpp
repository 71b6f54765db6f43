// Reading portable bitmaps, graymaps and pixmaps, plain or gzip-compressed: the Portable Bitmap
// item's check for a floating-point "PF" file and its black-and-white P4 and P1 files, and the
// binary P6 and P5 files of 8 and 16 bits per sample (16-bit samples scaled up to 65535).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "formats/netpbm/netpbm_stream.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

struct tpnmheader {
  int32_t width = 0, height = 0, maxval = 0;
  std::string maxval_line;
};

// A decimal number of at most nine digits at text[at], blanks before it passed over; -1 when
// there is none or it is longer.
int32_t pnm_number(const std::string& text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  int64_t v = 0;
  size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
    if (digits < 10) v = v * 10 + (text[at] - '0');
  return digits == 0 || digits > 9 ? -1 : int32_t(v);
}

// The rest of the magic's line (its first two bytes are read) and the size line, with nothing
// between them; then, when with_maxval, the first line that is neither empty nor a comment. False
// (and the message) for a header that says no picture.
bool pnm_header(tpluginapi* api, tgzsource& s, tpnmheader& h, bool with_maxval) {
  std::string line;
  if (!gz_header_line(s, line) || !gz_header_line(s, line)) {
    sdk_set_error(api, s.broken ? pnm_read_text : pnm_header_text);
    return false;
  }
  size_t at = 0;
  h.width = pnm_number(line, at);
  h.height = pnm_number(line, at);
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // A comment or other text on the size line leaves no size to read.
  if (at != line.size() || h.width < 1 || h.height < 1) {
    sdk_set_error(api, pnm_header_text);
    return false;
  }
  if (!sdk_sides_ok(h.width, h.height)) {
    sdk_set_error(api, sdk_size_limit_text);
    return false;
  }
  if (!with_maxval) return true;
  for (;;) {
    if (!gz_header_line(s, line)) {
      sdk_set_error(api, s.broken ? pnm_read_text : pnm_header_text);
      return false;
    }
    if (!line.empty() && line[0] != '#') break;
  }
  h.maxval_line = line;
  at = 0;
  const int32_t maxval = pnm_number(line, at);
  if (maxval < 0 || maxval > 65535) {
    sdk_set_error(api, sdk_format1(pnm_depth_text, line).view());
    return false;
  }
  if (maxval < 1) {
    sdk_set_error(api, pnm_header_text);
    return false;
  }
  h.maxval = maxval;
  return true;
}

// The factor as the warning writes it: three decimals, no leading blanks.
std::string pnm_factor_text(float factor) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", double(factor));
  return text;
}

// Opens the file and reads its first two bytes; false (and the message) when it cannot.
bool pnm_open(tpluginapi* api, tgzsource& s, char magic[2]) {
  if (!gz_open(s, format_path(api)) || !gz_block(s, magic, 2)) {
    sdk_set_error(api, pnm_header_text);
    return false;
  }
  return true;
}

// False (and the message) when a plain file is shorter than rows of row_bytes: the picture is not
// made for data that is not there. A compressed stream tells its length only by being read.
bool pnm_data_fits(tpluginapi* api, tgzsource& s, const tpnmheader& h, uint64_t row_bytes) {
  if (!gzdirect(s.file)) return true;
  std::FILE* f = std::fopen(format_path(api).c_str(), "rb");
  uint64_t size = 0;
  if (f && std::fseek(f, 0, SEEK_END) == 0) size = uint64_t(std::max<long>(std::ftell(f), 0));
  if (f) std::fclose(f);
  if (span_fits(0, uint64_t(h.height), row_bytes, size)) return true;
  sdk_set_error(api, pnm_data_text);
  return false;
}

// A black-and-white picture: bit 1 black, 0 white, opaque.
bool pbm_rows(tpluginapi* api, tgzsource& s, const tpnmheader& h, bool plain) {
  const int32_t layer = api->add_full_layer(api->image);
  if (!sdk_layer(api, api->image, layer)) {
    sdk_set_error(api, "Not enough memory to open the image.");
    return false;
  }
  std::vector<uint8_t> packed(size_t(h.width + 7) / 8), row(size_t(h.width) * 4);
  for (int32_t y = 0; y < h.height; ++y) {
    format_row_progress(api, y, h.height);
    for (int32_t x = 0; x < h.width; ++x) {
      int32_t bit;
      if (plain) {
        int c;
        do c = gz_byte(s);
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
        if (c != '0' && c != '1') {
          sdk_set_error(api, pnm_data_text);
          return false;
        }
        bit = c - '0';
      } else {
        if (x == 0 && !gz_block(s, packed.data(), packed.size())) {
          sdk_set_error(api, pnm_data_text);
          return false;
        }
        bit = packed[size_t(x) / 8] >> (7 - x % 8) & 1;
      }
      const uint8_t v = bit ? 0 : 255;
      uint8_t* p = &row[size_t(x) * 4];
      p[0] = p[1] = p[2] = v, p[3] = 0;
    }
    api->layer_put_row(api->image, layer, 0, y, h.width - 1, row.data());
  }
  return true;
}

// The samples of P6 and P5 files into the image's layout: 8-bit grey (value, T), 8-bit RGB (R, G,
// B, T), or 16-bit channels, each sample x factor, with a 16-bit transparency of 0.
bool pnm_rows(tpluginapi* api, tgzsource& s, const tpnmheader& h, int32_t samples, float factor) {
  const timagerecord& r = *sdk_image(api, api->image);
  const int32_t layer = api->add_full_layer(api->image);
  if (!sdk_layer(api, api->image, layer)) {
    sdk_set_error(api, "Not enough memory to open the image.");
    return false;
  }
  const int32_t sample_bytes = h.maxval > 255 ? 2 : 1;
  std::vector<uint8_t> stored(size_t(h.width) * size_t(samples) * size_t(sample_bytes));
  std::vector<uint8_t> row(size_t(h.width) * size_t(r.bytes_per_pixel), 0);
  for (int32_t y = 0; y < h.height; ++y) {
    format_row_progress(api, y, h.height);
    if (!gz_block(s, stored.data(), stored.size())) {
      sdk_set_error(api, s.broken ? pnm_read_text : pnm_data_text);
      return false;
    }
    const uint8_t* in = stored.data();
    uint8_t* out = row.data();
    for (int32_t x = 0; x < h.width; ++x, out += r.bytes_per_pixel) {
      for (int32_t c = 0; c < samples; ++c) {
        if (sample_bytes == 1) {
          out[c] = *in++;
        } else {
          const uint32_t v = uint32_t(in[0]) << 8 | in[1];
          in += 2;
          // Samples above the maximum value (a broken file) stay within 16 bits.
          const uint16_t scaled = uint16_t(round_even_clamped(float(v) * factor, 0, 65535));
          out[2 * c] = uint8_t(scaled), out[2 * c + 1] = uint8_t(scaled >> 8);
        }
      }
    }
    api->layer_put_row(api->image, layer, 0, y, h.width - 1, row.data());
  }
  return true;
}

}  // namespace

void pbm_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tgzsource s;
  char magic[2];
  if (!r || !gz_open(s, format_path(api))) {
    sdk_set_error(api, sdk_format1(pnm_open_text, format_path(api)).view());
    return;
  }
  bool read = false;
  if (!gz_block(s, magic, 2)) {
    sdk_set_error(api, pnm_read_text);
  } else if (magic[0] == 'P' && magic[1] == 'F') {
    sdk_set_error(api, pnm_float_text);
  } else if (magic[0] == 'P' && (magic[1] == '4' || magic[1] == '1')) {
    tpnmheader h;
    if (pnm_header(api, s, h, false) &&
        pnm_data_fits(api, s, h, magic[1] == '4' ? uint64_t(h.width + 7) / 8 : uint64_t(h.width))) {
      r->width = h.width, r->height = h.height;
      r->in_use = -1;
      read = pbm_rows(api, s, h, magic[1] == '1');
    }
  }
  // Any other file is left alone without a word: the item reads only bitmaps.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  gz_close(s);
}

void pnm_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tgzsource s;
  char magic[2];
  if (!r || !pnm_open(api, s, magic)) {
    gz_close(s);
    return;
  }
  bool read = false;
  tpnmheader h;
  if (magic[0] != 'P' || (magic[1] != '5' && magic[1] != '6')) {
    sdk_set_error(api, pnm_binary_only_text);
  } else if (pnm_header(api, s, h, true) &&
             pnm_data_fits(api, s, h, uint64_t(h.width) * (magic[1] == '5' ? 1 : 3) * (h.maxval > 255 ? 2 : 1))) {
    const bool grey = magic[1] == '5';
    const bool wide = h.maxval > 255;
    float factor = 1.0f;
    if (wide) {
      factor = 65535.0f / float(h.maxval);
      if (h.maxval < 65535) sdk_set_warning(api, sdk_format1(pnm_scaled_text, pnm_factor_text(factor)).view());
    }
    r->color_model = grey ? color_model_gray : color_model_rgb;
    r->channels = grey ? 2 : 4;
    r->spare_channels = 0;
    r->bytes_per_channel = wide ? 2 : 1;
    r->bytes_per_pixel = r->channels * r->bytes_per_channel;
    r->width = h.width, r->height = h.height;
    r->in_use = -1;
    read = pnm_rows(api, s, h, grey ? 1 : 3, factor);
  }
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  gz_close(s);
}
