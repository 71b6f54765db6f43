// Reading a TIFF file: the header and the first image file directory, its validation in a fixed
// order, the image record's set-up and the loop over the strips. Every count, array, map and
// profile the directory names is checked against the file's length before anything is allocated
// for it, and sides outside 1..16000 are refused before the image is made. Compressed strips that
// end before the last row give what they hold and the warning that the picture is incomplete.

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "formats/tiff/tiff_format.h"
#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_produce.h"
#include "os/checked.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

struct ttiffreader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  int64_t file_size = 0;
  bool big_endian = false;
  uint32_t width = 0, height = 0, bits = 0, samples = 0, compression = 0, photometric = 0;
  uint32_t rows_per_strip = 0, planar = 1, tile_width = 0, tile_length = 0;
  uint32_t subsampling[2] = {2, 2};  // YCbCr subsampling: TIFF's default is 2, 2
  bool predictor = false;
  float x_resolution = 72.0f;
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> map;  // three bytes an entry
  ttiffrows rows;
  int32_t layer = 0;
  tvbufferhandle mask = 0;
  uint32_t row = 0;  // the row counter
  // The layer's pixels, written straight in the pages by the decoder; 0 when rows must go through
  // the host's row writer (a layout decoded along whole rows, or a record that asks more of it).
  tvbufferhandle pages = 0;
};

uint16_t u16(const ttiffreader& t, const uint8_t* p) {
  return t.big_endian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}
