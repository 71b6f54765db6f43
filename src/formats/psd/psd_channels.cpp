// The pixel data of a Photoshop file: the channel image data of every layer (raw or PackBits rows
// patched into the layer's pixels or mask one row at a time) and, for a document without layers,
// the merged image data. Samples are turned into the program's layout on the way: CMYK inverted
// (the file keeps ink as 255 - v), Lab a and b from the file's offset form into signed values,
// transparency from the file's opacity, 16-bit words from big-endian into the pixel's slots.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/psd/psd_format.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t psd_mask_slot_shown = 77;

// How one channel's samples become bytes of a pixel.
struct tpsdsamples {
  int32_t slot;        // colour slot, or psd_slot_transparency
  int32_t bytes;       // per sample, 1 or 2
  int32_t step;        // bytes per pixel
  int32_t at;          // byte of the slot within the pixel
  bool invert;         // CMYK ink
  bool flip;           // Lab a, b
};

tpsdsamples psd_samples_of(const tpsdreader& rd, int32_t slot) {
  tpsdsamples t{slot, rd.bytes_per_channel, rd.bytes_per_pixel, 0, false, false};
  const timagerecord* r = sdk_image(rd.api, rd.image);
  if (slot == psd_slot_transparency) {
    t.at = rd.transparency_byte;
  } else {
    t.at = slot * rd.bytes_per_channel;
    t.invert = r->color_model == color_model_cmyk;
    t.flip = r->color_model == color_model_lab && (slot == 1 || slot == 2);
  }
  return t;
}

// Patches count samples into the pixels of out.
void psd_patch(const tpsdsamples& t, const uint8_t* in, int32_t count, uint8_t* out) {
  uint8_t* p = out + t.at;
  if (t.bytes == 1) {
    if (t.slot == psd_slot_transparency || t.invert) {
      for (int32_t x = 0; x < count; ++x, p += t.step) *p = uint8_t(255 - in[x]);
    } else if (t.flip) {
      for (int32_t x = 0; x < count; ++x, p += t.step) *p = uint8_t(in[x] ^ 0x80);
    } else {
      for (int32_t x = 0; x < count; ++x, p += t.step) *p = in[x];
    }
    return;
  }
  for (int32_t x = 0; x < count; ++x, p += t.step) {
    uint16_t v = get_be16(in + 2 * x);
    if (t.slot == psd_slot_transparency) {
      *p = uint8_t(255 - (v >> 8));
      continue;
    }
    if (t.invert) v = uint16_t(65535 - v);
    if (t.flip) v ^= 0x8000;
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
  }
}

// The opaque fill of a layer without a transparency channel (what the colour channels then
// overwrite): white in RGB, zeros in the other models, transparency 0.
void psd_fill_opaque(const tpsdreader& rd, uint8_t* out, int32_t count) {
  std::memset(out, 0, size_t(count) * size_t(rd.bytes_per_pixel));
  if (sdk_image(rd.api, rd.image)->color_model != color_model_rgb) return;
  for (int32_t x = 0; x < count; ++x) std::memset(out + size_t(x) * size_t(rd.bytes_per_pixel), 255, size_t(rd.transparency_byte));
}

// Reads the rows of one channel (raw or PackBits) and hands each decoded row to put.
template <class Put>
bool psd_channel_rows(tpsdreader& rd, uint16_t compression, int32_t rows, int32_t row_bytes, int64_t end, Put put) {
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes)), packed;
  std::vector<uint8_t> counts;
  if (compression == 1) {
    if (int64_t(rows) * 2 > end - rd.s.pos) return false;
    counts.resize(size_t(rows) * 2);
    if (!psd_take(rd.s, end, counts.data(), int64_t(counts.size()))) return false;
  }
  for (int32_t y = 0; y < rows; ++y) {
    if (compression == 0) {
      if (!psd_take(rd.s, end, row.data(), row_bytes)) return false;
    } else {
      const uint16_t n = get_be16(&counts[size_t(y) * 2]);
      packed.resize(n);
      if (!psd_take(rd.s, end, packed.data(), n)) return false;
      std::fill(row.begin(), row.end(), uint8_t(0));
      psd_unpack_bits(packed.data(), n, row.data(), row.size());
    }
    put(y, row.data());
    ++rd.rows_done;
    if (rd.rows_total > 0) sdk_progress(rd.api, int32_t(rd.rows_done * 1000 / rd.rows_total), 1000);
  }
  return true;
}

