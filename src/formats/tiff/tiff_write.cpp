// Writing TIFF files: one image file directory in the chosen byte order, uncompressed strips of 16
// rows, the rows taken from the flattened composite at the image's own depth (or the web
// optimiser's palette indices). The directory holds the ten baseline entries, then a ColorMap for
// the 256-colour form, SampleFormat for floats and the ICC profile when it is embedded; the values
// that do not fit an entry follow the directory in that order, before the pixel data.
#include <tmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/tiff/tiff_format.h"
#include "image/documents/image_setup.h"
#include "image/memory/vbuffer.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint32_t rows_per_strip = 16;

struct tentry {
  uint16_t tag, type;
  uint32_t count;
  std::string values;  // count values in the file's byte order
  uint32_t offset;     // where the values lie when they do not fit the entry
};

struct twriter {
  tpluginapi* api;
  std::FILE* file = nullptr;
  bool big_endian = false;
  bool failed = false;
  std::string put(uint32_t v, int bytes) const {
    std::string out(size_t(bytes), '\0');
    for (int i = 0; i < bytes; ++i) out[size_t(big_endian ? bytes - 1 - i : i)] = char(v >> (8 * i));
    return out;
  }
  bool write(const void* bytes, size_t size) {
    if (!failed && std::fwrite(bytes, 1, size, file) != size) failed = true;
    return !failed;
  }
  bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
};

intptr_t selection(const tpluginapi* api, int32_t item, intptr_t fallback) {
  if (item >= api->option_count || !api->options || api->options[item].value_count < 3) return fallback;
  return api->options[item].values[2];
}

// The colour form the model allows: 1 grey, 3 RGB (Lab and HDR alike), 4 CMYK; the 256-colour form
// (2) for RGB and Lab images when asked.
int32_t form_of(const timagerecord& r, intptr_t chosen) {
  if (r.color_model == color_model_gray) return 1;
  if (r.color_model == color_model_cmyk) return 4;
  if (chosen == 2 && (r.color_model == color_model_rgb || r.color_model == color_model_lab)) return 2;
  return 3;
}

// One composite row in the file's samples: one encoder per layout, chosen once per image. Pixels
// hold samples of the image's depth (16-bit ones little-endian, floats linear-to-display), then
// channels the file does not take.
struct tencoder {
  int32_t samples, stride;  // samples written, bytes of one source pixel
  uint32_t width;
  bool big_endian;
};
using tencode = void (*)(const tencoder& e, const uint8_t* in, uint8_t* out);

void bytes8(const tencoder& e, const uint8_t* in, uint8_t* out) {
  for (uint32_t x = 0; x < e.width; ++x, in += e.stride)
    for (int32_t c = 0; c < e.samples; ++c) *out++ = in[c];
}

// Four 4-byte pixels into twelve bytes by one byte shuffle where the processor has it; each store
// of sixteen bytes reaches four past them, so the last pixels are left to the caller's loop, which
// never writes past the row. Returns the pixels done.
__attribute__((target("ssse3"))) uint32_t rgb8_shuffled(const uint8_t* in, uint8_t* out, uint32_t width) {
  const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  uint32_t x = 0;
  for (; x + 6 <= width; x += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * size_t(x)),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * size_t(x))), gather));
  return x;
}

const bool encode_shuffles = __builtin_cpu_supports("ssse3");

// Three 8-bit samples of 4-byte pixels, the commonest layout: each pixel's word is stored whole
// and the next pixel's overwrites its fourth byte (the last pixel's three bytes go one by one).
void rgb8(const tencoder& e, const uint8_t* in, uint8_t* out) {
  const uint32_t width = e.width;
  if (width == 0) return;
  // Four pixels (two 64-bit words) into twelve bytes: one word and one 32-bit word.
  uint32_t x = encode_shuffles ? rgb8_shuffled(in, out, width) : 0;
  for (; x + 4 <= width; x += 4) {
    uint64_t a, b;
    std::memcpy(&a, in + 4 * size_t(x), 8);
    std::memcpy(&b, in + 4 * size_t(x) + 8, 8);
    const uint64_t first = (a & 0xFFFFFF) | ((a >> 8) & 0xFFFFFF000000ull) | (b << 48);
    const uint32_t second = uint32_t((b >> 16) & 0xFF) | uint32_t((b >> 24) & 0xFFFFFF00u);
    std::memcpy(out + 3 * size_t(x), &first, 8);
    std::memcpy(out + 3 * size_t(x) + 8, &second, 4);
  }
  for (; x + 1 < width; ++x) std::memcpy(out + 3 * size_t(x), in + 4 * size_t(x), 4);
  if (x < width) std::memcpy(out + 3 * size_t(x), in + 4 * size_t(x), 3);
}