uint32_t u32(const ttiffreader& t, const uint8_t* p) {
  return t.big_endian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                      : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

int32_t type_size(uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

bool fail(ttiffreader& t, const std::string& text) {
  sdk_set_error(t.api, text);
  return false;
}

// Value i of a SHORT or LONG array.
uint32_t value_at(const ttiffreader& t, uint16_t type, const std::vector<uint8_t>& data, uint32_t i) {
  if (type == 3 || type == 8) return u16(t, &data[size_t(i) * 2]);
  if (type == 4 || type == 9) return u32(t, &data[size_t(i) * 4]);
  return data[i];
}

// The values of one entry: in its value field when they fit in 4 bytes, else at the offset it holds,
// which with the values must lie inside the file. The file position is kept.
bool entry_values(ttiffreader& t, const uint8_t* field, uint64_t total, std::vector<uint8_t>& data) {
  if (total <= 4) {
    data.assign(field, field + total);
    return true;
  }
  const uint32_t offset = u32(t, field);
  if (!span_fits(offset, total, 1, uint64_t(t.file_size))) return false;
  const long back = std::ftell(t.file);
  data.resize(size_t(total));
  const bool read = std::fseek(t.file, long(offset), SEEK_SET) == 0 && std::fread(data.data(), 1, data.size(), t.file) == data.size();
  return std::fseek(t.file, back, SEEK_SET) == 0 && read;
}

// One directory entry: the tags the reader uses, by type group; everything else is skipped unread.
bool read_entry(ttiffreader& t, timagerecord& r, const uint8_t* e) {
  const uint16_t tag = u16(t, e), type = u16(t, e + 2);
  const uint32_t count = u32(t, e + 4);
  const bool shorts = type == 3 || type == 8, longs = type == 4 || type == 9, bytes = type == 1 || type == 6;
  const bool rational = type == 5 || type == 10, undefined = type == 7;
  bool used = false;
  switch (tag) {
    case 256: case 257: case 273: case 278: case 317: case 322: case 323: used = shorts || longs; break;
    case 258: case 259: case 262: case 277: case 320: case 530: used = shorts; break;
    case 282: used = rational; break;
    case 284: used = shorts || longs || bytes; break;
    case 34675: used = undefined; break;
    default: break;
  }
  const int32_t size = type_size(type);
  if (!used || count == 0 || size == 0) return true;
  const uint64_t total = uint64_t(count) * uint64_t(size);
  std::vector<uint8_t> data;
  if (!entry_values(t, e + 8, total, data)) return fail(t, tiff_read_text);
  const uint32_t first = value_at(t, type, data, 0);
  switch (tag) {
    case 256: t.width = first; break;
    case 257: t.height = first; break;
    case 258:
      for (uint32_t i = 1; i < count; ++i)
        if (value_at(t, type, data, i) != first) return fail(t, tiff_bit_sizes_text);
      t.bits = first;
      break;
    case 259: t.compression = first; break;
    case 262: t.photometric = first; break;
    case 273:
      t.offsets.resize(count);
      for (uint32_t i = 0; i < count; ++i) t.offsets[i] = value_at(t, type, data, i);
      break;
    case 277: t.samples = first; break;
    case 278: t.rows_per_strip = first; break;
    case 282: {
      const uint32_t numerator = u32(t, data.data()), denominator = u32(t, data.data() + 4);
      if (denominator) t.x_resolution = float(double(numerator) / double(denominator));
      break;
    }
    case 284: t.planar = first; break;
    case 317: t.predictor = first == 2; break;
    case 320: {
      // Red, green and blue blocks of count / 3 values each; at most 256 entries are kept.
      const uint32_t n = count / 3, kept = std::min<uint32_t>(n, 256);
      t.map.resize(size_t(kept) * 3);
      for (uint32_t i = 0; i < kept; ++i)
        for (uint32_t c = 0; c < 3; ++c) t.map[i * 3 + c] = uint8_t(value_at(t, type, data, c * n + i) / 257);
      break;
    }
    case 322: t.tile_width = first; break;
    case 323: t.tile_length = first; break;
    case 530:
      t.subsampling[0] = first;
      t.subsampling[1] = count > 1 ? value_at(t, type, data, 1) : first;
      break;
    case 34675:
      if (count <= INT32_MAX) {
        if (void* block = sdk_alloc(t.api, count)) {
          std::memcpy(block, data.data(), count);
          sdk_free(t.api, r.embedded_profile);
          r.embedded_profile = block;
          r.embedded_profile_size = int32_t(count);
        }
      }
      break;
    default: break;
  }
  return true;
}

bool read_directory(ttiffreader& t, timagerecord& r) {
  uint8_t header[8];
  if (std::fread(header, 1, 8, t.file) != 8) return fail(t, tiff_open_text);
  if (header[0] == 'I' && header[1] == 'I') {
    t.big_endian = false;
  } else if (header[0] == 'M' && header[1] == 'M') {
    t.big_endian = true;
  } else {
    return fail(t, tiff_byte_order_text);
  }
  if (u16(t, header + 2) != 42) return fail(t, tiff_version_text);
  const uint32_t directory = u32(t, header + 4);
  if (directory > uint64_t(t.file_size) || std::fseek(t.file, long(directory), SEEK_SET) != 0)
    return fail(t, tiff_directory_text);
  uint8_t count_bytes[2];
  if (std::fread(count_bytes, 1, 2, t.file) != 2) return fail(t, tiff_read_text);
  const uint16_t count = u16(t, count_bytes);
  // The entries themselves must lie in the file.
  if (!span_fits(uint64_t(directory) + 2, count, 12, uint64_t(t.file_size))) return fail(t, tiff_read_text);
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t e[12];
    if (std::fread(e, 1, 12, t.file) != 12) return fail(t, tiff_read_text);
    if (!read_entry(t, r, e)) return false;
  }
  uint8_t next[4];
  if (std::fread(next, 1, 4, t.file) != 4) return fail(t, tiff_read_text);
  return true;
}

// The sample layouts the reader converts; the others, among them those no colour model of the
// program holds, are refused with the layout message.
bool layout_known(const ttiffreader& t) {
  const uint32_t b = t.bits, s = t.samples, p = t.photometric;
  if (tiff_row_bytes(t.width, b, s) == 0) return false;
  if (p == 6) return s == 3 && b == 8 && t.subsampling[0] == 1 && t.subsampling[1] == 1;
  if (s == 1) return b != 4 || !t.map.empty();
  if (s == 3) return b == 8 ? (p == 2 || p == 8) : p != 5;
  if (s == 4) return b == 8 ? (p == 2 || p == 5) : b == 16 || p != 5;
  return p == 2;  // five samples: RGBA and the mask
}

bool validate(ttiffreader& t) {
  if (t.bits != 1 && t.bits != 4 && t.bits != 8 && t.bits != 16 && t.bits != 32)
    return fail(t, sdk_format1(tiff_bits_text, std::to_string(t.bits)).str());
  if (t.samples < 1 || t.samples > 5) return fail(t, sdk_format1(tiff_samples_text, std::to_string(t.samples)).str());
  if (t.width == 0 || t.height == 0) return fail(t, tiff_size_text);
  if (!sdk_sides_ok(t.width, t.height)) return fail(t, sdk_size_limit_text);
  if (t.compression != 1 && t.compression != 5 && t.compression != 32773) return fail(t, tiff_compression_text);
  // Tiled files have no strips: the tiles are named before the strips are missed.
  if (t.tile_width || t.tile_length) return fail(t, tiff_tiles_text);
  if (t.offsets.empty()) return fail(t, tiff_strips_text);
  if (t.offsets.size() == 1 && t.rows_per_strip == 0) t.rows_per_strip = t.height;
  if (t.rows_per_strip == 0) return fail(t, tiff_rows_text);
  if (t.planar != 1) return fail(t, tiff_planar_text);
  const uint32_t p = t.photometric;
  if (p > 8 || p == 4 || p == 7) return fail(t, sdk_format1(tiff_photometric_text, std::to_string(p)).str());
  return true;
}

void set_up_record(const ttiffreader& t, timagerecord& r) {
  r.width = int32_t(t.width);
  r.height = int32_t(t.height);
  r.horizontal_resolution = t.x_resolution;
  r.color_model = color_model_rgb, r.channels = 4, r.spare_channels = 0, r.bytes_per_channel = 1;
  if (t.photometric == 5) r.color_model = color_model_cmyk, r.channels = 5, r.spare_channels = 3;
  if (t.photometric == 8) r.color_model = color_model_lab, r.channels = 4, r.spare_channels = 0;
  if (t.samples == 1 && (t.bits == 1 || t.bits == 16 || (t.bits == 8 && (t.photometric <= 1 || t.map.empty()))))
    r.color_model = color_model_gray, r.channels = 2, r.spare_channels = 0;
  if (t.samples == 1 && (t.bits == 4 || (t.bits == 8 && r.color_model != color_model_gray)))
    r.color_model = color_model_rgb, r.channels = 4, r.spare_channels = 0;
  if (t.bits == 16) r.bytes_per_channel = 2;
  if (t.bits == 32) r.bytes_per_channel = 4, r.color_model = color_model_hdr;
  r.bytes_per_pixel = (r.channels + r.spare_channels) * r.bytes_per_channel;
}

// The web slice that carries a palette file's colours.
bool take_palette(ttiffreader& t, timagerecord& r) {
  if (r.slice_count < 1 || !r.slices) {
    auto* slice = static_cast<tslicerecord*>(sdk_alloc(t.api, sizeof(tslicerecord)));
    if (!slice) return false;
    new (slice) tslicerecord{};
    slice->x2 = r.width - 1;
    slice->y2 = r.height - 1;
    r.slices = slice;
    r.slice_count = 1;
  }
  tslicerecord& s = r.slices[0];
  const int32_t n = int32_t(t.map.size() / 3);
  s.color_count = n;
  s.palette_count = n;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < 3; ++c) s.palette[i][c] = t.map[size_t(i) * 3 + size_t(c)];
  s.transparent_index = 65535;
  s.palette_choice = 9;
  return true;
}