// The layer's mask buffer, the layer's size, holding the default colour outside the mask's data.
bool psd_make_mask(tpsdreader& rd, tpsdlayerwork& w, tlayerrecord& l) {
  if (l.mask) return true;
  const int32_t lw = w.right - w.left + 1, lh = w.bottom - w.top + 1;
  if (!rd.api->buffer_alloc(&l.mask, int64_t(lw) * lh, lw)) return false;
  l.has_mask = -1;
  l.mask_enabled = -1;
  // Written even when it is 255: a new buffer's pattern covers whole groups of four bytes only.
  const std::vector<uint8_t> fill(size_t(lw), w.mask_default);
  for (int32_t y = 0; y < lh; ++y) {
    const int64_t row = int64_t(y) * lw;
    if (y < w.mask_offset_y || y >= w.mask_offset_y + w.mask_height) {
      rd.api->buffer_write(fill.data(), lw, l.mask, row);
      continue;
    }
    rd.api->buffer_write(fill.data(), w.mask_offset_x, l.mask, row);
    const int32_t right = w.mask_offset_x + w.mask_width;
    rd.api->buffer_write(fill.data(), lw - right, l.mask, row + right);
  }
  return true;
}

bool psd_channel(tpsdreader& rd, int32_t k, tpsdlayerwork& w, const tpsdchannel& c, int64_t end) {
  const int64_t channel_end = psd_part_end(rd.s, c.length, end);
  uint16_t compression = 0;
  if (channel_end < 0 || !psd_be16(rd.s, channel_end, compression)) return psd_fail(rd, psd_image_data_text);
  tlayerrecord* l = sdk_layer(rd.api, rd.image, k);
  const bool mask = c.slot == psd_slot_mask;
  const bool wanted = mask ? w.mask_width > 0 : c.slot != psd_slot_skip && w.pixel_width > 0 && l->pixels;
  if (!wanted) return psd_move(rd.s, channel_end, end) || psd_fail(rd, psd_image_data_text);
  if (compression > 1) {
    const std::string where = "L" + std::to_string(k) + ",CH" + std::to_string(mask ? psd_mask_slot_shown : c.slot == psd_slot_transparency ? rd.color_slots : c.slot) +
                              "," + std::to_string(compression);
    return psd_fail(rd, sdk_format1(psd_compression_text, where).str());
  }
  const int32_t lw = w.right - w.left + 1;
  const int32_t bpc = rd.bytes_per_channel;
  bool read = false;
  if (mask) {
    if (!psd_make_mask(rd, w, *l)) return psd_fail(rd, psd_memory_text);
    std::vector<uint8_t> bytes(static_cast<size_t>(w.mask_width));
    const tvbufferhandle h = l->mask;
    read = psd_channel_rows(rd, compression, w.mask_height, w.mask_width * bpc, channel_end, [&](int32_t y, const uint8_t* in) {
      for (int32_t x = 0; x < w.mask_width; ++x) bytes[size_t(x)] = in[size_t(x) * size_t(bpc)];
      rd.api->buffer_write(bytes.data(), w.mask_width, h, int64_t(w.mask_offset_y + y) * lw + w.mask_offset_x);
    });
  } else {
    const tpsdsamples t = psd_samples_of(rd, c.slot);
    // The first colour channel of a layer without transparency lays the opaque fill under its rows.
    const bool fresh = !w.has_transparency && !w.filled;
    w.filled = true;
    const int64_t segment = int64_t(w.pixel_width) * rd.bytes_per_pixel;
    std::vector<uint8_t> pixels(static_cast<size_t>(segment));
    const tvbufferhandle h = l->pixels;
    read = psd_channel_rows(rd, compression, w.pixel_height, w.pixel_width * bpc, channel_end, [&](int32_t y, const uint8_t* in) {
      const int64_t at = (int64_t(w.offset_y + y) * lw + w.offset_x) * rd.bytes_per_pixel;
      if (fresh) {
        psd_fill_opaque(rd, pixels.data(), w.pixel_width);
      } else {
        rd.api->buffer_read(h, at, pixels.data(), segment);
      }
      psd_patch(t, in, w.pixel_width, pixels.data());
      rd.api->buffer_write(pixels.data(), segment, h, at);
    });
  }
  if (!read || !psd_move(rd.s, channel_end, end)) return psd_fail(rd, psd_image_data_text);
  return true;
}

// A layer without a transparency channel and without colour channels is opaque over its file's
// rectangle all the same.
void psd_fill_rest(tpsdreader& rd, int32_t k, tpsdlayerwork& w) {
  tlayerrecord* l = sdk_layer(rd.api, rd.image, k);
  if (w.has_transparency || w.filled || w.pixel_width < 1 || !l->pixels) return;
  const int32_t lw = w.right - w.left + 1;
  const int64_t segment = int64_t(w.pixel_width) * rd.bytes_per_pixel;
  std::vector<uint8_t> pixels(static_cast<size_t>(segment));
  psd_fill_opaque(rd, pixels.data(), w.pixel_width);
  for (int32_t y = 0; y < w.pixel_height; ++y)
    rd.api->buffer_write(pixels.data(), segment, l->pixels, (int64_t(w.offset_y + y) * lw + w.offset_x) * rd.bytes_per_pixel);
  w.filled = true;
}

}  // namespace