void words16(const tencoder& e, const uint8_t* in, uint8_t* out) {
  for (uint32_t x = 0; x < e.width; ++x, in += e.stride) {
    if (e.big_endian) {
      for (int32_t c = 0; c < e.samples; ++c) *out++ = in[2 * c + 1], *out++ = in[2 * c];
    } else {
      std::memcpy(out, in, size_t(e.samples) * 2), out += 2 * e.samples;
    }
  }
}

void floats32(const tencoder& e, const uint8_t* in, uint8_t* out) {
  for (uint32_t x = 0; x < e.width; ++x, in += e.stride) {
    for (int32_t c = 0; c < e.samples; ++c, out += 4) {
      float v;
      std::memcpy(&v, in + 4 * c, 4);
      v = v > 0.0f ? float(std::pow(double(v), 2.2)) : 0.0f;
      uint32_t u;
      std::memcpy(&u, &v, 4);
      for (int i = 0; i < 4; ++i) out[e.big_endian ? 3 - i : i] = uint8_t(u >> (8 * i));
    }
  }
}

tencode encoder_for(const tencoder& e, int32_t bits) {
  if (bits == 16) return words16;
  if (bits == 32) return floats32;
  return e.samples == 3 && e.stride == 4 ? rgb8 : bytes8;
}

// A row's encoding straight from the composite's pages, piece by piece: the encoder of the layout
// over the pixels of each page's line.
struct tpiecewriter {
  tencoder layout;
  tencode encode;
  int32_t file_bytes_per_pixel;
};

void encode_piece(intptr_t argument, int32_t* done, int32_t length, intptr_t, const uint8_t* source,
                  uint8_t* destination) {
  const tpiecewriter& p = *reinterpret_cast<const tpiecewriter*>(argument);
  tencoder piece = p.layout;
  piece.width = uint32_t(length / piece.stride);
  p.encode(piece, source, destination);
  *done += int32_t(piece.width) * p.file_bytes_per_pixel;
}

// The composite buffer that the host's composite reader reads, when its rows are the image's rows
// and its pixels divide a page's line, so that rows can be encoded from its pages; 0 otherwise (the
// rows are then read through the host record).
tvbufferhandle composite_pages(const tpluginapi* api, const timagerecord& r) {
  if (api->image_data_read != host_callbacks.image_composite_read || r.bytes_per_pixel < 1 ||
      vbuffer_page_width % r.bytes_per_pixel != 0)
    return 0;
  tvbufferlock g;
  tvbufferhandle h = composite_read_override;
  if (h == 0) h = r.native_composite;
  if (h == 0 && r.layers && r.layer_count > 0) h = r.layers[0].pixels;
  const tvbufferrecord* b = h ? vbuffer_table[h] : nullptr;
  return b && b->row_width == int64_t(r.width) * r.bytes_per_pixel && b->total_size >= b->row_width * r.height ? h : 0;
}