// One piece of a row in its page: the file's pixels that fill it, decoded where they land.
void decode_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                  uint8_t* destination) {
  ttiffrows& rows = *reinterpret_cast<ttiffrows*>(argument);
  const uint32_t pixels = uint32_t(length / rows.bytes_per_pixel);
  if (!rows.whole_pixels) std::memset(destination, 0, size_t(length));
  const uint32_t width = rows.width;
  uint8_t* in = rows.in;
  rows.width = pixels;
  rows.in = const_cast<uint8_t*>(source);
  rows.out = destination;
  rows.decode(rows);
  rows.width = width;
  rows.in = in;
  rows.out = nullptr;
  *done += int32_t(int64_t{pixels} * rows.row_bytes / width);
}

// Every completed file row: converted and put into layer 1 (and its mask), rows past the image's
// height dropped.
void row_sink(void* context, ttiffrows& rows) {
  auto& t = *static_cast<ttiffreader*>(context);
  if (t.row >= t.height) return;
  tpluginapi* api = t.api;
  if (t.pages) {
    const int64_t bytes = int64_t(t.width) * rows.bytes_per_pixel;
    const uint8_t* in = rows.in ? rows.in : rows.strip_row.data();
    vbuffer_produce_row(reinterpret_cast<intptr_t>(&rows), 0, int32_t(t.row), int32_t(bytes - 1), t.pages, in,
                        decode_piece, 0);
  } else {
    rows.decode(rows);
    api->layer_put_row(api->image, t.layer, 0, int32_t(t.row), int32_t(t.width) - 1, rows.image_row.data());
    if (t.mask) api->buffer_write(rows.mask_row.data(), t.width, t.mask, int64_t(t.row) * t.width);
  }
  ++t.row;
  sdk_progress(api, int32_t(t.row), int32_t(t.height) - 1);
}

