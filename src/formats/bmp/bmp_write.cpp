// Writing a Windows bitmap by the save option: 16 or 256 colours from the web optimiser's palette
// and indices, 16-bit 5-5-5 (plain or ordered-dithered), 24-bit (plain or dithered to 5 bits a
// channel) and 32-bit with alpha; rows bottom-up from the flattened image. Also the options items
// with their estimated sizes.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/bmp/bmp_format.h"
#include "gui/surface/colors.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// Saves an image as a bitmap in one of seven forms, and offers those forms as radio items. The
// chosen number, 1 to 7, picks a row of the option table, which gives the depth and palette size
// used for the header, the stride and the size estimates. bmp_write checks the image, opens the
// file and passes one writer record through the steps: header, palette if there is one, then the
// rows from the bottom up. A failing step sets the error text and returns false up the chain, and
// the file is closed either way.
struct tbmpoption {
  const char* label;
  int32_t bits;
  // Doubled so that the half byte per pixel of the 16-colour form stays a whole number, 1.
  int32_t per_pixel_times_2;  // estimated bytes per pixel, doubled
  // Four bytes per entry: 64 for 16 colours, 1024 for 256.
  int32_t palette_bytes;
};
const tbmpoption bmp_options[7] = {
    {"16 colors", 4, 1, 64},     {"256 colors", 8, 2, 1024},         {"HiColor 16bit", 16, 4, 0},
    {"HiColor Dithered", 16, 4, 0}, {"RGB 8-bit", 24, 6, 0}, {"RGB 8-bit Dithered", 24, 6, 0},
    {"RGB 8-bit+Alpha", 32, 8, 0}};

// The chosen option, 1..7: the selection of the radio group's first item, 5 without one.
int32_t bmp_choice(const tpluginapi* api) {
  // The selection is read from values[2], so at least three values must be present.
  if (api->option_count < 1 || !api->options || api->options[0].value_count < 3) return 5;
  const intptr_t v = api->options[0].values[2];
  return v >= 1 && v <= 7 ? int32_t(v) : 5;
}

// State of one save. r and slice point into the host's image record and are not owned; bmp_write
// opens and closes file.
struct tbmpwriter {
  tpluginapi* api = nullptr;
  const timagerecord* r = nullptr;
  int32_t option = 5;
  const tslicerecord* slice = nullptr;
  std::FILE* file = nullptr;
  // Bytes of one stored row, padding to a multiple of 4 included.
  uint64_t stride = 0;
  // The 5-bit levels of the dithered options, by matrix (0 red and blue, 1 green), value and
  // matrix position.
  std::vector<uint8_t> levels;
};

// Returns false every time, so a caller can set the message and leave in one statement.
bool bmp_write_fail(tbmpwriter& w, const std::string& text) {
  sdk_set_error(w.api, text);
  return false;
}

// The optimized image's checks of the palette options; nothing is created when one fails.
bool bmp_take_slice(tbmpwriter& w) {
  const timagerecord& r = *w.r;
  if (r.slice_count != 1 || !r.slices || !r.web_data_buffer) return bmp_write_fail(w, bmp_slices_text);
  const tslicerecord& s = r.slices[0];
  if (s.palette_count < 1) return bmp_write_fail(w, bmp_colormap_text);
  if (w.option == 1 && s.palette_count > 16) return bmp_write_fail(w, bmp_16_colors_text);
  // 0xFFFF stands for no transparent index; any other value is refused.
  if (s.transparent_index != 0xFFFF) return bmp_write_fail(w, bmp_transparency_text);
  w.slice = &s;
  return true;
}

void bmp_build_levels(tbmpwriter& w) {
  // Two tables of 65536 bytes, indexed by value * 256 + position, where position is matrix row *
  // 16 + column.
  w.levels.resize(2 * 256 * 256);
  for (int32_t m = 0; m < 2; ++m)
    for (int32_t c = 0; c < 256; ++c)
      for (int32_t pos = 0; pos < 256; ++pos) {
        const uint8_t t = m == 0 ? dither_matrix_rb[pos >> 4][pos & 15] : dither_matrix_g[pos >> 4][pos & 15];
        // For value 100, 100 * 31 = 3100 is 12 * 256 + 28, so the level is 13 where the matrix
        // entry is below 28 and 12 elsewhere. Value 255 gives 30 or 31, so the result fits 5 bits.
        w.levels[size_t(m) * 65536 + size_t(c) * 256 + size_t(pos)] = uint8_t(bmp_dither_level(c, t));
      }
}