bool write_file(twriter& w, const timagerecord& r, int32_t form, const std::string& profile) {
  tpluginapi* api = w.api;
  const int32_t samples = form == 3 ? 3 : form == 4 ? 4 : 1;
  const int32_t bits = form == 2 ? 8 : r.bytes_per_channel * 8;
  int32_t photometric = form == 1 ? 1 : form == 2 ? 3 : form == 4 ? 5 : 2;
  if (form == 3 && r.color_model == color_model_lab) photometric = 8;
  const uint32_t width = uint32_t(r.width), height = uint32_t(r.height);
  const uint32_t strips = (height + rows_per_strip - 1) / rows_per_strip;
  const uint64_t row_bytes = uint64_t(width) * uint64_t(samples) * uint64_t(bits) / 8;

  std::vector<tentry> entries;
  auto shorts = [&](uint16_t tag, const std::vector<uint32_t>& values) {
    std::string v;
    for (uint32_t x : values) v += w.put(x, 2);
    entries.push_back(tentry{tag, 3, uint32_t(values.size()), v, 0});
  };
  auto longs = [&](uint16_t tag, const std::vector<uint32_t>& values) {
    std::string v;
    for (uint32_t x : values) v += w.put(x, 4);
    entries.push_back(tentry{tag, 4, uint32_t(values.size()), v, 0});
  };
  longs(256, {width});
  longs(257, {height});
  shorts(258, std::vector<uint32_t>(size_t(samples), uint32_t(bits)));
  shorts(259, {1});
  shorts(262, {uint32_t(photometric)});
  longs(273, std::vector<uint32_t>(strips, 0));  // filled below
  shorts(277, {uint32_t(samples)});
  shorts(278, {rows_per_strip});
  longs(279, std::vector<uint32_t>(strips, 0));
  shorts(296, {2});
  if (form == 2) {
    std::vector<uint32_t> map(768, 0);
    const tslicerecord& s = r.slices[0];
    for (int32_t i = 0; i < std::min(s.palette_count, 256); ++i)
      for (int32_t c = 0; c < 3; ++c) map[size_t(c * 256 + i)] = s.palette[i][c] * 257u;
    shorts(320, map);
  }
  if (bits == 32) shorts(339, std::vector<uint32_t>(size_t(samples), 3));
  if (!profile.empty()) entries.push_back(tentry{34675, 7, uint32_t(profile.size()), profile, 0});

  // The values that do not fit their entries follow the directory: BitsPerSample, the two strip
  // tables (always, so the layout does not depend on the height; one strip's offset and byte count
  // also lie in the entries themselves), then the rest in entry order.
  const uint32_t directory_end = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
  uint32_t at = directory_end;
  auto reserve = [&](tentry& e) { e.offset = at, at += uint32_t(e.values.size()); };
  for (uint16_t tag : {258, 273, 279})
    for (tentry& e : entries)
      if (e.tag == tag && (e.values.size() > 4 || tag != 258)) reserve(e);
  for (tentry& e : entries)
    if (e.tag != 258 && e.tag != 273 && e.tag != 279 && e.values.size() > 4) reserve(e);
  const uint64_t data = at;
  if (data + row_bytes * height > 0xFFFFFFFFull) {
    sdk_set_error(api, tiff_header_text);
    return false;
  }
  for (tentry& e : entries) {
    if (e.tag != 273 && e.tag != 279) continue;
    e.values.clear();
    for (uint32_t i = 0; i < strips; ++i) {
      const uint32_t rows = std::min(rows_per_strip, height - i * rows_per_strip);
      e.values += w.put(uint32_t(e.tag == 273 ? data + row_bytes * rows_per_strip * i : row_bytes * rows), 4);
    }
  }
  std::string header = (w.big_endian ? "MM" : "II") + w.put(42, 2) + w.put(8, 4) + w.put(uint32_t(entries.size()), 2);
  for (const tentry& e : entries) {
    header += w.put(e.tag, 2) + w.put(e.type, 2) + w.put(e.count, 4);
    header += e.values.size() <= 4 ? e.values + std::string(4 - e.values.size(), '\0') : w.put(e.offset, 4);
  }
  header += w.put(0, 4);
  std::vector<const tentry*> blocks;
  for (const tentry& e : entries)
    if (e.offset) blocks.push_back(&e);
  std::sort(blocks.begin(), blocks.end(), [](const tentry* x, const tentry* y) { return x->offset < y->offset; });
  for (const tentry* e : blocks) header += e->values;
  if (!w.write(header)) {
    sdk_set_error(api, tiff_header_text);
    return false;
  }

  // Rows are encoded side by side into blocks of about 1 MB, each handed to the file whole.
  std::vector<uint8_t> source(size_t(width) * size_t(std::max(r.bytes_per_pixel, 1)));
  const uint64_t per_block = std::max<uint64_t>(1, (uint64_t{1} << 20) / std::max<uint64_t>(row_bytes, 1));
  std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(per_block, height) * row_bytes));
  const tencoder layout{samples, r.bytes_per_pixel, width, w.big_endian};
  const tencode encode = encoder_for(layout, bits);
  const tvbufferhandle pages = form == 2 ? 0 : composite_pages(api, r);
  const tpiecewriter piecewise{layout, encode, samples * bits / 8};
  size_t filled = 0;
  for (uint32_t y = 0; y < height; ++y) {
    sdk_progress(api, int32_t(y), int32_t(height) - 1);
    uint8_t* row = block.data() + filled;
    bool got;
    if (form == 2) {
      got = api->buffer_read(r.web_data_buffer, int64_t(width) * y, row, width);
    } else if (pages) {
      got = vbuffer_convert_row(reinterpret_cast<intptr_t>(&piecewise), 0, int32_t(y),
                                int32_t(width) * r.bytes_per_pixel - 1, pages, row, encode_piece, 0);
    } else {
      got = api->image_data_read(api->image, int64_t(width) * y * r.bytes_per_pixel, source.data(),
                                 int32_t(width) * r.bytes_per_pixel);
      encode(layout, source.data(), row);
    }
    filled += size_t(row_bytes);
    if (!got || ((filled == block.size() || y + 1 == height) && !w.write(block.data(), filled))) {
      sdk_set_error(api, tiff_write_text);
      return false;
    }
    if (filled == block.size()) filled = 0;
  }
  return true;
}

}  // namespace