// The layer's buffer when rows may be decoded straight into its pages: a piecewise layout whose
// pixels divide a page's line, a layer that is the whole image, and a record whose row writer would
// only copy (the layer's pixels edited, no selection, no active channel, no locked transparency).
tvbufferhandle direct_pages(const ttiffreader& t, const timagerecord& r, const tlayerrecord& l) {
  const int32_t bpp = t.rows.bytes_per_pixel;
  if (!t.rows.piecewise || bpp < 1 || vbuffer_page_width % bpp != 0 || t.rows.row_bytes % t.width != 0) return 0;
  if (r.edit_target != edit_target_layer || r.has_selection || (r.active_channel >= 1 && r.active_channel <= 3))
    return 0;
  if ((l.locks & layer_lock_transparency) || l.x != 0 || l.y != 0 || uint32_t(l.width) != t.width ||
      uint32_t(l.height) != t.height)
    return 0;
  tvbufferlock g;  // the thumbnail loader reads on a thread of its own
  const tvbufferrecord* b = l.pixels ? vbuffer_table[l.pixels] : nullptr;
  return b && b->row_width == int64_t(t.width) * bpp ? l.pixels : 0;
}

// Uncompressed rows of a strip, read in blocks of about 256 KB (one call to the system each, where a
// row at a time would take two; small enough to stay in the processor's cache until decoded) and
// decoded where they lie. (Decoding from a mapping of the file instead measured three times slower:
// every page of it costs a fault.) False when the file ends early.
bool read_plain_rows(ttiffreader& t, uint32_t rows) {
  const int64_t row_bytes = t.rows.row_bytes;
  const int64_t per_block = std::max<int64_t>(1, (int64_t{1} << 18) / row_bytes);
  // The decoders may read a few bytes past a row's end, as strip_row allows.
  thread_local std::vector<uint8_t> block;
  const size_t needed = size_t(std::min<int64_t>(per_block, rows) * row_bytes) + 1024;
  if (block.size() < needed) block.resize(needed);
  bool whole = true;
  for (uint32_t done = 0; done < rows && whole;) {
    const int64_t n = std::min<int64_t>(per_block, rows - done);
    const size_t got = std::fread(block.data(), 1, size_t(n * row_bytes), t.file);
    whole = got == size_t(n * row_bytes);
    for (int64_t k = 0; k < int64_t(got) / row_bytes; ++k, ++done) {
      t.rows.in = block.data() + k * row_bytes;
      row_sink(&t, t.rows);
    }
    t.rows.in = nullptr;
  }
  return whole;
}