bool psd_read_channel_data(tpsdreader& rd, int64_t end) {
  rd.rows_done = rd.rows_total = 0;
  for (const tpsdlayerwork& w : rd.work)
    for (const tpsdchannel& c : w.channels)
      rd.rows_total += c.slot == psd_slot_mask ? w.mask_height : c.slot != psd_slot_skip ? std::max(w.pixel_height, 0) : 0;
  for (size_t i = 0; i < rd.work.size(); ++i) {
    tpsdlayerwork& w = rd.work[i];
    const int32_t k = int32_t(i + 1);
    for (const tpsdchannel& c : w.channels)
      if (!psd_channel(rd, k, w, c, end)) return false;
    psd_fill_rest(rd, k, w);
  }
  return true;
}

namespace {

// The merged image data into the layer's pixels; false when the file ends before the channels the
// picture keeps are whole (extra alpha channels cut short lose nothing of it).
bool psd_merged_data(tpsdreader& rd, tvbufferhandle h) {
  tpluginapi* api = rd.api;
  uint16_t compression = 0;
  if (!psd_move(rd.s, rd.section_end, rd.s.size) || !psd_be16(rd.s, rd.s.size, compression)) return false;
  if (compression > 1) {
    sdk_set_warning(api, sdk_format1(psd_compression_text, std::to_string(compression)).str());
    return true;
  }
  const int32_t width = rd.width, bpc = rd.bytes_per_channel, bpp = rd.bytes_per_pixel;
  const int64_t row_bytes = int64_t(width) * bpp;
  std::vector<uint8_t> pixels(static_cast<size_t>(row_bytes));
  const int32_t channels = rd.merged_channels;
  // All the rows' byte counts come first: the file must hold them before they are read.
  if (compression == 1 && int64_t(channels) * rd.height * 2 > rd.s.size - rd.s.pos) return false;
  std::vector<uint8_t> counts(compression == 1 ? size_t(channels) * size_t(rd.height) * 2 : 0);
  if (!psd_take(rd.s, rd.s.size, counts.data(), int64_t(counts.size()))) return false;
  std::vector<uint8_t> row(size_t(width) * size_t(bpc)), packed;
  rd.rows_total = int64_t(channels) * rd.height;
  for (int32_t c = 0; c < channels; ++c) {
    // Past the colour channels only the first alpha channel is kept, as the transparency.
    const bool kept = rd.indexed ? c == 0 : c <= rd.color_slots;
    const tpsdsamples t = psd_samples_of(rd, c < rd.color_slots ? c : psd_slot_transparency);
    for (int32_t y = 0; y < rd.height; ++y) {
      if (compression == 0) {
        if (!psd_take(rd.s, rd.s.size, row.data(), int64_t(row.size()))) return !kept;
      } else {
        const uint16_t count = get_be16(&counts[(size_t(c) * size_t(rd.height) + size_t(y)) * 2]);
        packed.resize(count);
        if (!psd_take(rd.s, rd.s.size, packed.data(), count)) return !kept;
        std::fill(row.begin(), row.end(), uint8_t(0));
        psd_unpack_bits(packed.data(), count, row.data(), row.size());
      }
      if (!kept) continue;
      if (c == 0) {
        std::fill(pixels.begin(), pixels.end(), uint8_t(0));
      } else {
        api->buffer_read(h, int64_t(y) * row_bytes, pixels.data(), row_bytes);
      }
      if (rd.indexed) {
        for (int32_t x = 0; x < width; ++x) {
          const uint8_t i = row[size_t(x) * size_t(bpc)];
          uint8_t* p = &pixels[size_t(x) * size_t(bpp)];
          p[0] = rd.palette[i], p[1] = rd.palette[256 + i], p[2] = rd.palette[512 + i], p[3] = 0;
        }
      } else {
        psd_patch(t, row.data(), width, pixels.data());
      }
      api->buffer_write(pixels.data(), row_bytes, h, int64_t(y) * row_bytes);
      sdk_progress(api, int32_t((int64_t(c) * rd.height + y) * 1000 / std::max<int64_t>(rd.rows_total, 1)), 1000);
    }
  }
  return true;
}

}  // namespace

void psd_read_merged(tpsdreader& rd) {
  tpluginapi* api = rd.api;
  const int32_t n = api->add_full_layer(rd.image);
  const tlayerrecord* l = sdk_layer(api, rd.image, n);
  if (!l || !l->pixels) return;
  // Data that ends early (or is missing) leaves the rest of the layer transparent.
  if (!psd_merged_data(rd, l->pixels)) sdk_warn_data_ended(api);
}