void tiff_save_options(tpluginapi* api) {
  sdk_clear_items(api);
  const timagerecord* r = sdk_image(api, api->image);
  const int32_t model = r ? r->color_model : color_model_rgb;
  const int32_t depth = r ? r->bytes_per_channel : 1;
  int32_t chosen = r && r->web_data_buffer ? 2 : 3;
  int32_t grey = 0x8000, palette = 0, rgb = 0, cmyk = 0x8000;
  if (model == color_model_cmyk) chosen = 4, grey = palette = rgb = 0x8000, cmyk = 0;
  if (model == color_model_gray) chosen = 1, grey = 0, palette = rgb = cmyk = 0x8000;
  if (model == color_model_hdr) chosen = 3, grey = palette = cmyk = 0x8000, rgb = 0;
  insert_radio_ex(api, "Grayscale", 1, 1, chosen, grey);
  insert_radio_ex(api, "256 Colors", 2, 1, chosen, palette);
  insert_radio_ex(api, depth == 4 ? "RGB 32-bit (HDR)" : depth == 2 ? "RGB 16-bit" : "RGB 8-bit", 3, 1, chosen, rgb);
  insert_radio_ex(api, "CMYK", 4, 1, chosen, cmyk);
  insert_separator(api);
  // The writer writes uncompressed strips only: the other codings are shown greyed.
  insert_radio_ex(api, "Uncompressed", 1, 2, 1, 0);
  insert_radio_ex(api, "PackBits Compressed", 2, 2, 1, 0x8000);
  insert_radio_ex(api, "LZW Compressed", 3, 2, 1, 0x8000);
  insert_separator(api);
  insert_radio_ex(api, "IBM PC", 1, 3, 1, 0);
  insert_radio_ex(api, "Macintosh", 2, 3, 1, 0);
  insert_separator(api);
  insert_checkbox(api, "Embed ICC color profile", 0);
}

bool tiff_write(tpluginapi* api) {
  timagerecord* image = sdk_image(api, api->image);
  if (!image || !image->in_use || !sdk_sides_ok(image->width, image->height)) {
    sdk_set_error(api, tiff_create_text);
    return false;
  }
  const timagerecord& r = *image;
  const int32_t form = form_of(r, selection(api, 0, 3));
  if (form == 2 && (!r.web_data_buffer || r.slice_count < 1 || !r.slices)) {
    sdk_set_error(api, tiff_no_indices_text);
    return false;
  }
  twriter w{api};
  w.big_endian = selection(api, 9, 1) == 2;
  std::string profile;
  if (api->option_count > 12 && api->options[12].value_count > 0 && api->options[12].values[0])
    profile = sdk_profile_bytes(api, r);
  const std::string path = api->folder.str() + "/" + api->file_name.str();
  if (!(w.file = std::fopen(path.c_str(), "wb"))) {
    sdk_set_error(api, tiff_create_text);
    return false;
  }
  // Rows go to the system in blocks of 1 MB rather than one call per row.
  std::vector<char> buffer(size_t(1) << 20);
  std::setvbuf(w.file, buffer.data(), _IOFBF, buffer.size());
  bool written = write_file(w, r, form, profile);
  w.write(std::string(4, '\0'));
  if (std::fclose(w.file) != 0 || w.failed) {
    if (written) sdk_set_error(api, tiff_write_text);
    written = false;
  }
  if (written) image->modified = 0;
  return written;
}