bool read_strips(ttiffreader& t) {
  for (uint32_t offset : t.offsets) {
    if (t.row >= t.height) break;
    if (offset > uint64_t(t.file_size) || std::fseek(t.file, long(offset), SEEK_SET) != 0)
      return fail(t, tiff_strip_offset_text);
    const uint32_t rows = std::min(t.rows_per_strip, t.height - t.row);
    if (t.compression == 5) {
      tiff_lzw_strip(t.file, t.rows, row_sink, &t);
    } else if (t.compression == 32773) {
      tiff_packbits_strip(t.file, t.rows, rows, row_sink, &t);
    } else if (!read_plain_rows(t, rows)) {
      return fail(t, tiff_data_text);
    }
  }
  return true;
}

bool read_file(ttiffreader& t, timagerecord& r) {
  if (!read_directory(t, r) || !validate(t)) return false;
  // A thumbnail of a picture this large is not worth reading; nothing is said.
  if (t.api->thumbnail_mode && t.width > 5000 && t.height > 5000) return false;
  if (!layout_known(t)) {
    return fail(t, sdk_format2(tiff_layout_text, std::to_string(t.bits), std::to_string(t.samples)).str());
  }
  set_up_record(t, r);
  ttiffrows& rows = t.rows;
  rows.width = t.width, rows.bits = t.bits, rows.samples = t.samples, rows.photometric = t.photometric;
  rows.predictor = t.predictor, rows.big_endian = t.big_endian, rows.map = t.map;
  rows.row_bytes = tiff_row_bytes(t.width, t.bits, t.samples);
  rows.bytes_per_pixel = r.bytes_per_pixel;
  rows.strip_row.assign(size_t(rows.row_bytes) + 1024, 0);
  rows.image_row.assign(size_t(t.width) * size_t(r.bytes_per_pixel), 0);
  rows.mask_row.assign(t.width, 0);
  tiff_choose_row_decoder(rows);
  // The host's layer routines serve only slots in use; a failed read unmarks the slot again.
  r.in_use = -1;
  t.layer = t.api->add_full_layer(t.api->image);
  tlayerrecord* l = sdk_layer(t.api, t.api->image, t.layer);
  if (t.layer < 1 || !l) return fail(t, "Not enough memory to open the image.");
  if (t.samples == 5) {
    if (!t.api->buffer_alloc || !t.api->buffer_alloc(&t.mask, int64_t(t.width) * t.height, int32_t(t.width)))
      return fail(t, "Not enough memory to open the image.");
    l->mask = t.mask;
    l->has_mask = -1;
    l->mask_enabled = -1;
  }
  if (!t.map.empty() && r.color_model == color_model_rgb && !take_palette(t, r))
    return fail(t, "Not enough memory to open the image.");
  t.pages = direct_pages(t, r, *l);
  if (!read_strips(t)) return false;
  // Compressed strips whose data ends before the image's last row leave the rows after it as the
  // layer began: the picture opens, with the warning that it is incomplete.
  if (t.row < t.height) sdk_warn_data_ended(t.api);
  return true;
}

}  // namespace

void tiff_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  ttiffreader t;
  t.api = api;
  const std::string path = api->folder.str() + "/" + api->file_name.str();
  if (!r || !(t.file = std::fopen(path.c_str(), "rb"))) {
    sdk_set_error(api, tiff_open_text);
    return;
  }
  if (std::fseek(t.file, 0, SEEK_END) == 0) t.file_size = std::ftell(t.file);
  std::rewind(t.file);
  const bool read = read_file(t, *r);
  // A read that ends early leaves the slot unmarked, so the host gives it back whole.
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  std::fclose(t.file);
}