bool bmp_header(tbmpwriter& w) {
  const timagerecord& r = *w.r;
  const tbmpoption& o = bmp_options[w.option - 1];
  const uint64_t data = w.stride * uint64_t(r.height);
  // The pixels start after the 14-byte file header, the 40-byte info header and the palette: 54 +
  // 1024 = 1078 for 256 colours.
  const uint32_t offset = 54 + uint32_t(o.palette_bytes);
  uint8_t h[54] = {};
  h[0] = 'B', h[1] = 'M';
  put_le32(h + 2, uint32_t(offset + data));
  put_le32(h + 10, offset);
  put_le32(h + 14, 40);
  put_le32(h + 18, uint32_t(r.width));
  // A positive height marks the rows as bottom-up, which is the order bmp_build_row produces.
  put_le32(h + 22, uint32_t(r.height));
  put_le16(h + 26, 1);
  put_le16(h + 28, uint16_t(o.bits));
  // The compression field at 30 and the colour count at 46 stay zero, meaning uncompressed and a
  // palette of full size, as bmp_palette writes it.
  put_le32(h + 34, uint32_t(data));
  // Turns dots per inch into dots per metre: 72 becomes 2835.
  const int32_t per_metre = int32_t(round_even_clamped(r.horizontal_resolution * 100.0L / 2.54L, 0, INT32_MAX));
  put_le32(h + 38, uint32_t(per_metre));
  put_le32(h + 42, uint32_t(per_metre));
  return std::fwrite(h, 1, 54, w.file) == 54;
}

bool bmp_palette(tbmpwriter& w) {
  const tbmpoption& o = bmp_options[w.option - 1];
  // Always the full palette size, so the pixel offset in the header holds; entries the image does
  // not have stay black.
  std::vector<uint8_t> p(size_t(o.palette_bytes), 0);
  const int32_t n = std::min(w.slice->palette_count, o.palette_bytes / 4);
  for (int32_t i = 0; i < n; ++i) {
    // The image's palette is red, green, blue; the file wants blue, green, red and a zero byte.
    p[size_t(4 * i)] = w.slice->palette[i][2];
    p[size_t(4 * i + 1)] = w.slice->palette[i][1];
    p[size_t(4 * i + 2)] = w.slice->palette[i][0];
  }
  return std::fwrite(p.data(), 1, p.size(), w.file) == p.size() ? true : bmp_write_fail(w, bmp_palette_text);
}

// Stored row s (image row y) into the file row.
void bmp_build_row(tbmpwriter& w, int32_t s, uint8_t* source, uint8_t* out) {
  tpluginapi* api = w.api;
  const timagerecord& r = *w.r;
  // Stored row 0 is the image's last row: with height 100, s = 0 reads y = 99.
  const int32_t y = r.height - 1 - s;
  const int32_t width = r.width;
  if (w.option <= 2) {
    // A failed read does not end the save; the row is written as index 0.
    if (!api->buffer_read(r.web_data_buffer, int64_t(y) * width, source, width)) std::memset(source, 0, size_t(width));
    if (w.option == 2) {
      std::memcpy(out, source, size_t(width));
    } else {
      // Two pixels share a byte, the left one in the high half: indices 5 and 9 give 0x59. The
      // even pixel sets the whole byte, clearing what the previous row left in the reused buffer,
      // so it has to come before the odd one.
      for (int32_t x = 0; x < width; ++x)
        out[x >> 1] = uint8_t((x & 1) ? (out[x >> 1] & 0xF0) | (source[x] & 15) : (source[x] & 15) << 4);
    }
    return;
  }
  if (!api->image_data_read(api->image, int64_t(y) * width * 4, source, width * 4))
    std::memset(source, 0, size_t(width) * 4);
  // Points at the matrix row for this stored row, so the pattern is counted from the bottom of the
  // image. The tables exist only for options 4 and 6, and the pointers are null otherwise.
  const uint8_t* rb = w.levels.empty() ? nullptr : &w.levels[size_t(s & 15) * 16];
  const uint8_t* g = w.levels.empty() ? nullptr : &w.levels[65536 + size_t(s & 15) * 16];
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t* p = source + 4 * x;
    const size_t pos = size_t(x & 15);
    switch (w.option) {
      case 3:
      case 4: {
        int32_t lr, lg, lb;
        if (w.option == 3) {
          lr = round_byte_in_range(p[0] * 31.0f / 255.0f), lg = round_byte_in_range(p[1] * 31.0f / 255.0f),
          lb = round_byte_in_range(p[2] * 31.0f / 255.0f);
        } else {
          lr = rb[size_t(p[0]) * 256 + pos], lg = g[size_t(p[1]) * 256 + pos], lb = rb[size_t(p[2]) * 256 + pos];
        }
        // Five bits each for red, green and blue from the top down, with the highest bit zero:
        // white is 0x7FFF.
        put_le16(out + 2 * x, uint16_t(lr << 10 | lg << 5 | lb));
        break;
      }
      case 5: out[3 * x] = p[2], out[3 * x + 1] = p[1], out[3 * x + 2] = p[0]; break;
      case 6:
        // Puts the 5-bit level back into the upper bits of a byte, so the brightest result is 31 *
        // 8 = 248.
        out[3 * x] = uint8_t(rb[size_t(p[2]) * 256 + pos] * 8);
        out[3 * x + 1] = uint8_t(g[size_t(p[1]) * 256 + pos] * 8);
        out[3 * x + 2] = uint8_t(rb[size_t(p[0]) * 256 + pos] * 8);
        break;
      // Only option 7 gets here. The source's fourth byte is transparency, so it is inverted into
      // alpha: 0 becomes 255, opaque.
      default: out[4 * x] = p[2], out[4 * x + 1] = p[1], out[4 * x + 2] = p[0], out[4 * x + 3] = uint8_t(255 - p[3]);
    }
  }
}

bool bmp_write_file(tbmpwriter& w) {
  // bmp_header sets no error text, so it is set here; bmp_palette sets its own.
  if (!bmp_header(w)) return bmp_write_fail(w, bmp_create_text);
  if (w.option <= 2 && !bmp_palette(w)) return false;
  if (w.option == 4 || w.option == 6) bmp_build_levels(w);
  const timagerecord& r = *w.r;
  // source has room for 4 bytes per pixel, which also covers the one-byte indices. out is zeroed
  // once, and as bmp_build_row does not touch the padding, those bytes stay zero in every row.
  std::vector<uint8_t> source(size_t(r.width) * 4), out(size_t(w.stride), 0);
  for (int32_t s = 0; s < r.height; ++s) {
    format_row_progress(w.api, s, r.height);
    bmp_build_row(w, s, source.data(), out.data());
    if (std::fwrite(out.data(), 1, out.size(), w.file) != out.size())
      return bmp_write_fail(w, sdk_format2(bmp_write_text, std::to_string(errno), std::to_string(w.stride)).str());
  }
  return true;
}

}  // namespace

void bmp_save_options(tpluginapi* api) {
  const timagerecord* r = sdk_image(api, api->image);
  const int64_t n = r ? int64_t(r->width) * r->height : 0;
  // Preselects 256 colours when the optimizer's data is there, otherwise plain 24-bit.
  const int32_t selection = r && r->web_data_buffer ? 2 : 5;
  sdk_clear_items(api);
  for (int32_t v = 1; v <= 7; ++v) {
    const tbmpoption& o = bmp_options[v - 1];
    // Row padding is left out, so the real file can be somewhat larger.
    const int64_t estimate = n * o.per_pixel_times_2 / 2 + 54 + o.palette_bytes;
    const std::string label =
        std::string(o.label) + "\x07\x09_" + std::to_string(estimate / 1024) + " kB" + "\x06";
    // The radio group must stay the first thing inserted, because bmp_choice reads the selection
    // from options[0].
    insert_radio_ex(api, label, v, 1, selection, 0);
  }
  insert_separator(api);
  insert_checkbox(api, "RLE Compressed", 0);
}

void bmp_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !api->image_data_read || !image->in_use || image->bytes_per_pixel != 4 ||
      image->color_model != color_model_rgb || image->width < 1 || image->height < 1) {
    sdk_set_error(api, "This image cannot be saved in this format.");
    return;
  }
  tbmpwriter w;
  w.api = api;
  w.r = image;
  w.option = bmp_choice(api);
  if (w.option <= 2 && !bmp_take_slice(w)) return;
  // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, stored in 16 bytes.
  w.stride = (uint64_t(image->width) * uint64_t(bmp_options[w.option - 1].bits) + 31) / 32 * 4;
  const std::string path = format_path(api);
  if (!(w.file = std::fopen(path.c_str(), "wb"))) {
    sdk_set_error(api, bmp_create_text);
    return;
  }
  std::setvbuf(w.file, nullptr, _IOFBF, 1 << 16);
  bool written = bmp_write_file(w);
  // Closing flushes the buffer, so a full disk may show up only here. The file is closed even
  // after a failed write, and the earlier message is then kept.
  if (std::fclose(w.file) != 0 && written)
    written = bmp_write_fail(w, sdk_format2(bmp_write_text, std::to_string(errno), std::to_string(w.stride)).str());
  // The image counts as saved only once the file has been closed without error.
  if (written) image->modified = 0;
}
